// One use of the external editor for a log message: a new temporary file, the editor named
// by CVSEditorPath started on it (in a session of its own, standard streams on /dev/null,
// never through a shell), its end and how it ended, and the polite-then-forced close when
// the user gives up on it. The editor is our child, so that its exit status is known and it
// does not outlive a host that is killed; neither it nor the temporary file outlives the
// object. Owned by the Commit dialog's "&Editor..." action; UI thread only.
#pragma once

#include "platform/spawn.h"

#include <chrono>
#include <string>

namespace orvix::dialogs {

class CEditorSession {
public:
    // How long a closed editor may take to end before it is terminated.
    static constexpr std::chrono::milliseconds kCloseWait{3000};

    CEditorSession() = default;
    // Closes an editor still running (as Cancel does) and deletes the temporary file.
    ~CEditorSession();
    CEditorSession(const CEditorSession&) = delete;
    CEditorSession& operator=(const CEditorSession&) = delete;

    enum class StartResult { Started, NoTempFile, NotStarted };
    // Makes the temporary file and starts "editorCommand <file>" in the temporary folder.
    // NoTempFile: nothing more happens; NotStarted: the file is already gone again, and
    // StartError() says why.
    StartResult Start(const std::string& editorCommand);
    [[nodiscard]] const std::string& StartError() const { return error_; }

    [[nodiscard]] const std::string& FilePath() const { return path_; }
    // The file's name without its folder, as the monitor shows it.
    [[nodiscard]] std::string FileName() const;

    // True once the editor has ended (or none runs).
    [[nodiscard]] bool HasEnded() const;
    // Once it has ended: empty when it exited with 0, else what went wrong, for the user
    // (a failing editor's file is not taken as the message).
    [[nodiscard]] std::string EndProblem() const;
    // Asks the editor to close, waits up to kCloseWait for it to end, then terminates it.
    // Returns whether it had to be terminated.
    bool CloseEditor(std::chrono::milliseconds wait = kCloseWait);

private:
    void RemoveFile();

    std::string path_;
    std::string error_;
    // Reaped when it is asked about, hence mutable.
    mutable platform::ProcessHandle editor_;
};

} // namespace orvix::dialogs
