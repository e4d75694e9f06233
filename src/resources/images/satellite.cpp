// The satellite resource module (OrvixUI.so): the command button bitmaps that hosts show,
// by bitmap id, as SVG text. It has no other code and needs nothing but the C library.
#include "resources/images/bitmaps.h"

extern "C" {

// The bytes of bitmap id and their size; 0 when there is no such bitmap. The bytes stay
// valid while the module is loaded.
__attribute__((visibility("default"))) int
OrvixSatelliteGetBitmap(int id, const unsigned char** data, unsigned long* size) {
    const orvix::resources::BitmapResource* bitmap = orvix::resources::FindBitmap(id);
    if (!bitmap || !data || !size)
        return 0;
    *data = bitmap->data;
    *size = bitmap->size;
    return 1;
}

// "image/svg+xml": what the bitmaps are.
__attribute__((visibility("default"))) const char* OrvixSatelliteBitmapFormat() {
    return "image/svg+xml";
}
}
