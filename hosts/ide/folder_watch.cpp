/*
 * A folder is listed only once its watch is set, and draining reduces all pending events to one
 * yes or no.
 */
#include "folder_watch.h"

namespace orvix::ide {

bool FolderWatch::Watch(const std::string& folder) {
    if (watcher_.Watch(folder, platform::WatchScope::FolderAndEntries) < 0)
        return false;
    folders_.push_back(folder);
    return true;
}

bool FolderWatch::Drain() {
    bool any = false;
    watcher_.Drain([&](const platform::WatchEvent&) { any = true; });
    return any;
}

} // namespace orvix::ide
