#include "folder_watch.h"

#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>

namespace orvix::ide {

namespace {

// What changes a file's CVS state or the listing: writes in place, replacements by rename,
// new and removed files, permission and time changes; and the folder going away.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                  IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

bool FolderWatch::Watch(const std::string& folder) {
    if (!fd_.valid() || ::inotify_add_watch(fd_.get(), folder.c_str(), kEvents) < 0)
        return false;
    folders_.push_back(folder);
    return true;
}

bool FolderWatch::Drain() {
    if (!fd_.valid())
        return false;
    bool any = false;
    alignas(inotify_event) char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return any;
    }
}

} // namespace orvix::ide
