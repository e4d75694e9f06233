// What the working copy code needs to know about a file on disk, read with one stat call:
// whether it exists, its last-write time and the identity used to notice a replaced file.
#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace orvix {

struct FileStamp {
    bool present = false;
    bool isDirectory = false;
    bool isRegular = false; // a plain file, not a folder, pipe or device
    bool ownerWritable = false;
    std::int64_t mtimeSeconds = 0; // whole seconds since 1970 (UTC)
    std::int64_t mtimeNanos = 0;   // full last-write time in nanoseconds since 1970
    std::int64_t ctimeNanos = 0;   // last status change, which no program can set back
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;

    // Equal when the file is the same file, unchanged: a rewrite within the file system's
    // time granularity still changes the inode (replaced by rename) or usually the size,
    // and a last-write time set back still changes the status change time. A rewrite in
    // place within one clock tick can only be told by the times being that recent (see
    // the Entries cache).
    bool SameVersion(const FileStamp& other) const {
        return present == other.present &&
               (!present || (mtimeNanos == other.mtimeNanos && ctimeNanos == other.ctimeNanos &&
                             inode == other.inode && device == other.device &&
                             size == other.size));
    }
};

// stat() of the path (links followed); a path that cannot be examined gives present = false.
FileStamp ReadFileStamp(const char* path);
inline FileStamp ReadFileStamp(const std::string& path) {
    return ReadFileStamp(path.c_str());
}
// fstat() of an open descriptor.
FileStamp ReadFileStamp(int fd);
// The stamp of a status already read.
FileStamp StampOf(const struct stat& st);

// Whether anything, a dangling symbolic link included, exists at the path.
bool PathExists(const char* path);

} // namespace orvix
