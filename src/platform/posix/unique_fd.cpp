/*
 * Closes the held descriptor when a different one replaces it; MakePipe touches its two arguments
 * only after the pipe exists.
 */
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

namespace orvix::platform {

void UniqueFd::reset(int fd) {
    if (fd_ >= 0 && fd_ != fd)
        ::close(fd_);
    fd_ = fd;
}

bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

} // namespace orvix::platform
