/*
 * Keeps the IDE's state in memory, writes command and bar changes through to the registry, and
 * tells observers what changed. The constructor loads the stored commands and bars; later edits
 * change a map and its registry key together under both locks, then notify once the locks are
 * gone. Panes and status text live in memory under a separate lock, and their callbacks run while
 * it is held. Locks nest in two fixed orders, registry before mutex_ and outputMutex_ before
 * observerMutex_. Document text stays in memory until a save replaces the file on disk.
 */
#include "hosts/common/ide_model.h"

#include "platform/path_style.h"
#include "platform/posix/io.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::hosting {

namespace {

// Writes text to path without ever leaving it half written: the text goes to a new file
// beside it, which then replaces it with the old file's permissions. A file the user may not write
// (a read-only CVS checkout, say) is refused, as it would be by writing in place; a symbolic link
// is followed so that the link stays a link.
bool WriteFileReplacing(const std::string& path, const std::string& text) {
    // When realpath fails, as it does for a file that does not exist yet, the given path is used
    // as it stands.
    std::string target = path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        target = resolved;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists) {
        // Nothing to lose: a new file is simply created, with the usual permissions.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffered text, so a full disk may show up only here; the stream's
        // state is therefore read after the close.
        out.close();
        return static_cast<bool>(out);
    }
    // The write bits, not only access(): root passes access() on a read-only file.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
        return false;
    // The temporary file shares the target's directory, and so normally its file system, because
    // rename cannot move a file across file systems.
    std::string temp = target + ".orvix-save-XXXXXX";
    // mkostemp replaces the X's inside temp itself, so temp holds the real file name for the
    // rename and unlink below.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = platform::WriteAll(fd, text.data(), text.size());
    // mkostemp creates the file for its owner alone, so the old permissions are put back before it
    // takes the old name. The mask drops the file type bits: 0100644 becomes 0644.
    if (ok)
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    // The text is flushed to disk before the rename, so that a crash cannot leave the new name on
    // missing data. The call stands left of "&& ok" so that it, and the close below, run even
    // after an earlier failure; otherwise the descriptor would leak.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    // Until the rename succeeds the old file is untouched, so a failure costs just the temporary
    // file.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}
using platform::Hive;
using platform::RegValueType;

// The size in bytes beyond which PaneOutput trims a pane; trimming goes down to about half of it,
// so that a full pane is not cut again on the next write.
constexpr std::size_t kPaneLimit = 4 * 1024 * 1024;

std::string CommandsKey() {
    return std::string(kIdeKey) + "\\Commands";
}
std::string BarsKey() {
    return std::string(kIdeKey) + "\\CommandBars";
}

bool SameName(const std::string& a, const std::string& b) {
    return platform::CompareNoCase(a, b) == 0;
}

// A missing value and one of another type both read as 0; the caller cannot tell them from a
// stored 0.
std::uint32_t Number(platform::Registry& r, const std::string& key, const char* name) {
    auto v = r.GetValue(Hive::CurrentUser, key, name);
    return v && v->type == RegValueType::Dword ? v->dword : 0;
}
} // namespace

// Two names are the same key when neither sorts before the other, so "Build" finds an entry added
// as "build". The map keeps the spelling first inserted.
bool IdeModel::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return platform::CompareNoCase(a, b) < 0;
}

IdeModel::IdeModel(platform::Registry& registry) : registry_(registry) {
    Load();
}

// Commands must be read before bars, since a bar's control is kept only if its command is already
// in commands_.
void IdeModel::Load() {
    // One read transaction and one query per key, rather than one per value. The
    // registry's lock comes before the model's, the order every writer keeps (a host
    // connects an add-in inside a batch, and the add-in's calls come to the model).
    platform::Registry::ReadSnapshot snapshot(registry_);
    std::lock_guard lock(mutex_);
    for (const auto& [name, values] :
         registry_.EnumSubkeyValues(Hive::CurrentUser, CommandsKey())) {
        NamedCommand c;
        c.name = name;
        // A value that is missing or has the wrong type leaves the field at its default, so a
        // damaged entry still loads as a command.
        for (const auto& [valueName, value] : values) {
            auto is = [&](const char* wanted) {
                return platform::CompareNoCase(valueName, wanted) == 0;
            };
            const bool text = value.type == RegValueType::String;
            const bool number = value.type == RegValueType::Dword;
            if (text && is("AddIn"))
                c.addIn = value.text;
            else if (text && is("ButtonText"))
                c.buttonText = value.text;
            else if (text && is("Tooltip"))
                c.tooltip = value.text;
            else if (number && is("Bitmap"))
                c.bitmapId = value.dword;
            else if (number && is("Status"))
                c.status = static_cast<std::int32_t>(value.dword);
            else if (number && is("Style"))
                c.style = static_cast<std::int32_t>(value.dword);
            else if (number && is("ControlType"))
                c.controlType = static_cast<std::int32_t>(value.dword);
        }
        commands_[name] = std::move(c);
    }
    for (const std::string& name : registry_.EnumSubkeys(Hive::CurrentUser, BarsKey())) {
        const std::string key = BarsKey() + "\\" + name;
        CommandBarState bar;
        bar.name = name;
        bar.type = static_cast<std::int32_t>(Number(registry_, key, "Type"));
        // Value names are positions written as text. They are sorted as numbers, because as text
        // "10" would come before "2".
        std::vector<std::pair<int, std::string>> controls;
        for (auto& [valueName, value] :
             registry_.EnumValues(Hive::CurrentUser, key + "\\Controls")) {
            int position = 0;
            auto [end, ec] =
                std::from_chars(valueName.data(), valueName.data() + valueName.size(), position);
            // The whole name must be a number, so "3x" is skipped, as is a control whose command
            // is gone. Skipping closes the gap: if "1" and "3" remain, they become positions 1 and
            // 2.
            if (ec == std::errc() && end == valueName.data() + valueName.size() &&
                value.type == RegValueType::String && commands_.count(value.text))
                controls.emplace_back(position, value.text);
        }
        std::sort(controls.begin(), controls.end());
        for (auto& [position, command] : controls)
            bar.controls.push_back(command);
        bars_[name] = std::move(bar);
    }
}

// Rewrites the command's key from scratch, so nothing from an earlier entry of that name survives.
// Signed fields are stored by their bit pattern, -1 as 4294967295, and Load casts them back. The
// caller holds the registry's batch and mutex_.
void IdeModel::StoreCommand(const NamedCommand& c) {
    const std::string key = CommandsKey() + "\\" + c.name;
    platform::Registry::Batch batch(registry_);
    registry_.DeleteKeyTree(Hive::CurrentUser, key);
    registry_.SetString(Hive::CurrentUser, key, "AddIn", c.addIn);
    registry_.SetString(Hive::CurrentUser, key, "ButtonText", c.buttonText);
    registry_.SetString(Hive::CurrentUser, key, "Tooltip", c.tooltip);
    registry_.SetDword(Hive::CurrentUser, key, "Bitmap", c.bitmapId);
    registry_.SetDword(Hive::CurrentUser, key, "Status", static_cast<std::uint32_t>(c.status));
    registry_.SetDword(Hive::CurrentUser, key, "Style", static_cast<std::uint32_t>(c.style));
    registry_.SetDword(Hive::CurrentUser, key, "ControlType",
                       static_cast<std::uint32_t>(c.controlType));
}

// Writes the whole bar again after any change to it. Without the deletion, a bar going from three
// controls to two would keep a stale value "3", which Load would bring back as a control.
void IdeModel::StoreBar(const CommandBarState& bar) {
    const std::string key = BarsKey() + "\\" + bar.name;
    platform::Registry::Batch batch(registry_);
    registry_.DeleteKeyTree(Hive::CurrentUser, key);
    registry_.SetDword(Hive::CurrentUser, key, "Type", static_cast<std::uint32_t>(bar.type));
    registry_.CreateKey(Hive::CurrentUser, key + "\\Controls");
    // Value names start at 1, matching the positions AddControl takes and returns.
    for (std::size_t i = 0; i < bar.controls.size(); ++i)
        registry_.SetString(Hive::CurrentUser, key + "\\Controls", std::to_string(i + 1),
                            bar.controls[i]);
}

// Calls a copy of the list with observerMutex_ released, so a callback may add or remove
// observers; one added meanwhile waits for the next change. Callers must have left the scope
// holding mutex_ first, or a callback that reads the model, through Commands() for instance, would
// lock it twice.
template <class F> void IdeModel::Notify(F&& call) {
    std::vector<IIdeObserver*> observers;
    {
        std::lock_guard lock(observerMutex_);
        observers = observers_;
    }
    for (IIdeObserver* o : observers)
        call(*o);
}

void IdeModel::AddObserver(IIdeObserver* observer) {
    std::lock_guard lock(observerMutex_);
    observers_.push_back(observer);
}

void IdeModel::RemoveObserver(IIdeObserver* observer) {
    // Taken in the same order as in PaneOutput; the reverse order could deadlock with a pane
    // callback in progress.
    std::lock_guard output(outputMutex_); // not inside a pane callback any more afterwards
    std::lock_guard lock(observerMutex_);
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// A backslash separates registry keys, so a name such as "A\B" would be stored as a key B below A.
// A refused name returns before Notify, and observers hear nothing.
bool IdeModel::AddCommand(const NamedCommand& command) {
    if (command.name.empty() || command.name.find('\\') != std::string::npos)
        return false;
    {
        platform::Registry::Batch writes(registry_); // the registry's lock first, as in Load
        std::lock_guard lock(mutex_);
        if (commands_.count(command.name))
            return false;
        commands_[command.name] = command;
        StoreCommand(command);
    }
    Notify([](IIdeObserver& o) { o.OnCommandsChanged(); });
    return true;
}

// Removes the command from the bars before erasing it, so that no bar names a command that does
// not exist. Both notifications come after the whole change, so an observer already sees the final
// bars during the first one.
bool IdeModel::DeleteCommand(const std::string& name) {
    bool barsChanged = false;
    {
        platform::Registry::Batch writes(registry_); // the registry's lock first, as in Load
        std::lock_guard lock(mutex_);
        auto it = commands_.find(name);
        if (it == commands_.end())
            return false;
        for (auto& [barName, bar] : bars_) {
            // The same command may stand on a bar several times; remove_if takes out each
            // occurrence. Bars without it are not written again.
            auto end = std::remove_if(bar.controls.begin(), bar.controls.end(),
                                      [&](const std::string& c) { return SameName(c, name); });
            if (end != bar.controls.end()) {
                bar.controls.erase(end, bar.controls.end());
                StoreBar(bar);
                barsChanged = true;
            }
        }
        // Uses the stored spelling, under which the key was written, rather than the caller's. The
        // entry must still exist here, so the erase comes after.
        registry_.DeleteKeyTree(Hive::CurrentUser, CommandsKey() + "\\" + it->second.name);
        commands_.erase(it);
    }
    Notify([](IIdeObserver& o) { o.OnCommandsChanged(); });
    if (barsChanged)
        Notify([](IIdeObserver& o) { o.OnCommandBarsChanged(); });
    return true;
}

std::optional<NamedCommand> IdeModel::FindCommand(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = commands_.find(name);
    if (it == commands_.end())
        return std::nullopt;
    return it->second;
}

std::vector<NamedCommand> IdeModel::Commands() const {
    std::lock_guard lock(mutex_);
    std::vector<NamedCommand> out;
    for (auto& [name, c] : commands_)
        out.push_back(c);
    return out;
}

bool IdeModel::AddCommandBar(const std::string& name, std::int32_t type) {
    if (name.empty() || name.find('\\') != std::string::npos)
        return false;
    {
        platform::Registry::Batch writes(registry_); // the registry's lock first, as in Load
        std::lock_guard lock(mutex_);
        if (bars_.count(name))
            return false;
        CommandBarState bar{name, type, {}};
        StoreBar(bar);
        bars_[name] = std::move(bar);
    }
    Notify([](IIdeObserver& o) { o.OnCommandBarsChanged(); });
    return true;
}

bool IdeModel::DeleteCommandBar(const std::string& name) {
    {
        platform::Registry::Batch writes(registry_); // the registry's lock first, as in Load
        std::lock_guard lock(mutex_);
        auto it = bars_.find(name);
        if (it == bars_.end())
            return false;
        registry_.DeleteKeyTree(Hive::CurrentUser, BarsKey() + "\\" + it->second.name);
        bars_.erase(it);
    }
    Notify([](IIdeObserver& o) { o.OnCommandBarsChanged(); });
    return true;
}

std::optional<CommandBarState> IdeModel::FindCommandBar(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = bars_.find(name);
    if (it == bars_.end())
        return std::nullopt;
    return it->second;
}

std::vector<CommandBarState> IdeModel::CommandBars() const {
    std::lock_guard lock(mutex_);
    std::vector<CommandBarState> out;
    for (auto& [name, bar] : bars_)
        out.push_back(bar);
    return out;
}

// Inserts the command's stored name, whatever case the caller used, and accepts a command already
// on the bar.
int IdeModel::AddControl(const std::string& barName, const std::string& command, int position) {
    int used = 0;
    {
        platform::Registry::Batch writes(registry_); // the registry's lock first, as in Load
        std::lock_guard lock(mutex_);
        auto bar = bars_.find(barName);
        auto cmd = commands_.find(command);
        if (bar == bars_.end() || cmd == commands_.end())
            return 0;
        auto& controls = bar->second.controls;
        // Positions below 1 mean the front. On a bar with three controls, position 2 gives index 1
        // and returns 2, while position 10 gives index 9, is cut to 3, and returns 4.
        std::size_t index = position < 1 ? 0 : static_cast<std::size_t>(position - 1);
        index = std::min(index, controls.size());
        controls.insert(controls.begin() + static_cast<std::ptrdiff_t>(index), cmd->second.name);
        StoreBar(bar->second);
        used = static_cast<int>(index + 1);
    }
    Notify([](IIdeObserver& o) { o.OnCommandBarsChanged(); });
    return used;
}

// Adding a pane that exists keeps its text.
void IdeModel::AddPane(const std::string& name) {
    std::lock_guard lock(outputMutex_);
    panes_.try_emplace(name);
}

bool IdeModel::HasPane(const std::string& name) const {
    std::lock_guard lock(outputMutex_);
    return panes_.count(name) != 0;
}

std::vector<std::string> IdeModel::PaneNames() const {
    std::lock_guard lock(outputMutex_);
    std::vector<std::string> out;
    for (auto& [name, text] : panes_)
        out.push_back(name);
    return out;
}

// Text for an unknown pane is dropped. The output lock is held through the callbacks, so observers
// get pieces in the order in which they were appended.
void IdeModel::PaneOutput(const std::string& name, const std::string& text) {
    std::lock_guard lock(outputMutex_);
    auto it = panes_.find(name);
    if (it == panes_.end())
        return;
    std::string& pane = it->second;
    pane += text;
    if (pane.size() > kPaneLimit) {
        // The search starts 2 MiB before the end and cuts after the next line feed, so the kept
        // text begins with a whole line. At 4,194,400 bytes it starts at offset 2,097,248. Without
        // a line feed from there on, the cut falls at that offset itself.
        std::size_t cut = pane.find('\n', pane.size() - kPaneLimit / 2);
        pane.erase(0, cut == std::string::npos ? pane.size() - kPaneLimit / 2 : cut + 1);
    }
    std::lock_guard observers(observerMutex_);
    // Observers get just the new piece, under the pane's stored name, and are not told of
    // trimming.
    for (IIdeObserver* o : observers_)
        o->OnPaneText(it->first, text);
}

void IdeModel::ActivatePane(const std::string& name) {
    std::lock_guard lock(outputMutex_);
    auto it = panes_.find(name);
    // Activating the pane that is already active causes no callback.
    if (it == panes_.end() || SameName(activePane_, name))
        return;
    activePane_ = it->first;
    std::lock_guard observers(observerMutex_);
    for (IIdeObserver* o : observers_)
        o->OnPaneActivated(activePane_);
}

// Empties the text but keeps the pane, which also stays active if it was.
void IdeModel::ClearPane(const std::string& name) {
    std::lock_guard lock(outputMutex_);
    auto it = panes_.find(name);
    if (it == panes_.end())
        return;
    it->second.clear();
    std::lock_guard observers(observerMutex_);
    for (IIdeObserver* o : observers_)
        o->OnPaneCleared(it->first);
}

std::string IdeModel::PaneText(const std::string& name) const {
    std::lock_guard lock(outputMutex_);
    auto it = panes_.find(name);
    return it == panes_.end() ? std::string() : it->second;
}

std::string IdeModel::ActivePane() const {
    std::lock_guard lock(outputMutex_);
    return activePane_;
}

// Setting the same text again still notifies.
void IdeModel::SetStatusText(const std::string& text) {
    std::lock_guard lock(outputMutex_);
    statusText_ = text;
    std::lock_guard observers(observerMutex_);
    for (IIdeObserver* o : observers_)
        o->OnStatusText(text);
}

std::string IdeModel::StatusText() const {
    std::lock_guard lock(outputMutex_);
    return statusText_;
}

// Paths are compared exactly, case included, unlike command and pane names. A document already
// open keeps its place and its unsaved text and just becomes active.
void IdeModel::OpenDocument(const std::string& fullPath) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(documents_.begin(), documents_.end(),
                               [&](const Document& d) { return d.path == fullPath; });
        if (it == documents_.end())
            documents_.push_back({fullPath, std::nullopt});
        activeDocument_ = fullPath;
    }
    Notify([](IIdeObserver& o) { o.OnDocumentsChanged(); });
}

// Holds the text in memory until a save and sends no notification; a path that is not open is
// ignored.
void IdeModel::SetDocumentText(const std::string& fullPath, const std::string& text) {
    std::lock_guard lock(mutex_);
    for (Document& d : documents_)
        if (d.path == fullPath)
            d.unsaved = text;
}

// Unsaved text is discarded, so a caller who wants it must save first. When the active document
// closes, the last one in opening order takes over: with A, B and C open, closing an active C
// activates B.
void IdeModel::CloseDocument(const std::string& fullPath) {
    {
        std::lock_guard lock(mutex_);
        documents_.erase(std::remove_if(documents_.begin(), documents_.end(),
                                        [&](const Document& d) { return d.path == fullPath; }),
                         documents_.end());
        if (activeDocument_ == fullPath)
            activeDocument_ = documents_.empty() ? std::string() : documents_.back().path;
    }
    Notify([](IIdeObserver& o) { o.OnDocumentsChanged(); });
}

void IdeModel::SetSolution(const std::string& fullPath) {
    {
        std::lock_guard lock(mutex_);
        solution_ = fullPath;
    }
    Notify([](IIdeObserver& o) { o.OnDocumentsChanged(); });
}

// Works from a copy of the paths because SaveDocument takes mutex_ itself. The call stands before
// "&& ok", so one failure does not keep the remaining documents from being tried.
bool IdeModel::SaveAllDocuments() {
    bool ok = true;
    for (const std::string& path : OpenDocumentPaths())
        ok = SaveDocument(path) && ok;
    return ok;
}

std::string IdeModel::SolutionFullPath() {
    std::lock_guard lock(mutex_);
    return solution_;
}

std::string IdeModel::ActiveDocumentFullPath() {
    std::lock_guard lock(mutex_);
    return activeDocument_;
}

std::vector<std::string> IdeModel::OpenDocumentPaths() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Document& d : documents_)
        out.push_back(d.path);
    return out;
}

// Returns true when there is nothing unsaved and false when the path is not open. The lock is held
// during the write, so SetDocumentText cannot put in newer text that the reset would then throw
// away.
bool IdeModel::SaveDocument(const std::string& fullPath) {
    std::lock_guard lock(mutex_);
    for (Document& d : documents_) {
        if (d.path != fullPath)
            continue;
        if (!d.unsaved)
            return true;
        // A failed write leaves the unsaved text in place, so the save can be tried again.
        if (!WriteFileReplacing(fullPath, *d.unsaved))
            return false;
        d.unsaved.reset();
        return true;
    }
    return false;
}

} // namespace orvix::hosting
