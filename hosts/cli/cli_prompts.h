// The command-line host's answers to the add-in's questions: each question is echoed to
// standard error ("question: TEXT"; a password prompt names what is asked, never the
// answer). With --ui-script the Qt prompts answer; else --yes or --no; else a terminal is
// asked, and without one the answer is No (OK for an OK box, Cancel where Cancel is offered).
#pragma once

#include "platform/prompts/prompts.h"
#include "platform/prompts/terminal_prompts.h"

#include <optional>

namespace orvix::cli {

class CliPrompts final : public platform::IPrompts {
public:
    // ui (may be null, borrowed): the prompts that answer instead of the terminal.
    explicit CliPrompts(std::optional<bool> answer, platform::IPrompts* ui = nullptr);

    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;

private:
    bool HaveTerminal() const;

    std::optional<bool> answer_;
    platform::IPrompts* ui_;
    platform::TerminalPrompts terminal_;
};

} // namespace orvix::cli
