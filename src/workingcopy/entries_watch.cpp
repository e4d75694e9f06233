#include "workingcopy/entries_watch.h"

#include <algorithm>
#include <sys/stat.h>

namespace orvix {

namespace {

using platform::WatchEvent;
using platform::WatchEventKind;
using platform::WatchScope;

// An absolute path that names its folder in one way only: no empty, "." or ".." steps and
// no separator at the end. The root is the empty text.
bool IsPlainAbsolute(std::string_view directory) {
    if (directory.empty())
        return true;
    if (directory.front() != '/' || directory.back() == '/')
        return false;
    std::size_t start = 1;
    while (start <= directory.size()) {
        std::size_t end = directory.find('/', start);
        if (end == std::string_view::npos)
            end = directory.size();
        const std::string_view step = directory.substr(start, end - start);
        if (step.empty() || step == "." || step == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file whose every change shows in its folder's events: none at all, or not a symbolic
// link and, when a plain file, reached by this one name.
bool ChangesShowInItsFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    if (S_ISLNK(st.st_mode))
        return false;
    return !S_ISREG(st.st_mode) || st.st_nlink == 1;
}

bool IsSnapshotFile(std::string_view name) {
    return name == "Entries" || name == "Entries.Log";
}

} // namespace

CEntriesWatch::CEntriesWatch(std::size_t watchLimit) : watcher_(watchLimit) {
    mountsWatched_ = watcher_.WatchMounts();
}

bool CEntriesWatch::ArmFolder(const std::string& folder) {
    if (armedFolders_.contains(folder))
        return true;
    // Network and user-space file systems are not watched at all.
    if (!platform::FileSystemReportsAllChanges(folder))
        return false;
    // The watch before the check: a change after it is reported, one before it shows.
    const int watch = watcher_.Watch(folder, WatchScope::FolderItself);
    if (watch < 0)
        return false;
    const bool shared = folderWatches_.contains(watch) || entriesWatches_.contains(watch);
    if (!IsRealFolder(folder)) {
        // A symbolic link on the way: its target may be watched under its own path.
        if (!shared)
            watcher_.Unwatch(watch);
        return false;
    }
    folderWatches_.insert(watch);
    armedFolders_.insert(folder);
    return true;
}

bool CEntriesWatch::Arm(std::string_view directory, const std::string& key) {
    if (!watcher_.valid() || !mountsWatched_ || !IsPlainAbsolute(directory))
        return false;
    if (!ArmFolder("/"))
        return false;
    for (std::size_t at = 1; at <= directory.size(); ++at)
        if ((at == directory.size() || directory[at] == '/') &&
            !ArmFolder(std::string(directory.substr(0, at))))
            return false;

    const std::string cvsFolder = std::string(directory) + "/CVS";
    if (!platform::FileSystemReportsAllChanges(cvsFolder))
        return false;
    const int watch = watcher_.Watch(cvsFolder, WatchScope::FolderAndEntries);
    if (watch < 0)
        return false;
    std::vector<std::string>& keys = entriesWatches_[watch];
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
    return IsRealFolder(cvsFolder) && ChangesShowInItsFolder(key) &&
           ChangesShowInItsFolder(key + ".Log");
}

bool CEntriesWatch::Collect(const std::function<void(const std::string& key)>& onStale) {
    bool everything = false;
    // One pointer captured, so that the callback fits in place: this runs at every lookup.
    struct Pass {
        CEntriesWatch& self;
        const std::function<void(const std::string& key)>& onStale;
        bool& everything;
    } pass{*this, onStale, everything};
    const bool read = watcher_.Drain([&pass](const WatchEvent& event) {
        pass.self.Apply(event, pass.onStale, pass.everything);
    });
    if (!read)
        everything = true;
    if (everything)
        Forget();
    return !everything;
}

void CEntriesWatch::Apply(const platform::WatchEvent& event,
                          const std::function<void(const std::string& key)>& onStale,
                          bool& everything) {
    if (everything)
        return;
    if (event.kind == WatchEventKind::Overflow || event.kind == WatchEventKind::MountsChanged ||
        (event.name.empty() && folderWatches_.contains(event.watch))) {
        everything = true;
        return;
    }
    const auto it = entriesWatches_.find(event.watch);
    if (it == entriesWatches_.end() || !(event.name.empty() || IsSnapshotFile(event.name)))
        return;
    for (const std::string& key : it->second)
        onStale(key);
    if (event.kind == WatchEventKind::FolderGone) {
        // Renamed away, the watch would follow a folder no path of ours leads to.
        watcher_.Unwatch(event.watch);
        entriesWatches_.erase(it);
    } else if (event.kind == WatchEventKind::WatchEnded) {
        entriesWatches_.erase(it);
    }
}

void CEntriesWatch::Forget() {
    watcher_.UnwatchAll();
    armedFolders_.clear();
    folderWatches_.clear();
    entriesWatches_.clear();
}

} // namespace orvix
