// UniqueFd owns one file descriptor and closes it when it goes out of scope.
// It can be moved but not copied; release() hands the descriptor back to the caller.
#pragma once

#include <utility>

namespace orvix::platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }

    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }

    // Closes the held descriptor (if any) and takes ownership of fd.
    void reset(int fd = -1);
    // Gives up ownership without closing.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// Creates a pipe whose two ends are close-on-exec. Returns false with errno set on failure.
[[nodiscard]] bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd);

} // namespace orvix::platform
