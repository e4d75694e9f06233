// The command-line host's answers to the add-in's questions: each question is echoed to
// standard error ("question: TEXT"; a password prompt names what is asked, never the
// answer). With --ui-script the Qt prompts answer; else --yes or --no; else a terminal is
// asked, and without one the answer is No (OK for an OK box, Cancel where Cancel is offered).
#pragma once

#include "platform/prompts/prompts.h"
#include "platform/prompts/terminal_prompts.h"

#include <cstdio>
#include <optional>
#include <string>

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

    std::optional<bool> answer_;
    platform::IPrompts* ui_;
    bool haveTerminal_;
    std::FILE* echo_;
    platform::TerminalPrompts terminal_;
};

} // namespace orvix::cli
