#include "path_util.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace orvix::wwhiz {

namespace {

// Whether lexically_normal would give the path back unchanged: no empty, "." or ".."
// part. Most project paths are like that, and the check is far cheaper than the fold.
bool IsLexicallyNormal(const std::string& path) {
    if constexpr (std::filesystem::path::preferred_separator != '/') {
        return false; // root names and separators are the fold's to settle there
    }
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::size_t length = end - start;
        if (length == 0 && start != 0) {
            return false; // "//"
        }
        if (length == 1 && path[start] == '.') {
            return false;
        }
        if (length == 2 && path[start] == '.' && path[start + 1] == '.') {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

std::string ResolvePath(const std::string& rootDir, const std::string& path) {
    if (path.empty()) {
        return {}; // names no file; joined to rootDir it would name the folder
    }
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    const bool joined = native.front() != '/' && !rootDir.empty();
    if constexpr (std::filesystem::path::preferred_separator == '/') {
        std::string full;
        if (joined) {
            full.reserve(rootDir.size() + 1 + native.size());
            full = rootDir;
            std::replace(full.begin(), full.end(), '\\', '/');
            if (full.back() != '/') {
                full.push_back('/');
            }
            full += native;
        } else {
            full = native;
        }
        if (IsLexicallyNormal(full)) {
            return full;
        }
    }
    std::filesystem::path full(native);
    if (!full.is_absolute() && !rootDir.empty()) {
        std::string root = rootDir;
        std::replace(root.begin(), root.end(), '\\', '/');
        full = std::filesystem::path(root) / full;
    }
    std::string result = full.lexically_normal().string();
    // "/a/b/." folds to "/a/b/"; a file path keeps no trailing separator.
    if (result.size() > 1 && result.back() == '/' && !native.empty() && native.back() != '/') {
        result.pop_back();
    }
    return result;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // The slash is kept, so a file name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SplitTitleAndExt(const std::string& path, std::string& title, std::string& ext) {
    const std::string name = FileNameOf(path);
    const auto dot = name.rfind('.');
    // The last dot decides: "a.tar.gz" gives "a.tar" and "gz".
    if (dot == std::string::npos || dot == 0) {
        title = name;
        ext.clear();
        return;
    }
    title = name.substr(0, dot);
    ext = name.substr(dot + 1);
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    // Without this check the iterator arithmetic below would step before the start of text.
    if (text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values, which a plain char can hold
                          // for bytes from 0x80 up.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace orvix::wwhiz
