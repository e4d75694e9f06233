/*
 * Runs an external editor on a temporary file and reports how it ended. Start creates the file
 * before the process, and the destructor goes the other way: it closes the editor, then deletes
 * the file. HasEnded is the gate for the rest: EndProblem has an answer only after it turns true,
 * and CloseEditor does nothing from then on.
 */
#include "dialogs/models/editor_session.h"

#include "platform/command_line.h"
#include "platform/portable_calls.h"
#include "workingcopy/files_tool.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace orvix::dialogs {

CEditorSession::~CEditorSession() {
    if (!HasEnded())
        CloseEditor();
    RemoveFile();
}

void CEditorSession::RemoveFile() {
    if (!path_.empty())
        ::unlink(path_.c_str());
    // The cleared path makes a second call do nothing, as when the destructor follows a failed
    // Start.
    path_.clear();
}

CEditorSession::StartResult CEditorSession::Start(const std::string& editorCommand) {
    path_ = CFilesTool::MakeTempFileName();
    if (path_.empty())
        return StartResult::NoTempFile;
    // The slash is kept: "/tmp/x" gives "/tmp/".
    const std::string folder = path_.substr(0, path_.rfind('/') + 1);
    // The file's path is one argument whatever it holds; the command is split as typed.
    platform::SpawnRequest request;
    request.argv = platform::SplitCommandLine(editorCommand + " " + platform::QuoteArgument(path_));
    request.directory = folder;
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = platform::SpawnRequest::kNull;
    request.stderrFd = platform::SpawnRequest::kNull;
    request.group = platform::SpawnRequest::Group::NewSession;
    platform::SpawnStage failedAt = platform::SpawnStage::Program;
    if (const int err = platform::Spawn(request, editor_, &failedAt)) {
        const std::string program = request.argv.empty() ? std::string("the editor") : request.argv[0];
        // ENOENT can also come from another stage of the start, so it is read as a missing program
        // only when the Program stage failed.
        error_ = "cannot start " + program + ": " +
                 (err == ENOENT && failedAt == platform::SpawnStage::Program
                      ? std::string("no such program")
                      : std::generic_category().message(err));
        RemoveFile();
        return StartResult::NotStarted;
    }
    return StartResult::Started;
}

std::string CEditorSession::FileName() const {
    return path_.substr(path_.rfind('/') + 1);
}

bool CEditorSession::HasEnded() const {
    // A handle without a process counts as ended, so the destructor also works when Start was not
    // called or failed.
    return !editor_.valid() || editor_.HasExited();
}

std::string CEditorSession::EndProblem() const {
    // An empty text is also returned while the editor runs, so it means success only once HasEnded
    // is true.
    if (!HasEnded() || !editor_.valid())
        return {};
    constexpr const char* kUnchanged = "; the log message is left as it was.";
    if (const int signo = editor_.ExitSignal()) {
        const char* name = platform::SignalName(signo);
        return "The editor was ended by signal " + std::to_string(signo) +
               (name ? std::string(" (SIG") + name + ")" : std::string()) + kUnchanged;
    }
    if (const int code = editor_.ExitCode())
        return "The editor ended with exit code " + std::to_string(code) + kUnchanged;
    return {};
}

bool CEditorSession::CloseEditor(std::chrono::milliseconds wait) {
    if (HasEnded())
        return false;
    editor_.Stop();
    // Each of the two waits may take the full time: with the default 3000 ms the call can hold up
    // the UI thread for about 6 seconds.
    if (editor_.WaitFor(static_cast<int>(wait.count())))
        return false;
    editor_.Kill();
    editor_.WaitFor(static_cast<int>(wait.count()));
    return true;
}

} // namespace orvix::dialogs
