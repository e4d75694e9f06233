// CWizard: the add-in's side of the Wizard dialog. It gathers the file list through the
// workspace module's interface, reads each file's state with the status model, keeps the
// Wizard settings, and carries out Run!, the toolbar commands and Open through the command
// executor and the argument builders. One object per opening of the dialog, used on the
// IDE's thread; the workspace interface and the executor belong to the connection and must
// outlive it.
#pragma once

#include "wizard/wizard_model.h"
#include "workingcopy/cvs_ignore.h"
#include "workingcopy/entries_info.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvix {
class CCmdExec;
class CCmdBatch;
enum class CommandKind;
namespace wwhiz {
class WWhizInterface;
class WWhizProject;
class XmlNode;
} // namespace wwhiz
} // namespace orvix

namespace orvix::wizard {

class CWizard final : public CWizardModel {
public:
    struct Hooks {
        // Opens a file in the IDE (ItemOperations.OpenFile); nothing when empty.
        std::function<void(const std::string&)> openFile;
        // Reads a file's CVS state; the add-in's status model when empty.
        std::function<CFileStatus(const std::string&)> fileStatus;
    };

    // workspace null: the workspace module is missing; every load then says so.
    CWizard(wwhiz::WWhizInterface* workspace, CCmdExec* executor, Hooks hooks);

    void LoadSettings() override;
    void SaveSettings() override;
    int Reload(IWizardView& view) override;
    int ChangeScope(int index, IWizardView& view) override;
    void RefreshStatus(IWizardView& view) override;
    WizardOutcome Run(IWizardView& view) override;
    WizardOutcome RunToolbarCommand(int commandId, IWizardView& view) override;
    WizardOutcome OfflineDiff(IWizardView& view) override;
    void Open(int menuCommand) override;
    WizardRun RunProgress() override;
    void StopRun() override;

    // The folder chosen for the last run without selection (empty before the first), kept
    // for the module's life together with the workspace folder it was chosen in.
    static std::string RememberedStartFolder();
    static void SetRememberedStartFolder(std::string folder, std::string workspaceFolder);

    // The folder a run without selection is offered to start in: the workspace's folder
    // (the solution's or project's folder, or the folder opened as the workspace), else the
    // current file's folder; the remembered folder while the same workspace is open. Never
    // the host's own current folder, which names no working copy of this workspace.
    std::string OfferedStartFolder();

private:
    int LoadProjectScope(IWizardView& view);
    void LoadResourceScope(IWizardView& view);
    // The folder of the open workspace, else of the current file; empty when neither.
    std::string WorkspaceFolder();
    void FillScopeEntries();
    [[nodiscard]] int FindScopeEntry(std::string_view text) const;
    int ProgressTotal() const;
    [[nodiscard]] bool VisitsProject(const wwhiz::WWhizProject& project) const;
    // Adds the project's rows; false when the user cancelled.
    bool LoadProject(const wwhiz::WWhizProject& project, const std::string& current,
                     int& currentRow, IWizardView& view);
    bool WalkFiles(const wwhiz::XmlNode& parent, const std::string& directory,
                   const std::string& filter, const std::string& current, int& currentRow,
                   IWizardView& view);
    // Adds the file's row; -1 without a row for a file that CVS does not know and that its
    // ignore rules leave out, as cvs's own listings do.
    int AddFileRow(const std::string& path, const std::string& remark);
    // Through the load's batch when one is open, so that each folder's Entries is checked
    // once per load.
    CFileStatus ReadStatus(const std::string& path);
    // Opens a status batch for one load or refresh; an inner scope keeps the outer batch.
    class StatusBatchScope {
    public:
        explicit StatusBatchScope(CWizard& wizard);
        ~StatusBatchScope();
        StatusBatchScope(const StatusBatchScope&) = delete;
        StatusBatchScope& operator=(const StatusBatchScope&) = delete;

    private:
        CWizard& wizard_;
        bool opened_;
    };

    bool DiffLimitCheck() const;
    // Calls the kind's builder; -1 when this build has none for it.
    int BuildCommand(CommandKind kind, CCmdBatch& batch, const std::vector<std::string>& files);
    WizardOutcome RunBuiltCommand(CommandKind kind, bool mayClose);
    void QueueOrReport(const std::string& targets, const std::string& command);
    WizardOutcome Finish(bool mayClose);

    wwhiz::WWhizInterface* workspace_;
    CCmdExec* executor_;
    Hooks hooks_;
    std::unique_ptr<CEntriesBatch> statusBatch_;
    // cvs's ignore rules, read afresh for each load.
    std::optional<workingcopy::CvsIgnore> ignore_;
};

// The Wizard command: a fresh Wizard on the connection's workspace interface and executor,
// shown modally through the dialog seam; returns when it closes.
void OpenWizard(wwhiz::WWhizInterface* workspace, CCmdExec* executor, CWizard::Hooks hooks);

} // namespace orvix::wizard
