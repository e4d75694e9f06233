/*
 * Runs an external editor on a fresh temporary file and cleans up both. Start creates the file and
 * then launches the process; the path and the optional process handle are the shared state that
 * HasEnded, CloseEditor and the destructor consult. An absent handle counts as an ended editor, so
 * closing is harmless before a start or after a failed one.
 */
#include "dialogs/models/editor_session.h"

#include "platform/command_line.h"
#include "workingcopy/files_tool.h"

#include <unistd.h>

namespace orvix::dialogs {

// The editor goes first, because one still running could write the file again after its removal.
CEditorSession::~CEditorSession() {
    if (!HasEnded())
        CloseEditor();
    RemoveFile();
}

// Clearing the path makes a second call do nothing.
void CEditorSession::RemoveFile() {
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

CEditorSession::StartResult CEditorSession::Start(const std::string& editorCommand) {
    path_ = CFilesTool::MakeTempFileName();
    if (path_.empty())
        return StartResult::NoTempFile;
    // Keeps the final slash: "/tmp/abc" gives "/tmp/".
    const std::string folder = path_.substr(0, path_.rfind('/') + 1);
    // The file's path is one argument whatever it holds; the command is split as typed.
    const std::string commandLine = editorCommand + " " + platform::QuoteArgument(path_);
    editor_ = platform::LaunchProcess(commandLine, &folder, platform::kShowNormal, &error_);
    if (!editor_) {
        RemoveFile();
        return StartResult::NotStarted;
    }
    return StartResult::Started;
}

std::string CEditorSession::FileName() const {
    return path_.substr(path_.rfind('/') + 1);
}

// A zero wait only polls, so a timer can call this without stalling the UI thread.
bool CEditorSession::HasEnded() const {
    return !editor_ || !editor_->IsAlive(std::chrono::milliseconds(0));
}

// The wait applies to each stage, so a stubborn editor can hold the caller for up to twice its
// length.
bool CEditorSession::CloseEditor(std::chrono::milliseconds wait) {
    if (HasEnded())
        return false;
    editor_->RequestClose();
    if (editor_->WaitForExit(wait))
        return false;
    editor_->Terminate();
    editor_->WaitForExit(wait);
    return true;
}

} // namespace orvix::dialogs
