// CEntriesWatch tells the Entries cache which directories' snapshots a change on disk has
// made stale, so that a lookup of a watched directory trusts its snapshot without a stat.
//
// For each directory it watches the CVS folder (Entries and Entries.Log written, created,
// removed or renamed; the folder itself removed or renamed) and every folder on the path
// from the root down to the directory (renamed, removed, attributes changed: the path
// would then lead elsewhere). A directory is armed only where every change is reported:
// an absolute path without "." or ".." steps, no symbolic link on the way, local file
// systems only, Entries and Entries.Log neither symbolic links nor with a second hard link,
// and every watch granted. Elsewhere Arm says no and the cache compares stamps. A change to
// the mount table (a file system mounted over a folder on a path) makes every snapshot
// stale.
//
// Not thread-safe: the cache calls it under its own lock. Owns its watcher and watches.
#pragma once

#include "platform/directory_watcher.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvix {

class CEntriesWatch {
public:
    explicit CEntriesWatch(std::size_t watchLimit = platform::DirectoryWatcher::kKernelLimit);

    // Arms the watches of a directory whose Entries file is key. True when from now on
    // every change to its snapshot's files, or to the path to them, will be reported.
    bool Arm(std::string_view directory, const std::string& key);

    // Applies every change reported since the last call: onStale(key) for each directory
    // whose snapshot is stale. Returns false when every snapshot must be taken as stale
    // (events lost, a folder on a path renamed or removed); the watches are then dropped
    // and directories are armed afresh.
    bool Collect(const std::function<void(const std::string& key)>& onStale);

    // The watches held (for tests and measurements).
    std::size_t WatchCount() const { return watcher_.WatchCount(); }

private:
    bool ArmFolder(const std::string& folder);
    void Apply(const platform::WatchEvent& event,
               const std::function<void(const std::string& key)>& onStale, bool& everything);
    void Forget();

    platform::DirectoryWatcher watcher_;
    bool mountsWatched_ = false;
    // Folders on the paths, armed and unchanged since; their watches.
    std::unordered_set<std::string> armedFolders_;
    std::unordered_set<int> folderWatches_;
    // CVS folder watch -> the keys of the directories it serves (one, unless two paths lead
    // to the same folder).
    std::unordered_map<int, std::vector<std::string>> entriesWatches_;
};

} // namespace orvix
