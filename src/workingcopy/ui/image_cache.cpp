/*
 * Cuts two embedded bitmap strips into 16x16 image lists on request and keeps them in one object
 * shared by the whole process. Lookups hand out references to the stored lists, so building has to
 * come before use and releasing after it.
 */
#include "workingcopy/ui/image_cache.h"

#include "resources/images/bitmaps.h"

namespace orvix::workingcopy {

namespace {
platform::ui::ImageList Load(int id, int count, QColor transparent) {
    const resources::BitmapResource* bitmap = resources::FindBitmap(id);
    if (!bitmap)
        return {};
    // fromRawData wraps the resource bytes without copying them.
    return platform::ui::LoadImageStrip(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bitmap->data),
                                static_cast<qsizetype>(bitmap->size)),
        count, 16, 16, transparent);
}
} // namespace

void CImageCache::CreateImageLists() {
    // Emptiness is the only sign of an unbuilt list, so a failed load is tried again on the next
    // call.
    if (status_.empty())
        status_ = Load(resources::kStatusBitmap, kStatusImages, QColor(255, 0, 255));
    if (attributes_.empty())
        attributes_ = Load(resources::kAttributeBitmap, kAttributeImages, QColor(255, 0, 0));
}

void CImageCache::DestroyImageLists() {
    status_.clear();
    attributes_.clear();
}

const platform::ui::ImageList& CImageCache::GetImageList(Which which) const {
    return which == Which::Status ? status_ : attributes_;
}

CImageCache& ImageCache() {
    static CImageCache cache;
    return cache;
}

} // namespace orvix::workingcopy
