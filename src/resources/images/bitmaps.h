// The add-in's bitmaps, drawn as SVG and built into the program: the file status strip
// (134, 18 images of 16x16), the file attribute strip (135, 2 images) and the 22 command
// buttons (105-126, 16x16 each).
#pragma once

#include <cstddef>
#include <string_view>

namespace orvix::resources {

inline constexpr int kStatusBitmap = 134;
inline constexpr int kAttributeBitmap = 135;
inline constexpr int kFirstCommandBitmap = 105;
inline constexpr int kLastCommandBitmap = 126;

struct BitmapResource {
    int id;
    const char* name; // the file it was built from
    const unsigned char* data;
    std::size_t size;
    [[nodiscard]] std::string_view Text() const {
        return {reinterpret_cast<const char*>(data), size};
    }
};

// Null when there is no bitmap of that id.
[[nodiscard]] const BitmapResource* FindBitmap(int id);
[[nodiscard]] const BitmapResource* Bitmaps(std::size_t& count);

} // namespace orvix::resources
