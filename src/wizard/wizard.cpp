/*
 * Fills the Wizard's file list from the workspace and turns the selected rows into cvs commands
 * for the executor. A load picks the projects for the current scope, walks their XML file trees,
 * reads each file's status and adds a row; cancelling keeps the rows added so far. A command is
 * built from the selection, queued, and then Finish saves the settings and starts the queue.
 * LoadSettings must come before the first Reload, because the saved scope text decides what is
 * loaded. The start folder chosen for a run without a selection outlives the dialog and is guarded
 * by a mutex.
 */
#include "wizard/wizard.h"

#include "commands/cmd_batch.h"
#include "commands/cmd_exec.h"
#include "host/services/output_services.h"
#include "integration/wwhiz/wwhiz_info.h"
#include "platform/path_style.h"
#include "platform/prompts/prompts.h"
#include "settings/settings.h"
#include "wizard/wizard_texts.h"
#include "wizard/wizard_toolbar.h"
#include "workingcopy/file_info.h"
#include "workingcopy/files_tool.h"
#include "wwhiz_interface.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace orvix::wizard {

namespace {
constexpr std::string_view kProgressCaption = "Progress";

// The two folders belong together and change under one lock: the chosen folder is offered again
// only while the workspace folder is still the one stored beside it.
struct StartFolder {
    std::mutex mutex;
    std::string folder;
    std::string workspaceFolder; // the workspace folder in effect when it was chosen
};
// A function-local static is created on first use, safely across threads, and lives on after each
// CWizard, so the next dialog finds the folder again.
StartFolder& RememberedFolder() {
    static StartFolder folder;
    return folder;
}

void ReportFailure(std::string_view text) {
    OutputServices::OutputLine(std::string(text), true);
    OutputServices::SetStatusText(std::string(text));
}

// The project file's name: the part of its path after the last separator.
std::string ProjectFileName(const std::string& path) {
    // A path without a separator is returned whole, and one that ends in a separator gives an
    // empty name.
    const std::size_t cut = path.rfind(platform::PathSeparator());
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Searches depth first: a node, then its whole subtree, then its next sibling. The siblings of the
// starting node are searched too, and a null start gives null.
const wwhiz::XmlNode* FindFirstElement(const wwhiz::XmlNode* node, std::string_view name) {
    for (; node; node = node->GetNextSibling()) {
        if (node->GetName() == name)
            return node;
        if (const wwhiz::XmlNode* found = FindFirstElement(node->GetFirstChild(), name))
            return found;
    }
    return nullptr;
}

// An empty first path matches nothing, so an entry without a path is not taken for the current
// file.
bool SamePath(const std::string& a, const std::string& b) {
    return !a.empty() && platform::CompareFileNames(a, b) == 0;
}
} // namespace

// Either pointer may be null. Without a workspace the list stays empty, and without an executor a
// command ends in a failure message instead of a queued run.
CWizard::CWizard(wwhiz::WWhizInterface* workspace, CCmdExec* executor, Hooks hooks)
    : workspace_(workspace), executor_(executor), hooks_(std::move(hooks)) {
    // The fixed entries only: the projects come with the first load, which reads the
    // workspace anyway; reading it here too would scan it twice per open.
    scopeEntries = {std::string(kScopeActiveProject), std::string(kScopeWorkspace),
                    std::string(kScopeResource)};
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later change.
std::string CWizard::RememberedStartFolder() {
    StartFolder& f = RememberedFolder();
    std::lock_guard lock(f.mutex);
    return f.folder;
}

void CWizard::SetRememberedStartFolder(std::string folder, std::string workspaceFolder) {
    StartFolder& f = RememberedFolder();
    std::lock_guard lock(f.mutex);
    f.folder = std::move(folder);
    f.workspaceFolder = std::move(workspaceFolder);
}

std::string CWizard::WorkspaceFolder() {
    if (!workspace_)
        return {};
    // Cuts the last part off a path. "/work/app.sln" gives "/work"; "/app.sln" has its separator
    // at 0 and gives "/" rather than an empty string.
    const auto folderOf = [](const std::string& path) {
        const std::size_t cut = path.rfind(platform::PathSeparator());
        if (cut == std::string::npos)
            return std::string();
        return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
    };
    const std::string& name = workspace_->GetWorkspaceName();
    if (!name.empty()) {
        std::error_code error;
        // The workspace name may be a folder itself, and is then used as it is. The error_code
        // form returns false instead of throwing when the path cannot be examined, and the name is
        // then treated as a file's.
        return std::filesystem::is_directory(name, error) ? name : folderOf(name);
    }
    // With no workspace open, the folder of the file being edited stands in; with no such file
    // either, the result is empty.
    std::string current;
    workspace_->GetCurrentFilename(current);
    return current.empty() ? std::string() : folderOf(current);
}

std::string CWizard::OfferedStartFolder() {
    // Worked out before the lock is taken, so the mutex is not held during file system and
    // workspace calls.
    const std::string base = WorkspaceFolder();
    StartFolder& f = RememberedFolder();
    std::lock_guard lock(f.mutex);
    // A folder chosen under /work/a is offered while /work/a is the workspace folder. Once /work/b
    // is open, /work/b is offered instead.
    if (!f.folder.empty() && f.workspaceFolder == base)
        return f.folder;
    return base;
}

void CWizard::LoadSettings() {
    state.scopeIndex = settings::WizardDlgScope < 0 ? 0 : settings::WizardDlgScope;
    state.command = settings::WizardDlgCommand;
    state.history = settings::MRUWizardDlgCommand;
    state.scopeText = settings::WizardDlgStrScope;
    state.dontClose = settings::WizardDlgDontClose != 0;
    state.cvsguiProtocol = settings::CVSUseCvsguiProtocol != 0;
    // The one check box has two sources: CVSShowTTY with the protocol, WizardDlgInteractive
    // without it. SaveSettings writes back only the second.
    state.interactive =
        (state.cvsguiProtocol ? settings::CVSShowTTY : settings::WizardDlgInteractive) != 0;
}

void CWizard::SaveSettings() {
    // In the resource scope nothing is stored, neither the scope nor the command and its history,
    // so the next dialog starts from what an earlier scope saved.
    if (state.scopeIndex == kScopeResourceIndex)
        return;
    settings::WizardDlgScope = state.scopeIndex;
    settings::WizardDlgCommand = state.command;
    settings::MRUWizardDlgCommand = state.history;
    settings::WizardDlgDontClose = state.dontClose ? 1 : 0;
    settings::WizardDlgStrScope = state.scopeText;
    // With the protocol the box shows CVSShowTTY, which is not the Wizard's to store.
    if (!settings::CVSUseCvsguiProtocol)
        settings::WizardDlgInteractive = state.interactive ? 1 : 0;
}

// The three fixed entries keep the indexes 0 to 2, so projects start at 3, which VisitsProject
// relies on. Inactive projects are left out. The list must be rebuilt after RefreshFileList to
// match the projects now loaded.
void CWizard::FillScopeEntries() {
    scopeEntries = {std::string(kScopeActiveProject), std::string(kScopeWorkspace),
                    std::string(kScopeResource)};
    if (!workspace_)
        return;
    const wwhiz::WWhizProjectList& projects = workspace_->GetProjectList();
    for (int i = 0; i < projects.GetCount(); ++i)
        if (const wwhiz::WWhizProject* p = projects.Get(i); p && p->IsActive())
            scopeEntries.push_back(ProjectFileName(p->GetName()));
}

// Ignores case and returns the first match, or -1. Two projects with the same file name therefore
// resolve to the first entry, while VisitsProject accepts both of them.
int CWizard::FindScopeEntry(std::string_view text) const {
    for (std::size_t i = 0; i < scopeEntries.size(); ++i)
        if (platform::CompareNoCase(scopeEntries[i], text) == 0)
            return static_cast<int>(i);
    return -1;
}

CFileStatus CWizard::ReadStatus(const std::string& path) {
    // A supplied hook replaces the normal lookup completely, batch included.
    if (hooks_.fileStatus)
        return hooks_.fileStatus(path);
    return statusBatch_ ? CvsFileInfo().GetFileStatus(path, *statusBatch_)
                        : CvsFileInfo().GetFileStatus(path);
}

// Only the outermost scope creates the batch. A nested one finds it present, notes that it did not
// open it, and so leaves it in place on destruction for the outer loop to go on using.
CWizard::StatusBatchScope::StatusBatchScope(CWizard& wizard)
    : wizard_(wizard), opened_(!wizard.statusBatch_) {
    if (opened_)
        wizard_.statusBatch_ = std::make_unique<CEntriesBatch>(CvsFileInfo());
}

CWizard::StatusBatchScope::~StatusBatchScope() {
    if (opened_)
        wizard_.statusBatch_.reset();
}

// Returns the new row, or -1 when the file is unknown to cvs and ignored. Files with another
// status get a row even if an ignore pattern would match them.
int CWizard::AddFileRow(const std::string& path, const std::string& remark) {
    CFileStatus status = ReadStatus(path);
    if ((status.flags & CVSFILE_UNKNOWN) != 0) {
        // Built at the first unknown file and then reused for the rest of the load, so a load that
        // meets no unknown file never builds it.
        if (!ignore_)
            ignore_.emplace(workingcopy::ClientCvsIgnore());
        if (ignore_->IsIgnored(path))
            return -1;
    }
    const int row = list.AddRow(-1, path, remark);
    list.UpdateRow(row, std::move(status));
    return row;
}

// Loads the current scope again and returns the row to scroll to, or -1. The batch lasts for the
// whole load, so the status reads of all its files share it.
int CWizard::Reload(IWizardView& view) {
    const StatusBatchScope batch(*this);
    ignore_.reset(); // a .cvsignore edited since the last load counts
    int scrollRow = -1;
    if (state.scopeIndex == kScopeResourceIndex) {
        LoadResourceScope(view);
        list.Sort();
        // Asked for after sorting, because sorting changes the row numbers.
        scrollRow = list.FirstSelected();
    } else {
        // The returned row number is valid only before the sort, so it serves just to tell whether
        // the current file was found; FindCurrentFile then looks up the marked row's new place.
        const bool found = LoadProjectScope(view) >= 0;
        list.Sort();
        if (found)
            scrollRow = list.FindCurrentFile();
    }
    // The text outranks the index, since projects may have come or gone. If the chosen project
    // stood at 4 and one before it was unloaded, the index becomes 3. Unknown text keeps an index
    // that is still in range.
    if (const int entry = FindScopeEntry(state.scopeText); entry >= 0)
        state.scopeIndex = entry;
    else if (state.scopeIndex < 0 || state.scopeIndex >= static_cast<int>(scopeEntries.size()))
        state.scopeIndex = 0;
    return scrollRow;
}

// Sets the text along with the index, because the load finds its scope by text and would otherwise
// return to the old one. An index out of range selects entry 0.
int CWizard::ChangeScope(int index, IWizardView& view) {
    if (index < 0 || index >= static_cast<int>(scopeEntries.size()))
        index = 0;
    state.scopeIndex = index;
    state.scopeText = scopeEntries[static_cast<std::size_t>(index)];
    return Reload(view);
}

bool CWizard::VisitsProject(const wwhiz::WWhizProject& project) const {
    if (!project.IsActive())
        return false;
    // From 3 upwards the scope is a single project, compared by file name with the scope text. A
    // lower index lets each active project through.
    if (state.scopeIndex >= 3)
        return platform::CompareNoCase(ProjectFileName(project.GetName()), state.scopeText) == 0;
    return true;
}

// Counts one step for each file and one for each project itself, as LoadProject and WalkFiles
// report them: projects with 10 and 5 files give 11 + 6 = 17. The caller must have checked that
// workspace_ is not null.
int CWizard::ProgressTotal() const {
    if (state.scopeIndex == 0) {
        const wwhiz::WWhizProject* active = workspace_->GetCurrentProject();
        return active ? active->GetFileList().GetCount() + 1 : 0;
    }
    int total = 0;
    const wwhiz::WWhizProjectList& projects = workspace_->GetProjectList();
    for (int i = 0; i < projects.GetCount(); ++i)
        if (const wwhiz::WWhizProject* p = projects.Get(i); p && VisitsProject(*p))
            total += p->GetFileList().GetCount() + 1;
    return total;
}

// Returns the current file's row before sorting, or -1 if it was not listed. The old rows go
// first, so a missing workspace leaves an empty list rather than a stale one.
int CWizard::LoadProjectScope(IWizardView& view) {
    list.RemoveAll();
    if (!workspace_) {
        ShowWWhizInterfaceInfo();
        return -1;
    }
    // Must precede the calls below, so that the entries, the project list and the step total all
    // describe the same, current workspace.
    workspace_->RefreshFileList();
    FillScopeEntries();
    std::string current;
    workspace_->GetCurrentFilename(current);
    const wwhiz::WWhizProjectList& projects = workspace_->GetProjectList();
    if (projects.GetCount() == 0)
        return -1;

    // The saved text may name a project that is not in this workspace. The scope then falls back
    // to the active project, and the text is cleared so that the old name is not looked up again.
    if (const int entry = FindScopeEntry(state.scopeText); entry >= 0) {
        state.scopeIndex = entry;
    } else {
        state.scopeIndex = 0;
        state.scopeText.clear();
    }
    IWizardProgress& progress = view.Progress();
    // The total is at least 1, so that an empty scope does not open a progress range of zero.
    progress.Open(kProgressCaption, std::max(ProgressTotal(), 1));

    int currentRow = -1;
    if (state.scopeIndex == 0) {
        if (const wwhiz::WWhizProject* active = workspace_->GetCurrentProject();
            active && active->IsActive())
            LoadProject(*active, current, currentRow, view);
    } else {
        // A false result from LoadProject means the user cancelled, so the remaining projects are
        // skipped. The code after the loop still closes the progress and marks the current file if
        // it was reached.
        for (int i = 0; i < projects.GetCount(); ++i) {
            const wwhiz::WWhizProject* p = projects.Get(i);
            if (p && VisitsProject(*p) && !LoadProject(*p, current, currentRow, view))
                break;
        }
    }
    progress.Close();
    if (currentRow >= 0) {
        list.SetSelected(currentRow, true);
        // The mark stays with the row through the sort that follows in Reload, which the row
        // number does not.
        list.MarkCurrentFile(currentRow);
    }
    return currentRow;
}

// Adds the project's own row and then its files. False means cancelled; a project without a file
// tree returns true, so the loop goes on to the next one.
bool CWizard::LoadProject(const wwhiz::WWhizProject& project, const std::string& current,
                          int& currentRow, IWizardView& view) {
    const std::string& path = project.GetName();
    const std::size_t cut = path.rfind(platform::PathSeparator());
    // Keeps the trailing separator: "/work/app/app.dsp" gives "/work/app/", the base for the
    // relative paths in the tree.
    const std::string directory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    if (!view.Progress().Step(path))
        return false;
    // A folder workspace's projects are folders, not project files: they get no row.
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        // When one file is both project and workspace, its row gets the workspace remark.
        const bool isWorkspace = SamePath(path, workspace_->GetWorkspaceName());
        AddFileRow(path, std::string(isWorkspace ? kRemarkWorkspace : kRemarkProject));
    }
    const wwhiz::XmlNode* files = FindFirstElement(project.GetXmlRoot(), "Files");
    if (!files)
        return true;
    return WalkFiles(*files, directory, std::string(), current, currentRow, view);
}

// Recurses through nested filters and returns false as soon as the user cancels, which unwinds all
// levels. A file's remark is the name of its innermost filter: a file in "Net" inside "Source"
// shows "Net". Elements of other kinds are passed over with their children.
bool CWizard::WalkFiles(const wwhiz::XmlNode& parent, const std::string& directory,
                        const std::string& filter, const std::string& current, int& currentRow,
                        IWizardView& view) {
    IWizardProgress& progress = view.Progress();
    for (const wwhiz::XmlNode* node = parent.GetFirstChild(); node;
         node = node->GetNextSibling()) {
        if (node->GetName() == "File") {
            const std::string* relative = node->FindAttribute("RelativePath");
            if (!relative)
                continue;
            std::string path = *relative;
            workspace_->ResolveFilename(directory, path);
            if (path.empty())
                continue;
            const int row = AddFileRow(path, filter);
            // The first match wins when a file appears in several places. An ignored file has row
            // -1, which leaves currentRow unset and lets a later match fill it.
            if (currentRow < 0 && SamePath(path, current))
                currentRow = row;
            if (!progress.Step(path))
                return false;
        } else if (node->GetName() == "Filter") {
            // A filter is not a progress step, so cancelling is checked here separately; otherwise
            // a run of empty filters would not react to it.
            if (progress.TakeCancel())
                return false;
            const std::string* name = node->FindAttribute("Name");
            if (!WalkFiles(*node, directory, name ? *name : std::string("Unknown"), current,
                           currentRow, view))
                return false;
        }
    }
    return true;
}

// Lists the resource files among all active files. Each non-null file counts as a step, resource
// or not, because the total was set from the full file count.
void CWizard::LoadResourceScope(IWizardView& view) {
    list.RemoveAll();
    if (!workspace_) {
        ShowWWhizInterfaceInfo();
        return;
    }
    workspace_->RefreshFileList();
    FillScopeEntries();
    const wwhiz::WWhizFileList& files = workspace_->GetActiveFileList();
    IWizardProgress& progress = view.Progress();
    progress.Open(kProgressCaption, std::max(files.GetCount(), 1));
    bool cancelled = false;
    for (int i = 0; i < files.GetCount(); ++i) {
        const wwhiz::WWhizFile* file = files.Get(i);
        if (!file)
            continue;
        const std::string& path = file->GetFullName();
        if (!progress.Step(path)) {
            cancelled = true;
            break;
        }
        if (CFilesTool::IsResourceFile(path))
            AddFileRow(path, std::string(kRemarkResource));
    }
    progress.Close();
    // Selects the read-only files after a complete load only. After a cancel nothing is selected,
    // so a command cannot quietly act on part of the files.
    if (!cancelled)
        list.SelectReadOnly();
}

// Updates the existing rows in place, keeping their order and remarks. On cancel the rows not yet
// reached keep their previous status.
void CWizard::RefreshStatus(IWizardView& view) {
    const StatusBatchScope batch(*this);
    IWizardProgress& progress = view.Progress();
    progress.Open(kProgressCaption, std::max(list.GetRowCount(), 1));
    // Cleared before the rows get their new status, so that counts from the old status are not
    // carried over.
    list.ResetCounters();
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const std::string path = list.GetRowPath(row);
        if (!progress.Step(path))
            break;
        list.UpdateRow(row, ReadStatus(path));
    }
    progress.Close();
}

// A missing executor and a negative queue result are reported the same way. The caller carries on,
// so one failed entry does not hold back the others of a batch.
void CWizard::QueueOrReport(const std::string& targets, const std::string& command) {
    if (!executor_ || executor_->QueueCvsCommand(targets, command) < 0)
        ReportFailure(kCouldNotAddText);
}

// Ends a command that was accepted: saves the settings, then starts what was queued, so queueing
// must be complete before this call. Close is returned only if the command allows it and "Don't
// close" is unchecked.
WizardOutcome CWizard::Finish(bool mayClose) {
    const bool close = mayClose && !state.dontClose;
    SaveSettings();
    if (executor_)
        executor_->StartQueued(state.interactive ? 1 : 0);
    return close ? WizardOutcome::Close : WizardOutcome::Stay;
}

// Runs the typed command on the selected files, or on a folder the user confirms when none is
// selected. An empty command or a cancelled dialog stays open and neither saves nor queues
// anything.
WizardOutcome CWizard::Run(IWizardView& view) {
    const std::string command = PrepareRunCommand(state.command);
    if (command.empty())
        return WizardOutcome::Stay;
    const std::vector<std::string> paths = list.SelectedPaths();
    std::string targets;
    if (paths.empty()) {
        CCmdNoSel dialog;
        dialog.m_command = command + ".";
        dialog.m_startDir = OfferedStartFolder();
        if (!view.ShowNoSelection(dialog))
            return WizardOutcome::Stay;
        const std::string folder = NormalizeStartFolder(dialog.m_startDir);
        // Stored with the current workspace folder, which OfferedStartFolder compares before it
        // offers this folder again.
        SetRememberedStartFolder(folder, WorkspaceFolder());
        targets = StartFolderTarget(folder);
    } else {
        targets = QuotedSelection(paths);
    }
    QueueOrReport(targets, command);
    return Finish(true);
}

// True means the diff may go ahead. An empty selection gets a warning and false; a selection for
// which DiffNeedsConfirmation holds goes ahead only on Yes.
bool CWizard::DiffLimitCheck() const {
    const int selected = list.SelectedCount();
    if (selected == 0) {
        platform::MessageBox(std::string(kNoSelectionText), platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning);
        return false;
    }
    const int limit = settings::OrvixWizardDiffWarningLimit;
    if (!DiffNeedsConfirmation(selected, limit))
        return true;
    return platform::MessageBox(DiffLimitQuestion(limit), platform::MessageButtons::YesNo,
                                platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
}

// Returns -1 for a kind without a builder, otherwise the builder's own result, which
// RunBuiltCommand reads as negative, zero or positive.
int CWizard::BuildCommand(CommandKind kind, CCmdBatch& batch,
                          const std::vector<std::string>& files) {
    if (!HasBuilder(kind))
        return -1;
    // The Commit dialog's own offline diff runs as the executor's would.
    if (executor_)
        batch.SetOfflineDiff([this](const std::string& file) {
            executor_->Execute(CommandKind::OfflineDiff, file, state.interactive ? 1 : 0);
        });
    // The namespace is needed because this member function hides the free function of the same
    // name.
    return orvix::BuildCommand(batch, kind, files);
}

// Checks a diff's limits, builds the batch, queues it and finishes. Each early return leaves the
// settings unsaved and the queue unstarted.
WizardOutcome CWizard::RunBuiltCommand(CommandKind kind, bool mayClose) {
    const std::vector<std::string> paths = list.SelectedPaths();
    const bool isDiff = kind == CommandKind::Diff || kind == CommandKind::OfflineDiff;
    if (isDiff && !DiffLimitCheck())
        return WizardOutcome::Stay;
    CCmdBatch batch;
    const int built = BuildCommand(kind, batch, paths);
    // A negative result means the command cannot be built, and the message names it by its
    // button's tooltip. A kind without a button falls back to "Offline Diff".
    if (built < 0) {
        const WizardButton* button = nullptr;
        for (const WizardButton& b : WizardButtons())
            if (b.kind == kind)
                button = &b;
        const std::string name = button ? ButtonToolTip(*button) : std::string("Offline Diff");
        ReportFailure("The Wizard's " + name +
                      " command is not available in this build; nothing was run.");
        return WizardOutcome::Stay;
    }
    // Zero means there is nothing to run, which is not an error, so no message appears.
    if (built == 0)
        return WizardOutcome::Stay;
    // The first command goes into the state, from where the view copies it into the command box.
    // Each batch entry is queued with its own targets, so one button can lead to several cvs
    // commands.
    if (batch.GetCount() > 0) {
        state.command = batch.GetAt(0).GetCommand();
        for (std::size_t i = 0; i < batch.GetCount(); ++i)
            QueueOrReport(batch.GetAt(i).GetTargets(), batch.GetAt(i).GetCommand());
    }
    return Finish(mayClose);
}

WizardOutcome CWizard::RunToolbarCommand(int commandId, IWizardView&) {
    const WizardButton* button = FindWizardButton(commandId);
    // Checked against the selection as it is now, so a call that does not come through an enabled
    // button is held to the same rule.
    if (!button || !IsButtonEnabled(*button, list.SelectedFlags()))
        return WizardOutcome::Stay;
    // Unedit may ask whether to revert; without the protocol only a console can answer.
    const bool interactiveUnedit =
        button->kind == CommandKind::Unedit && !settings::CVSUseCvsguiProtocol;
    const int remembered = state.interactive ? 1 : 0;
    if (interactiveUnedit)
        state.interactive = true;
    const WizardOutcome outcome = RunBuiltCommand(button->kind, true);
    // Finish has just stored the forced value, so the user's own choice is put back: with the box
    // unchecked, remembered is 0, the save writes 1 and this line writes 0 again. The state itself
    // stays true, and the view shows the box checked.
    if (interactiveUnedit)
        settings::WizardDlgInteractive = remembered;
    return outcome;
}

// Never closes the dialog, whatever "Don't close" says, so further files can be compared from the
// same list.
WizardOutcome CWizard::OfflineDiff(IWizardView&) {
    RunBuiltCommand(CommandKind::OfflineDiff, false);
    return WizardOutcome::Stay;
}

void CWizard::Open(int menuCommand) {
    const std::vector<std::string> paths = list.SelectedPaths();
    if (paths.empty()) {
        platform::MessageBox(std::string(kNoSelectionText), platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning);
        return;
    }
    if (menuCommand == ID_WIZARD_OPEN_WINCVS) {
        // The launch may save all documents first: for the first file only.
        bool first = true;
        for (const std::string& path : paths) {
            if (executor_)
                static_cast<void>(executor_->RunWinCvs(path, first));
            first = false;
        }
        return;
    }
    // Without the hook there is nothing to open files with, and the call ends silently.
    if (!hooks_.openFile)
        return;
    // Each file on its own: one the IDE cannot open does not stop the others.
    for (const std::string& path : paths)
        hooks_.openFile(path);
}

// Gives the view one snapshot to poll; without an executor it is a default WizardRun. The active
// flag is read before the output, so a run reported as ended comes with output taken after its
// end.
WizardRun CWizard::RunProgress() {
    WizardRun run;
    if (!executor_)
        return run;
    run.active = executor_->RunActive();
    RunOutput output = executor_->RecentRunOutput();
    run.version = output.version;
    run.output = std::move(output.text);
    return run;
}

void CWizard::StopRun() {
    if (executor_)
        executor_->StopRun();
}

// The model lives on this stack frame and the view holds a reference to it, so ShowDialog must not
// return while the dialog is still in use.
void OpenWizard(wwhiz::WWhizInterface* workspace, CCmdExec* executor, CWizard::Hooks hooks) {
    CWizard wizard(workspace, executor, std::move(hooks));
    static_cast<void>(platform::ShowDialog(wizard));
}

} // namespace orvix::wizard
