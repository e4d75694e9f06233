// Path conventions: the separator and how file names compare. The native style is the
// running system's (forward slash, case-sensitive on Linux; the Windows style on Windows);
// the Windows style is kept everywhere so that paths written by Windows tools can still be
// handled and tested.
#pragma once

#include <string_view>

namespace orvix::platform {

enum class PathStyle {
    Native,  // the running system's: '/' and exact comparison, or as Windows on Windows
    Windows, // '\\' and comparison without regard to case
};

// Whether the native style follows the Windows rules.
#ifdef _WIN32
inline constexpr bool kNativePathsAreWindows = true;
#else
inline constexpr bool kNativePathsAreWindows = false;
#endif

// The name of a working copy's administrative folder.
inline constexpr std::string_view kCvsAdminDir = "CVS";

char PathSeparator(PathStyle style = PathStyle::Native);

// Compares two file-name texts the way the file system of the style does: <0, 0 or >0.
int CompareFileNames(std::string_view a, std::string_view b, PathStyle style = PathStyle::Native);

// ASCII case-insensitive comparison; the result has the sign of a - b.
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace orvix::platform
