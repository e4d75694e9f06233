/*
 * Answers yes/no, OK and password questions by trying sources in a fixed order and echoing each
 * question first. A script's prompts win, then a preset yes/no answer, then the terminal, then Qt
 * dialogs, and last a built-in default. A preset answer cannot supply a password, so password
 * requests still go to the terminal when there is one. The Qt fallback starts lazily and only on
 * the thread that constructed the object.
 */
#include "hosts/cli/cli_prompts.h"

#include "platform/ui_part.h"
#include "platform/unique_fd.h"

#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace orvix::cli {

using platform::MessageAnswer;
using platform::MessageButtons;

namespace {
// A display that Qt shows windows on: DISPLAY or WAYLAND_DISPLAY, and no Qt platform chosen
// that has none (offscreen, minimal).
bool WindowsShow() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return false;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform)
        return true;
    // rfind with position 0 is a prefix test, so a value with options such as "offscreen:x" also
    // counts as having no windows.
    const std::string_view chosen(platform);
    return chosen.rfind("offscreen", 0) != 0 && chosen.rfind("minimal", 0) != 0;
}
} // namespace

std::string InteractiveTerminal() {
    if (!isatty(STDIN_FILENO))
        return {};
    // Opened only to prove that it can be; the descriptor closes on return and callers get the
    // path.
    platform::UniqueFd tty(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
    return tty ? "/dev/tty" : std::string();
}

// haveTerminal_ is declared before terminal_, so it reads the string before the move empties it.
CliPrompts::CliPrompts(std::optional<bool> answer, platform::IPrompts* ui, std::string terminal,
                       std::FILE* echo)
    : answer_(answer), ui_(ui), haveTerminal_(!terminal.empty()), echo_(echo),
      terminal_(std::move(terminal)) {}

platform::IPrompts* CliPrompts::DisplayPrompts() {
    // A preset answer also stops here, so --yes or --no never brings up a dialog.
    if (ui_ || answer_ || haveTerminal_ || std::this_thread::get_id() != hostThread_ ||
        !WindowsShow())
        return nullptr;
    // As a dialog would: the part becomes the UI of this thread (once; main ends it).
    platform::IUiPart* part = platform::LoadUiPart(nullptr);
    if (!part)
        return nullptr;
    part->Start();
    return &part->Prompts();
}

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
    if (platform::IPrompts* shown = DisplayPrompts())
        return shown->ShowMessageBox(request);
    // Reached with a preset answer for Ok and OkCancel boxes, or when nobody can be asked: --yes
    // turns OkCancel into Ok, otherwise it is Cancel.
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
    // Only the copy is trimmed, to keep the name from appearing twice in the echo; the prompts get
    // the full request.
    if (shown.clientPrompt == shown.name)
        shown.clientPrompt.clear();
    std::string details = platform::PasswordRequestDetails(shown);
    // Keeps the echo on one line: "a\nb" becomes "a; b".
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
        if (platform::IPrompts* display = DisplayPrompts()) {
            Echo(asked);
            return display->AskPasswordFor(request, password);
        }
        Echo(asked + " (no terminal: cancelled)");
        return false;
    }
    Echo(asked);
    return terminal_.AskPasswordFor(request, password);
}

} // namespace orvix::cli
