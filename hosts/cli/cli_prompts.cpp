#include "hosts/cli/cli_prompts.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace orvix::cli {

using platform::MessageAnswer;
using platform::MessageButtons;

std::string InteractiveTerminal() {
    if (!isatty(STDIN_FILENO))
        return {};
    platform::UniqueFd tty(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
    return tty ? "/dev/tty" : std::string();
}

CliPrompts::CliPrompts(std::optional<bool> answer, platform::IPrompts* ui, std::string terminal,
                       std::FILE* echo)
    : answer_(answer), ui_(ui), haveTerminal_(!terminal.empty()), echo_(echo),
      terminal_(std::move(terminal)) {}

void CliPrompts::Echo(const std::string& line) {
    std::fprintf(echo_, "question: %s\n", line.c_str());
    std::fflush(echo_);
}

MessageAnswer CliPrompts::ShowMessageBox(const platform::MessageBoxRequest& request) {
    Echo(request.text);
    if (ui_)
        return ui_->ShowMessageBox(request);
    const MessageButtons b = request.buttons;
    const bool yesNo = b == MessageButtons::YesNo || b == MessageButtons::YesNoCancel;
    if (answer_ && yesNo)
        return *answer_ ? MessageAnswer::Yes : MessageAnswer::No;
    if (!answer_ && haveTerminal_)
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
    platform::PasswordRequest request;
    request.name = name;
    return AskPasswordFor(request, password);
}

bool CliPrompts::AskPasswordFor(const platform::PasswordRequest& request, std::string& password) {
    // What the prompt shows besides the name, on the same line.
    platform::PasswordRequest shown = request;
    if (shown.clientPrompt == shown.name)
        shown.clientPrompt.clear();
    std::string details = platform::PasswordRequestDetails(shown);
    for (std::size_t at = details.find('\n'); at != std::string::npos;
         at = details.find('\n', at))
        details.replace(at, 1, "; ");
    const std::string asked =
        "password for " + request.name + (details.empty() ? "" : " [" + details + "]");
    if (ui_) {
        Echo(asked);
        return ui_->AskPasswordFor(request, password);
    }
    if (!haveTerminal_) {
        Echo(asked + " (no terminal: cancelled)");
        return false;
    }
    Echo(asked);
    return terminal_.AskPasswordFor(request, password);
}

} // namespace orvix::cli
