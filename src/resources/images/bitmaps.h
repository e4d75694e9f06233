// The add-in's bitmaps, drawn as SVG and built into the program: the file status strip
// (134, 18 images of 16x16), the file attribute strip (135, 2 images) and the command
// buttons (16x16 each): the original add-in's 22 (105-126), then ours (141-144).
#pragma once

#include <cstddef>
#include <string_view>

namespace orvix::resources {

inline constexpr int kStatusBitmap = 134;
inline constexpr int kAttributeBitmap = 135;
inline constexpr int kFirstCommandBitmap = 105;
inline constexpr int kLastCommandBitmap = 126;
inline constexpr int kFirstNewCommandBitmap = 141;
inline constexpr int kLastNewCommandBitmap = 144;

// Whether the id is one of a command button's bitmaps.
[[nodiscard]] constexpr bool IsCommandBitmap(int id) {
    return (id >= kFirstCommandBitmap && id <= kLastCommandBitmap) ||
           (id >= kFirstNewCommandBitmap && id <= kLastNewCommandBitmap);
}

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
