// Reading a whole file that the user or a working copy supplies (a CVS/Entries file, a
// solution, a project, a UI script, a CVS/Template), with the memory it may take bounded:
// only a plain file is read, never a FIFO or a device that could block the caller for ever
// or never end, and never more than a limit. Header-only, so that modules which carry no
// copy of the platform library (the workspace module) read files the same way.
// Plain functions; any thread.
#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#include <stringapiset.h>
#else
#include <unistd.h>
#endif

namespace orvix::platform {

enum class ReadFileResult {
    Done,
    Missing,      // nothing there, or it cannot be opened
    NotPlainFile, // a folder, FIFO, device or socket
    TooLarge,     // above the limit: nothing was read
    Failed,       // a read failed
};

// The whole of path into text, when it is a plain file of at most maxBytes. The open never
// waits for a FIFO's writer. With st given, it receives the opened file's status.
inline ReadFileResult ReadPlainFile(const std::string& path, std::size_t maxBytes,
                                    std::string& text, struct stat* st = nullptr) {
    text.clear();
#ifdef _WIN32
    // A UTF-8 path, opened by its UTF-16 name; Windows has no FIFO that an open waits for.
    std::wstring wide(path.size() + 1, L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(),
                                             static_cast<int>(wide.size()));
    const int fd = length > 0 ? ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT) : -1;
    if (fd < 0)
        return ReadFileResult::Missing;
    struct Closer {
        int fd;
        ~Closer() { ::_close(fd); }
    } closer{fd};
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return ReadFileResult::Missing;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
#endif
    struct stat own {};
    struct stat& status = st ? *st : own;
    if (::fstat(fd, &status) != 0)
        return ReadFileResult::Failed;
    if (!S_ISREG(status.st_mode))
        return ReadFileResult::NotPlainFile;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
        return ReadFileResult::TooLarge;
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (true) {
#ifdef _WIN32
        const int n = ::_read(fd, buffer, sizeof buffer);
#else
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadFileResult::Failed;
        if (n == 0)
            return ReadFileResult::Done;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            text.clear();
            return ReadFileResult::TooLarge;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// ReadPlainFile with a message for anything but Done: "PATH: why".
inline bool ReadPlainFile(const std::string& path, std::size_t maxBytes, std::string& text,
                          std::string& error) {
    const int saved = errno;
    errno = 0;
    switch (ReadPlainFile(path, maxBytes, text)) {
    case ReadFileResult::Done:
        errno = saved;
        return true;
    case ReadFileResult::Missing:
        error = path + ": cannot open: " + std::generic_category().message(errno);
        break;
    case ReadFileResult::NotPlainFile:
        error = path + ": not a plain file";
        break;
    case ReadFileResult::TooLarge:
        error = path + ": larger than " + std::to_string(maxBytes / (1024 * 1024)) +
                " MiB, not read";
        break;
    case ReadFileResult::Failed:
        error = path + ": cannot read: " + std::generic_category().message(errno);
        break;
    }
    errno = saved;
    return false;
}

} // namespace orvix::platform
