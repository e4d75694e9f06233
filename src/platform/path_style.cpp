#include "platform/path_style.h"

#include <algorithm>

namespace orvix::platform {

namespace {
// Folds A-Z without asking the locale; bytes from 0x80 up stay as they are and, being unsigned,
// sort after ASCII.
unsigned char Lower(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool WindowsRules(PathStyle style) {
    return style == PathStyle::Windows || kNativePathsAreWindows;
}

int CompareExact(std::string_view a, std::string_view b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
} // namespace

char PathSeparator(PathStyle style) {
    return WindowsRules(style) ? '\\' : '/';
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = Lower(a[i]);
        unsigned char cb = Lower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // No difference in the shared length, so the shorter text sorts first: "ab" before "ABC".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareFileNames(std::string_view a, std::string_view b, PathStyle style) {
    return WindowsRules(style) ? CompareNoCase(a, b) : CompareExact(a, b);
}

} // namespace orvix::platform
