/*
 * Sorts raw directory events into three outcomes: nothing, a change of file states, or a change of
 * the workspace's shape. Add sets the watch and records the folder, and WatchEntries and WatchFile
 * then note under the watch id what counts as shape there. DrainChanges looks an event up by that
 * id, so ordinary events of a folder added through Watch alone give States at most.
 */
#include "folder_watch.h"

namespace orvix::ide {

int FolderWatch::Add(const std::string& folder) {
    const int id = watcher_.Watch(folder, platform::WatchScope::FolderAndEntries);
    if (id < 0)
        return -1;
    // The watch is requested again for a known folder, but the list keeps one entry for it, in the
    // order of first adding.
    bool known = false;
    for (const std::string& f : folders_)
        known = known || f == folder;
    if (!known)
        folders_.push_back(folder);
    return id;
}

bool FolderWatch::Watch(const std::string& folder) {
    return Add(folder) >= 0;
}

bool FolderWatch::WatchEntries(const std::string& folder) {
    const int id = Add(folder);
    if (id < 0)
        return false;
    layout_[id].entries = true;
    return true;
}

bool FolderWatch::WatchFile(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return false;
    // For "/a.sln" the cut is 0 and the folder is "/"; for "/w/a.sln" the folder is "/w" and the
    // name a.sln.
    const int id = Add(cut == 0 ? std::string("/") : path.substr(0, cut));
    if (id < 0)
        return false;
    layout_[id].files.insert(path.substr(cut + 1));
    return true;
}

bool FolderWatch::Drain() {
    return DrainChanges() != Change::None;
}

FolderWatch::Change FolderWatch::DrainChanges() {
    using Kind = platform::WatchEventKind;
    Change change = Change::None;
    const bool drained = watcher_.Drain([&](const platform::WatchEvent& event) {
        // The result can rise from None to States to Layout but does not fall back within a drain.
        if (change == Change::None)
            change = Change::States;
        const auto found = layout_.find(event.watch);
        switch (event.kind) {
        case Kind::Overflow:
        case Kind::MountsChanged:
            change = Change::Layout; // what was lost may have been anything
            return;
        case Kind::FolderGone:
        case Kind::WatchEnded:
            if (found != layout_.end())
                change = Change::Layout;
            return;
        default:
            break;
        }
        if (found == layout_.end() || event.name.empty())
            return;
        const Layout& layout = found->second;
        if (layout.files.count(std::string(event.name)) > 0)
            change = Change::Layout;
        const bool shown = event.name[0] != '.' && event.name != "CVS";
        if (layout.entries && shown &&
            (event.kind == Kind::EntryAdded || event.kind == Kind::EntryRemoved))
            change = Change::Layout;
    });
    // Events lost with a failing descriptor may have been anything.
    return drained || !valid() ? change : Change::Layout;
}

} // namespace orvix::ide
