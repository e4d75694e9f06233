#include "host/process_objects.h"

#include "commands/annotate_command.h"
#include "commands/checkout_command.h"
#include "commands/cmd_exec.h"
#include "commands/cmd_targets.h"
#include "commands/current_file.h"
#include "commands/cvs_glue_runner.h"
#include "commands/diff_copies.h"
#include "commands/edit_on_typing.h"
#include "commands/file_commands.h"
#include "commands/target_commands.h"
#include "commands/wincvs_commands.h"
#include "engine/cvs_glue.h"
#include "host/command_table.h"
#include "host/connect.h"
#include "host/orvix_app.h"
#include "host/row_actions.h"
#include "host/services/output_services.h"
#include "integration/aic_integration_model.h"
#include "integration/integration_manager.h"
#include "integration/wwhiz/wwhiz_loader.h"
#include "platform/com/bstr.h"
#include "platform/command_line.h"
#include "platform/dialog_host.h"
#include "platform/ide/automation.h"
#include "settings/settings.h"
#include "wizard/wizard.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace orvix {

namespace {
constexpr int kExitCommandFailed = 1;
constexpr const char* kAskpassHelperName = "orvix-askpass";

struct ProcessObjects {
    ~ProcessObjects() { FinishStaleCopies(); }
    void FinishStaleCopies() {
        if (staleCopies.joinable())
            staleCopies.join();
    }
    wwhiz::WWhizInterface* workspace = nullptr;
    std::thread staleCopies; // removes the diff copies of earlier connections
    std::unique_ptr<CCvsGlue> runner;
    std::unique_ptr<CvsGlueRunner> runnerView;
    std::unique_ptr<CCmdExec> executor;
    // The folder of a check out, opened once its run has ended.
    std::string checkedOutFolder;
    // The files of an annotation, handed to the IDE once its runs have ended.
    std::optional<AnnotateViewRun> annotation;
    int lastExitCode = 0;           // of the last runner, once it is gone
    bool lastCommandFailed = false; // of the last executor, once it is gone
};

ProcessObjects& Objects() {
    static ProcessObjects objects;
    return objects;
}

// The helper installed beside the module, when it is there.
std::string AskpassHelper() {
    const std::string module = COrvixApp::Instance().ModulePath();
    const std::size_t slash = module.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string helper = module.substr(0, slash) + "/" + kAskpassHelperName;
    // A helper that is missing or not executable gives an empty string, the same result as a
    // module path without a folder.
    return ::access(helper.c_str(), X_OK) == 0 ? helper : std::string();
}

// Opens a file in the IDE as ItemOperations.OpenFile does; the result is not checked.
void OpenInIde(CCommands& commands, const std::string& path) {
    ide::IDTE2* application = commands.application();
    if (!application)
        return;
    com::ComPtr<ide::IItemOperations> operations;
    if (application->get_ItemOperations(operations.Receive()) != com::S_OK || !operations)
        return;
    com::ComPtr<ide::IWindow> window;
    // The two Bstr temporaries live until the end of the whole call expression, so the pointers
    // taken from them stay valid while OpenFile runs.
    static_cast<void>(operations->OpenFile(com::Bstr(path).get(),
                                           com::Bstr(ide::kViewKindAny).get(), window.Receive()));
}

void RunWinCvs(CCommands& commands, WinCvsRow which) {
    if (CCmdExec* exec = Objects().executor.get())
        RunWinCvsRow(*exec, which, commands.GetCurrentFile());
}
} // namespace

void RunKindAction(CCommands& commands, const CommandRow& row) {
    // A row without a kind is ignored, just as a missing connection is.
    if (CCmdExec* exec = Objects().executor.get(); exec && row.kind)
        RunFileCommand(*exec, *row.kind, commands.GetCurrentFile());
}

void CheckoutAction(CCommands&, const CommandRow&) {
    if (CCmdExec* exec = Objects().executor.get())
        Objects().checkedOutFolder = RunCheckout(*exec);
}

void AnnotateAction(CCommands& commands, const CommandRow&) {
    ProcessObjects& o = Objects();
    CCmdExec* exec = o.executor.get();
    if (!exec)
        return;
    const std::string file = commands.GetCurrentFile();
    const std::string& arguments = commands.ExecArguments();
    if (!arguments.empty()) {
        // From the annotation view: "diff OLDER NEWER".
        const std::vector<std::string> words = platform::SplitCommandLine(arguments);
        if (words.size() == 3 && words[0] == "diff")
            static_cast<void>(
                RunRevisionDiff(*exec, file, words[1], words[2], settings::CVSShowTTY));
        return;
    }
    if (!NamesNoTarget(file) &&
        OutputServices::ExecuteIdeCommand(kAnnotateViewCommand, std::string_view())) {
        if (o.annotation)
            RemoveAnnotateFiles(*o.annotation);
        o.annotation = RunAnnotateForView(*exec, file, settings::CVSShowTTY);
        return;
    }
    exec->Execute(CommandKind::Annotate, file, settings::CVSShowTTY);
}

void FinishAfterRun() {
    ProcessObjects& o = Objects();
    if ((o.checkedOutFolder.empty() && !o.annotation) || (o.runner && o.runner->IsActive()))
        return;
    const bool succeeded = LastRunExitCode() == 0;
    if (!o.checkedOutFolder.empty()) {
        const std::string folder = std::move(o.checkedOutFolder);
        o.checkedOutFolder.clear();
        std::error_code ec;
        if (succeeded && std::filesystem::is_directory(folder, ec))
            static_cast<void>(OutputServices::ExecuteIdeCommand(kOpenFolderCommand, folder));
    }
    if (o.annotation) {
        const AnnotateViewRun run = std::move(*o.annotation);
        o.annotation.reset();
        if (succeeded)
            static_cast<void>(OutputServices::ExecuteIdeCommand(
                kAnnotateViewCommand,
                run.file + "\n" + run.revision + "\n" + run.annotation + "\n" + run.log));
        RemoveAnnotateFiles(run);
    }
}

bool RunTargetCommand(std::string_view name, const std::vector<std::string>& paths) {
    const TargetCommand* command = FindTargetCommand(name);
    if (!command)
        return false;
    if (CCmdExec* exec = Objects().executor.get())
        exec->ExecuteOnTargets(command->kind, paths, settings::CVSShowTTY);
    return true;
}

int EditBeforeTyping(const std::string& path) {
    CCmdExec* exec = Objects().executor.get();
    if (!exec)
        return 0;
    switch (OfferEditBeforeTyping(*exec, path)) {
    case EditOffer::NotOffered:
        return 0;
    case EditOffer::Declined:
        return 1;
    case EditOffer::Started:
        return 2;
    }
    return 0;
}

void OpenWizardAction(CCommands& commands, const CommandRow&) {
    wizard::CWizard::Hooks hooks;
    // The hook holds the commands object by reference, so that object must outlive each use of the
    // hook.
    hooks.openFile = [&commands](const std::string& path) { OpenInIde(commands, path); };
    wizard::OpenWizard(Objects().workspace, Objects().executor.get(), std::move(hooks));
}

void RunWinCvsAction(CCommands& commands, const CommandRow&) {
    RunWinCvs(commands, WinCvsRow::RunWinCvs);
}

void WinCvsSessionsManagerAction(CCommands& commands, const CommandRow&) {
    RunWinCvs(commands, WinCvsRow::SessionsManager);
}

void WinCvsSessionsDumpAction(CCommands& commands, const CommandRow&) {
    RunWinCvs(commands, WinCvsRow::SessionsDump);
}

void RunWinCvsNoFileAction(CCommands& commands, const CommandRow&) {
    RunWinCvs(commands, WinCvsRow::RunWinCvsNoFile);
}

void ShowOptionsAction(CCommands& commands, const CommandRow&) {
    CCmdExec* exec = Objects().executor.get();
    if (!exec)
        return;
    settings::options::COptionsSheet::Services services;
    services.makeToolbar = [&commands](std::string& message) {
        return commands.RecreateToolbar(message);
    };
    services.openAic = [] {
        AicIntegrationModel aic;
        platform::ShowDialog(aic);
    };
    services.saveSettings = [] { return settings::SaveSettings(); };
    exec->ShowOptions(std::move(services));
}

void LoadAddInSettings(const std::string& applicationName) {
    settings::SetApplicationName(applicationName);
    settings::LoadSettings();
}

bool SaveAddInSettings(std::string& error) {
    return settings::SaveSettings(error);
}

std::string IntegrationDisplayText() {
    return IntegrationManager().GetDisplayText();
}

void DisconnectIntegration() {
    IntegrationManager().Disconnect();
}

void CreateAddInObjects(CCommands&, ide::IWorkspaceSource* workspace) {
    ProcessObjects& o = Objects();
    o.workspace =
        workspace ? LoadWWhizInterface(COrvixApp::Instance().ModulePath(), workspace) : nullptr;
    o.lastExitCode = 0;
    o.lastCommandFailed = false;
    o.checkedOutFolder.clear();
    // The diff copies of earlier connections that no program shows any more, on a thread of
    // their own: listing the temporary folder holds up neither the connection nor a run.
    o.FinishStaleCopies();
    try {
        o.staleCopies =
            std::thread([root = DiffCopies::TempRoot(), keep = SessionDiffCopies().Folder()] {
                DiffCopies::RemoveStale(root, keep);
            });
    } catch (const std::system_error&) {
        DiffCopies::RemoveStale();
    }
    o.runner = std::make_unique<CCvsGlue>();
    o.runner->SetAskpassHelper(AskpassHelper());
    o.runnerView = std::make_unique<CvsGlueRunner>(*o.runner);
    CCmdExec::Hooks hooks;
    hooks.currentFile = [] { return WorkspaceCurrentFile(); };
    o.executor = std::make_unique<CCmdExec>(*o.runnerView, std::move(hooks));
}

void DestroyAddInObjects() {
    ProcessObjects& o = Objects();
    // The graphical clients the add-in started are asked to close first.
    if (o.executor && settings::WinCvsCloseOnExit)
        o.executor->ProcessManager().CloseAllSessions();
    if (o.executor) {
        if (o.executor->CheckBusy(true)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            o.executor->Execute(CommandKind::Stop, std::string(), settings::CVSShowTTY);
        }
        o.lastCommandFailed = o.executor->LastCommandFailed();
        o.executor.reset();
    }
    if (o.annotation) {
        RemoveAnnotateFiles(*o.annotation);
        o.annotation.reset();
    }
    o.checkedOutFolder.clear();
    o.runnerView.reset();
    if (o.runner)
        o.lastExitCode = o.runner->LastExitCode();
    o.runner.reset();
    o.FinishStaleCopies();
    // This connection's diff copies go unless a diff program still shows them.
    SessionDiffCopies().Release();
}

bool UnloadWorkspaceModule() {
    // Cleared before the unload, so that nothing here can pick up an interface whose module is
    // gone.
    Objects().workspace = nullptr;
    return UnloadWWhizInterface();
}

std::string WorkspaceCurrentFile() {
    return GetCurrentFile(Objects().workspace);
}

bool WaitForRunEnd(std::chrono::milliseconds limit) {
    // The wait keeps a raw pointer, so the runner must not be destroyed until this returns.
    CCvsGlue* runner = Objects().runner.get();
    if (!runner)
        return true;
    // IsActive also counts a client that outlives its queue.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (runner->IsActive()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // Waits in slices of at most 50 ms: a limit of 120 ms gives about 50, 50 and 20 while the
        // run goes on. The template argument is needed because the two durations have different
        // types. A rest below one millisecond is cut to 0, and the loop then repeats until the
        // deadline passes.
        const auto slice = std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::milliseconds(50));
        // Idle, but a client that outlived its queue is still alive: look again shortly.
        if (runner->WaitUntilIdle(std::chrono::duration_cast<std::chrono::milliseconds>(slice)) &&
            runner->IsActive())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int LastRunExitCode() {
    ProcessObjects& o = Objects();
    // The failure flag wins over the runner's code: if the last command failed, the result is 1
    // even when the runner still holds 0 from an earlier run.
    if (o.executor ? o.executor->LastCommandFailed() : o.lastCommandFailed)
        return kExitCommandFailed;
    return o.runner ? o.runner->LastExitCode() : o.lastExitCode;
}

} // namespace orvix
