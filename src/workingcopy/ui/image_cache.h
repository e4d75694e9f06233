// The image lists of the file status model: the status images (bitmap 134, 18 images of
// 16x16, magenta transparent) and the attribute images (bitmap 135, 2 images, red
// transparent) that the Wizard's list shows as state images (1 writable, 2 read-only).
// Built once, on the UI thread.
#pragma once

#include "platform/ui/image_strip.h"

namespace orvix::workingcopy {

class CImageCache {
public:
    enum class Which { Status, Attributes };
    static constexpr int kStatusImages = 18;
    static constexpr int kAttributeImages = 2;

    // Builds each list that does not exist yet.
    void CreateImageLists();
    // Releases both lists.
    void DestroyImageLists();
    // Empty when not built.
    [[nodiscard]] const platform::ui::ImageList& GetImageList(Which which) const;

private:
    platform::ui::ImageList status_;
    platform::ui::ImageList attributes_;
};

// The add-in's one cache, for the connection and the Wizard.
CImageCache& ImageCache();

} // namespace orvix::workingcopy
