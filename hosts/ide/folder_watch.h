// FolderWatch notices changes inside a set of folders: a file in one of them created,
// deleted, renamed, written or given new attributes, and the folder itself deleted or moved.
// One watch per folder (platform/directory_watcher.h) covers every file in it, so a workspace
// of thousands of files needs only as many watches as it has folders (and their CVS folders).
//
// Plain C++, no Qt: a loader thread may set the watches before it reads the states they
// guard and then hand the object over; from then on one thread uses it. The descriptor
// becomes readable when something changed; Drain() empties it.
#pragma once

#include "platform/directory_watcher.h"

#include <string>
#include <vector>

namespace orvix::ide {

class FolderWatch {
public:
    // False when the system gave no inotify descriptor (nothing is then watched).
    bool valid() const { return watcher_.valid(); }
    // Watches the folder; false when it does not exist or cannot be watched.
    bool Watch(const std::string& folder);
    // The folders watched, in the order they were added.
    const std::vector<std::string>& folders() const { return folders_; }
    // Readable when a change has been noticed.
    int fd() const { return watcher_.fd(); }
    // Reads every pending event without blocking; true when there was any.
    bool Drain();

private:
    platform::DirectoryWatcher watcher_;
    std::vector<std::string> folders_;
};

} // namespace orvix::ide
