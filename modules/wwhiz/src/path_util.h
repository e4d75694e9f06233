// Path texts of the workspace module: resolving project-relative paths written with
// backslashes, and splitting a file name into title and extension.
#pragma once

#include <cstddef>

#include <string>

namespace orvix::wwhiz {

// The largest solution or project file read (a real one is well below 1 MiB): a FIFO,
// a device or a runaway file never fills memory or blocks the reader.
inline constexpr std::size_t kMaxWorkspaceFileBytes = 64 * 1024 * 1024;

// Backslashes become '/', a relative path is joined to rootDir, "." and ".." parts are
// folded lexically (the file need not exist). An absolute path ignores rootDir; an empty
// path stays empty.
std::string ResolvePath(const std::string& rootDir, const std::string& path);

// The folder part of a path, up to and including the last '/'; empty when it has none.
std::string DirectoryOf(const std::string& path);

// The part after the last '/'.
std::string FileNameOf(const std::string& path);

// "resource.h" -> "resource" and "h"; "Makefile" -> "Makefile" and ""; a leading dot is part
// of the title (".cvsignore" has no extension).
void SplitTitleAndExt(const std::string& path, std::string& title, std::string& ext);

// ASCII case-insensitive test of a file name's ending (".vcproj").
bool EndsWithNoCase(const std::string& text, const std::string& suffix);

} // namespace orvix::wwhiz
