// The command-line host's answers to the add-in's questions: each question is echoed to
// standard error ("question: TEXT"; a password prompt names what is asked, never the
// answer). With --ui-script the Qt prompts answer; else --yes or --no; else a terminal is
// asked. Without one (an editor starting orvix), a question asked on the host's own thread
// while a display shows windows is the add-in's Qt message box or password dialog there, as
// its dialogs are; any other gets No (OK for an OK box, Cancel where Cancel is offered).
#pragma once

#include "platform/prompts/prompts.h"
#include "platform/prompts/terminal_prompts.h"

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace orvix::cli {

// "/dev/tty" when standard input is a terminal and the controlling terminal can be opened
// (a run fed from a pipe or /dev/null is not asked); empty otherwise.
std::string InteractiveTerminal();

class CliPrompts final : public platform::IPrompts {
public:
    // ui (may be null, borrowed): the prompts that answer instead of the terminal.
    // terminal: the device to ask on, empty for none. echo: where questions are echoed.
    CliPrompts(std::optional<bool> answer, platform::IPrompts* ui, std::string terminal,
               std::FILE* echo = stderr);

    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;
    bool AskPasswordFor(const platform::PasswordRequest& request, std::string& password) override;
    // Cancels the terminal's questions once fd is readable (-1: no longer); any thread.
    void SetStopDescriptor(int fd) { terminal_.SetStopDescriptor(fd); }
    // Only when the terminal itself answers (no UI script, no --yes/--no).
    bool UsesTerminal() const override { return !ui_ && !answer_ && haveTerminal_; }

private:
    void Echo(const std::string& line);
    // The Qt prompts of the UI part (started here when needed) for a question with nobody
    // else to answer it, asked on the thread that made this object, with a display that
    // shows windows; else null.
    platform::IPrompts* DisplayPrompts();

    std::optional<bool> answer_;
    platform::IPrompts* ui_;
    bool haveTerminal_;
    std::FILE* echo_;
    platform::TerminalPrompts terminal_;
    std::thread::id hostThread_ = std::this_thread::get_id();
};

} // namespace orvix::cli
