#include "hosts/cli/cli_prompts.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orvix::cli {

using platform::MessageAnswer;
using platform::MessageButtons;

CliPrompts::CliPrompts(std::optional<bool> answer, platform::IPrompts* ui)
    : answer_(answer), ui_(ui) {}

bool CliPrompts::HaveTerminal() const {
    if (!isatty(STDIN_FILENO))
        return false;
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

MessageAnswer CliPrompts::ShowMessageBox(const platform::MessageBoxRequest& request) {
    std::fprintf(stderr, "question: %s\n", request.text.c_str());
    std::fflush(stderr);
    if (ui_)
        return ui_->ShowMessageBox(request);
    const MessageButtons b = request.buttons;
    const bool yesNo = b == MessageButtons::YesNo || b == MessageButtons::YesNoCancel;
    if (answer_ && yesNo)
        return *answer_ ? MessageAnswer::Yes : MessageAnswer::No;
    if (!answer_ && HaveTerminal())
        return terminal_.ShowMessageBox(request);
    switch (b) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return answer_ && *answer_ ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}

bool CliPrompts::AskPassword(const std::string& name, std::string& password) {
    if (ui_) {
        std::fprintf(stderr, "question: password for %s\n", name.c_str());
        std::fflush(stderr);
        return ui_->AskPassword(name, password);
    }
    if (!HaveTerminal()) {
        std::fprintf(stderr, "question: password for %s (no terminal: cancelled)\n", name.c_str());
        return false;
    }
    return terminal_.AskPassword(name, password);
}

} // namespace orvix::cli
