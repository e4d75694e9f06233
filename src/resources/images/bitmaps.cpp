/*
 * Gives access to the built-in table kBitmaps, either whole with its entry count or one entry by
 * linear search.
 */
#include "resources/images/bitmaps.h"

#include "bitmaps_data.h"

namespace orvix::resources {

const BitmapResource* Bitmaps(std::size_t& count) {
    count = sizeof kBitmaps / sizeof kBitmaps[0];
    return kBitmaps;
}

const BitmapResource* FindBitmap(int id) {
    for (const BitmapResource& bitmap : kBitmaps)
        if (bitmap.id == id)
            return &bitmap;
    return nullptr;
}

} // namespace orvix::resources
