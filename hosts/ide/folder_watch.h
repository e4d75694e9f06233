// FolderWatch notices changes inside a set of folders: a file in one of them created,
// deleted, renamed, written or given new attributes, and the folder itself deleted or moved.
// One watch per folder (platform/directory_watcher.h) covers every file in it, so a workspace
// of thousands of files needs only as many watches as it has folders (and their CVS folders).
//
// It also tells a change of the workspace's shape from a change of a file's state: a folder
// watched for its entries (a folder workspace) reports a file or folder that appears or goes;
// a watched workspace file (the solution, a project) reports any change to it. The
// workspace is read again after such a change; after any other its states are.
//
// Plain C++, no Qt: a loader thread may set the watches before it reads the states they
// guard and then hand the object over; from then on one thread uses it. The descriptor
// becomes readable when something changed; Drain() empties it.
#pragma once

#include "platform/directory_watcher.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvix::ide {

class FolderWatch {
public:
    // What the events drained so far changed.
    enum class Change { None, States, Layout };

    // False when the system gave no inotify descriptor (nothing is then watched).
    bool valid() const { return watcher_.valid(); }
    // Watches the folder; false when it does not exist or cannot be watched.
    bool Watch(const std::string& folder);
    // Watches the folder and counts a name that appears in it or leaves it (other than the
    // dot-names and CVS folders that a folder workspace does not show) as a change of shape.
    bool WatchEntries(const std::string& folder);
    // Watches the file's folder and counts any change to the file as a change of shape.
    bool WatchFile(const std::string& path);
    // The folders watched, in the order they were added.
    const std::vector<std::string>& folders() const { return folders_; }
    // Readable when a change has been noticed.
    int fd() const { return watcher_.fd(); }
    // Reads every pending event without blocking; true when there was any.
    bool Drain();
    // Drain, saying what the events changed.
    Change DrainChanges();

private:
    struct Layout {
        bool entries = false;
        std::set<std::string> files;
    };
    int Add(const std::string& folder);

    platform::DirectoryWatcher watcher_;
    std::vector<std::string> folders_;
    std::map<int, Layout> layout_; // by watch id
};

} // namespace orvix::ide
