/*
 * Converts stat results into FileStamp values. Reads by path and by descriptor share one
 * conversion, so their stamps can be compared with each other. A failed call gives a default stamp
 * with present false.
 */
#include "workingcopy/file_stamp.h"

#include <sys/stat.h>

namespace orvix {

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.present = true;
    s.isDirectory = S_ISDIR(st.st_mode);
    s.isRegular = S_ISREG(st.st_mode);
    s.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    s.mtimeSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    // The seconds are widened to 64 bits before scaling; the nanosecond count fits until the year
    // 2262.
    s.mtimeNanos = s.mtimeSeconds * 1000000000 + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    s.ctimeNanos = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 +
                   static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    return s;
}

FileStamp ReadFileStamp(const char* path) {
    struct stat st {};
    if (::stat(path, &st) == 0)
        return StampOf(st);
    return {};
}

FileStamp ReadFileStamp(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        return StampOf(st);
    return {};
}

bool PathExists(const char* path) {
    struct stat st {};
    // Also false when a folder on the way cannot be searched.
    return ::lstat(path, &st) == 0;
}

} // namespace orvix
