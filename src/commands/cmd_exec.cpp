#include "commands/cmd_exec.h"

#include "commands/cmd_batch.h"
#include "commands/cmd_targets.h"
#include "engine/cmd_args.h"
#include "engine/cvs_invocation.h"
#include "engine/text_utils.h"
#include "host/services/output_services.h"
#include "platform/command_line.h"
#include "platform/dialog_host.h"
#include "platform/path_style.h"
#include "settings/settings.h"
#include "wincvs/wincvs_launcher.h"
#include "workingcopy/cvs_ignore.h"
#include "workingcopy/cvs_root.h"
#include "workingcopy/document_status.h"
#include "workingcopy/file_info.h"
#include "workingcopy/files_tool.h"
#include "workingcopy/folder_files.h"

#include <utility>

namespace orvix {

namespace {
constexpr const char* kBusyText = "CVS already running - wait or hit the Stop button...";
constexpr const char* kNoArgumentText =
    "No argument for command, please specify file or directory.";

constexpr const char* kNoUnknownFiles = "No unknown files to add.";
constexpr const char* kNothingUnderCvs = "None of these files is under CVS.";

// A folder goes to the client as the folder itself (a trailing separator), so that the
// run happens inside it and cvs works through it as it does without file names.
std::string FolderTarget(const std::string& target) {
    if (!IsFolderPath(target) || target.back() == platform::PathSeparator())
        return target;
    return target + platform::PathSeparator();
}

// The unknown files among the targets, a folder standing for the files below it; cvs's own
// copies and what its ignore rules name are left out.
std::vector<std::string> UnknownFiles(const std::vector<std::string>& targets) {
    std::vector<std::string> unknown;
    workingcopy::CvsIgnore ignore = workingcopy::ClientCvsIgnore();
    auto take = [&](const std::string& path, const CFileStatus& status) {
        if ((status.flags & CVSFILE_UNKNOWN) && !(status.flags & CVSFILE_ABSENT) &&
            CFilesTool::IsNotCvsCopy(path) && !ignore.IsIgnored(path))
            unknown.push_back(path);
    };
    for (const std::string& target : targets) {
        if (IsFolderPath(target)) {
            for (const FolderFile& file : WorkingCopyFiles(target))
                take(file.path, file.status);
        } else {
            take(target, CvsFileInfo().GetFileStatus(target));
        }
    }
    return unknown;
}

// The targets cvs knows: the folders, and the files its Entries list (a file missing from
// the disk too, which an update brings back). A workspace lists files that are not under
// CVS, which cvs would only refuse.
std::vector<std::string> KnownTargets(const std::vector<std::string>& targets) {
    std::vector<std::string> known;
    CEntriesBatch batch(CvsFileInfo());
    for (const std::string& target : targets)
        if (IsFolderPath(target) ||
            !(CvsFileInfo().GetFileStatus(target, batch).flags & CVSFILE_UNKNOWN))
            known.push_back(target);
    return known;
}

// Whether a command text runs cvs login or logout: its subcommand, the first word after
// "cvs" and the global options, is one of them.
bool IsLoginCommand(const std::string& command) {
    const std::vector<std::string> words = platform::SplitCommandLine(command);
    // Global options that take a value of their own word.
    static constexpr std::string_view kWithValue[] = {"-d", "-e", "-s", "-T", "-z"};
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.empty() && word[0] == '-') {
            for (std::string_view option : kWithValue)
                if (word == option)
                    ++i;
            continue;
        }
        return word == "login" || word == "logout";
    }
    return false;
}

void ReportFailure(const std::string& text) {
    OutputServices::OutputLine(text, true);
    OutputServices::SetStatusText(text);
}
} // namespace

CCmdExec::CCmdExec(ICvsRunner& runner, Hooks hooks) : runner_(runner), hooks_(std::move(hooks)) {}

std::string CCmdExec::CurrentFile() const {
    return hooks_.currentFile ? hooks_.currentFile() : std::string();
}

void CCmdExec::ShowDocumentStatus() {
    if (hooks_.documentStatus)
        hooks_.documentStatus(CurrentFile());
    else
        ShowActiveDocumentStatus(CurrentFile());
}

void CCmdExec::ShowOptions(settings::options::COptionsSheet::Services services) {
    if (!services.saveSettings)
        services.saveSettings = [] { return settings::SaveSettings(); };
    settings::options::COptionsSheet sheet(std::move(services));
    platform::ShowDialog(sheet);
}

void CCmdExec::SaveAllDocuments() {
    // A host without documents has nothing to save; the result does not stop the run.
    static_cast<void>(OutputServices::ExecuteIdeCommand("FileSaveAll", ""));
}

void CCmdExec::Execute(CommandKind kind, const std::string& argument, int tty) {
    const bool stop = kind == CommandKind::Stop;
    const bool graph = kind == CommandKind::Graph;
    // The commands whose builders show a dialog and the diffs are carried out elsewhere;
    // here they do nothing at all.
    if (!stop && !graph && !HasBuilder(kind))
        return;

    if (!stop)
        lastCommandFailed_ = false;
    if (settings::OrvixSaveB4RunCVS)
        SaveAllDocuments();
    ShowDocumentStatus();

    if (CheckBusy(stop) || stop) {
        if (!stop)
            lastCommandFailed_ = true;
        return;
    }

    if (NamesNoTarget(argument)) {
        ReportFailure(kNoArgumentText);
        lastCommandFailed_ = true;
        return;
    }

    // The history graph is the graphical client's, started without saving again.
    if (graph) {
        if (!RunWinCvs(argument, false))
            lastCommandFailed_ = true;
        return;
    }

    Run(kind, {FolderTarget(argument)}, tty);
}

void CCmdExec::ExecuteOnTargets(CommandKind kind, const std::vector<std::string>& targets,
                                int tty) {
    if (kind == CommandKind::Stop || kind == CommandKind::Graph || !HasBuilder(kind))
        return;
    lastCommandFailed_ = false;
    if (settings::OrvixSaveB4RunCVS)
        SaveAllDocuments();
    ShowDocumentStatus();
    if (CheckBusy(false)) {
        lastCommandFailed_ = true;
        return;
    }
    std::vector<std::string> files;
    for (const std::string& target : targets)
        if (!NamesNoTarget(target))
            files.push_back(FolderTarget(target));
    if (files.empty()) {
        ReportFailure(kNoArgumentText);
        lastCommandFailed_ = true;
        return;
    }
    const bool add = kind == CommandKind::Add || kind == CommandKind::AddBinary;
    files = add ? UnknownFiles(files) : KnownTargets(files);
    if (files.empty()) {
        // Nothing to work on among the targets is an answer, not an error.
        const char* text = add ? kNoUnknownFiles : kNothingUnderCvs;
        OutputServices::OutputLine(text, true);
        OutputServices::SetStatusText(text);
        return;
    }
    Run(kind, files, tty);
}

void CCmdExec::Run(CommandKind kind, const std::vector<std::string>& files, int tty) {
    CCmdBatch batch;
    batch.SetOfflineDiff(
        [this, tty](const std::string& file) { Execute(CommandKind::OfflineDiff, file, tty); });
    if (!BuildCommand(batch, kind, files))
        return;

    // Unedit may ask whether to revert a modified file, and Login asks for the password;
    // without the protocol only a console can answer them.
    if (kind == CommandKind::Unedit || kind == CommandKind::Login)
        tty = settings::CVSUseCvsguiProtocol ? settings::CVSShowTTY : 1;
    // A login that fails is not followed by the offer of another.
    std::optional<std::string> loginRoot;
    if (kind == CommandKind::Login || kind == CommandKind::Logout)
        loginRoot.emplace();

    for (std::size_t i = 0; i < batch.GetCount(); ++i) {
        const CCmdArgs& args = batch.GetAt(i);
        if (QueueCvsCommand(args.GetTargetPaths(), args.GetCommand(), loginRoot) < 0)
            ReportFailure("Could not add command.");
    }
    if (StartQueued(tty) <= 0)
        lastCommandFailed_ = true;
}

bool CCmdExec::RunBatch(const CCmdBatch& batch, int tty) {
    lastCommandFailed_ = false;
    if (CheckBusy(false)) {
        lastCommandFailed_ = true;
        return false;
    }
    for (std::size_t i = 0; i < batch.GetCount(); ++i) {
        const CCmdArgs& args = batch.GetAt(i);
        if (QueueCvsCommand(args.GetTargetPaths(), args.GetCommand()) < 0)
            ReportFailure("Could not add command.");
    }
    if (StartQueued(tty) <= 0) {
        lastCommandFailed_ = true;
        return false;
    }
    return true;
}

bool CCmdExec::RunInFolder(const std::string& folder, const std::string& command,
                           const std::string& loginRoot, int tty) {
    lastCommandFailed_ = false;
    std::string target = folder;
    if (target.empty() || target.back() != platform::PathSeparator())
        target += platform::PathSeparator(); // the folder itself: no file names follow
    if (QueueCvsCommand(std::vector<std::string>{target}, command, loginRoot) <= 0 ||
        StartQueued(tty) <= 0) {
        lastCommandFailed_ = true;
        return false;
    }
    return true;
}

bool CCmdExec::RunWinCvs(const std::string& file, bool saveFirst, bool reuse) {
    return orvix::RunWinCvs(
        processManager_, file, saveFirst, [this] { SaveAllDocuments(); }, reuse);
}

bool CCmdExec::CheckBusy(bool stopIfBusy) {
    if (!runner_.IsActive())
        return false;
    // The run can end on the runner's thread after the first test, so activity is asked again
    // before Stop. The result is true either way.
    if (!stopIfBusy)
        OutputServices::SetStatusText(kBusyText);
    else if (runner_.IsActive())
        static_cast<void>(runner_.Stop());
    return true;
}

int CCmdExec::QueueCvsCommand(const std::string& targets, const std::string& command,
                              const std::optional<std::string>& loginRoot) {
    return QueueCvsCommand(CollectTargetPaths(targets), command, loginRoot);
}

int CCmdExec::QueueCvsCommand(const std::vector<std::string>& targetPaths,
                              const std::string& command,
                              const std::optional<std::string>& loginRoot) {
    if (CheckBusy(false))
        return 0;

    std::vector<std::string> paths;
    for (const std::string& path : targetPaths)
        if (!NamesNoTarget(path))
            paths.push_back(path); // a blank path names no file
    const std::vector<TargetGroup> groups = GroupTargetsByFolder(std::move(paths));
    // A login or logout typed as a command (the Wizard's) is not followed by the offer of
    // another.
    const bool logsIn = IsLoginCommand(command);

    ApplyHome();

    for (const TargetGroup& group : groups) {
        CvsInvocation run;
        std::string line = ExpandCvsPrefix(command, settings::CVSCvsCommandLine);
        std::string outputFile;
        SplitRedirection(line, outputFile);
        run.outputFile = RedirectionFileName(outputFile);
        TrimAndSpace(line);
        run.detached = StripDetachMark(line);
        // The client's arguments: the command's words, then the file names as they are.
        run.argv = platform::SplitCommandLine(line);
        for (std::string& word : group.FileWords())
            run.argv.push_back(std::move(word));
        const std::string files = group.FileList();
        if (files.empty() && !line.empty())
            line.pop_back(); // the whole folder: no file names follow
        line += files;
        run.commandLine = std::move(line);
        run.directory = group.folder;
        if (loginRoot)
            run.loginRoot = *loginRoot;
        else if (logsIn)
            run.loginRoot.clear();
        else if (auto own = workingcopy::ReadCvsRoot(group.folder.empty() ? "." : group.folder);
                 own && workingcopy::IsPserverRoot(*own))
            run.loginRoot = std::move(*own);
        if (runner_.AddEntry(run) < 0) {
            OutputServices::OutputLine("Could not add child process...", true);
            break;
        }
    }
    return runner_.GetEntryCount();
}

int CCmdExec::StartQueued(int tty) {
    if (settings::OrvixSaveB4RunCVS)
        SaveAllDocuments();
    ShowDocumentStatus();
    if (runner_.GetEntryCount() <= 0)
        return 0;
    return runner_.Start(settings::CVSUseCvsguiProtocol != 0, settings::CVSMessages,
                         settings::OrvixUseDialUp != 0, settings::OrvixSoftWarnings != 0, tty != 0);
}

} // namespace orvix
