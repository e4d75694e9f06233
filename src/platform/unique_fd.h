// UniqueFd owns one file descriptor (a handle on Windows) and closes it when it goes out
// of scope. It can be moved but not copied; release() hands the descriptor back to the
// caller.
#pragma once

#include "platform/file_handle.h"

#include <utility>

namespace orvix::platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(FileHandle fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }

    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, kNoHandle)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.fd_, kNoHandle));
        return *this;
    }

    FileHandle get() const { return fd_; }
    bool valid() const { return IsValidHandle(fd_); }
    explicit operator bool() const { return valid(); }

    // Closes the held descriptor (if any) and takes ownership of fd.
    void reset(FileHandle fd = kNoHandle);
    // Gives up ownership without closing.
    [[nodiscard]] FileHandle release() { return std::exchange(fd_, kNoHandle); }

private:
    FileHandle fd_ = kNoHandle;
};

// Creates a pipe whose two ends are close-on-exec (not inheritable). Returns false with errno
// (the last error on Windows) set on failure.
[[nodiscard]] bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd);

} // namespace orvix::platform
