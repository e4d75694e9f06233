// CCmdExec carries out the add-in's CVS commands: it saves the documents, describes the
// current file, refuses while a run is going, lets the kind's builder compose the
// invocations, queues one runner entry per folder of their targets and starts the runner.
// Everything here runs on the IDE's user-interface thread; the runs happen on the runner's.
#pragma once

#include "base/command_kind.h"
#include "commands/cvs_runner.h"
#include "settings/options/options_sheet.h"
#include "wincvs/process_manager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvix {

class CCmdBatch;

class CCmdExec {
public:
    struct Hooks {
        // The file current in the IDE (CCommands::GetCurrentFile); empty when none.
        std::function<std::string()> currentFile;
        // Describes that file on the status bar before a run; ShowActiveDocumentStatus when
        // left empty.
        std::function<void(const std::string&)> documentStatus;
    };

    CCmdExec(ICvsRunner& runner, Hooks hooks);
    CCmdExec(const CCmdExec&) = delete;
    CCmdExec& operator=(const CCmdExec&) = delete;

    // Carries out one command kind on the argument (a file or folder path). Stop stops a
    // running command and does nothing else. Kinds without a builder here do nothing.
    void Execute(CommandKind kind, const std::string& argument, int tty);

    // Carries out a kind with a builder on a list of targets instead of the current file:
    // files, and folders, each of which becomes one run in that folder without file names,
    // as cvs works through a folder. Add and AddBinary take only the unknown files among
    // the targets and below their folders. One run per folder, as Execute queues them.
    void ExecuteOnTargets(CommandKind kind, const std::vector<std::string>& targets, int tty);

    // True when a run is going; then either stops it (stopIfBusy) or puts the busy message
    // on the status bar.
    [[nodiscard]] bool CheckBusy(bool stopIfBusy);

    // Queues one runner entry per folder of the target paths with the command text (which
    // may end in "> file"); blank paths name no target. Returns the number of entries now
    // queued, 0 when a run is going, negative when the runner's queue is inconsistent.
    // loginRoot: the root that a run failing for want of a login offers to log in to; by
    // default each folder's own CVS/Root when that is a pserver root; an empty text offers
    // none.
    int QueueCvsCommand(const std::vector<std::string>& targetPaths, const std::string& command,
                        const std::optional<std::string>& loginRoot = std::nullopt);
    // The same for a targets text (quoted paths, as the Wizard's selection gives them).
    int QueueCvsCommand(const std::string& targets, const std::string& command,
                        const std::optional<std::string>& loginRoot = std::nullopt);

    // Runs one client command in a folder, on no file (a check out): queued and started as
    // a command of its own, refused while a run is going. loginRoot as for
    // QueueCvsCommand. False when nothing started.
    bool RunInFolder(const std::string& folder, const std::string& command,
                     const std::string& loginRoot, int tty);

    // Queues a batch built elsewhere (each invocation one entry per folder) and starts it,
    // as Execute does after its builder; refused while a run is going. False when nothing
    // started.
    bool RunBatch(const CCmdBatch& batch, int tty);

    // Starts the queued entries: the runner's Start, or 0 when nothing is queued.
    int StartQueued(int tty);

    // Whether a CVS run is going, its stop (without the busy message), and the latest
    // output of the runs: for the Wizard, which covers the pane and the Stop button.
    [[nodiscard]] bool RunActive() { return runner_.IsActive(); }
    void StopRun() { static_cast<void>(CheckBusy(true)); }
    [[nodiscard]] RunOutput RecentRunOutput() { return runner_.RecentOutput(); }

    // The Options sheet, modal; it opens on the page last used. OK and Apply change the
    // settings and write them to the registry (SaveSettings when services names no writer).
    // services: what the sheet reaches beyond the settings (the toolbar, the AIC dialog).
    void ShowOptions(settings::options::COptionsSheet::Services services);

    // The IDE's "FileSaveAll" command.
    void SaveAllDocuments();

    // The sessions of the graphical CVS client started from this executor.
    [[nodiscard]] CProcessManager& ProcessManager() { return processManager_; }
    // Starts the graphical CVS client on the file (empty: without a file), or brings
    // forward the one open for it; saves first when saveFirst and OrvixSaveB4RunWinCvs are
    // set. False when it could not be started. Without reuse a new client is started
    // even when one is open for the file.
    bool RunWinCvs(const std::string& file, bool saveFirst, bool reuse = true);

    // True when the last command (other than Stop) ran nothing because of an error: no
    // target, a run already going, or a queue that could not be started. A cancelled
    // dialog is not an error.
    bool LastCommandFailed() const { return lastCommandFailed_; }

private:
    // Builds, queues and starts the kind on the files (the checks are done).
    void Run(CommandKind kind, const std::vector<std::string>& files, int tty);
    std::string CurrentFile() const;
    void ShowDocumentStatus();

    ICvsRunner& runner_;
    Hooks hooks_;
    bool lastCommandFailed_ = false;
    CProcessManager processManager_;
};

} // namespace orvix
