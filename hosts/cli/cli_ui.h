// The Qt side of orvix, started only for --ui-script: the Qt UI part is loaded then
// (platform/ui_part.h), makes the application (offscreen without a display), and answers
// the add-in's dialogs and message boxes from the script. Plain use of orvix maps no Qt.
#pragma once

#include "platform/prompts/prompts.h"

#include <functional>
#include <string>

namespace orvix::platform {
class IUiPart;
}

namespace orvix::cli {

class CliUi {
public:
    CliUi() = default;
    // Reports the script's unused steps on standard error and ends the user interface.
    ~CliUi();
    CliUi(const CliUi&) = delete;
    CliUi& operator=(const CliUi&) = delete;

    // Loads the UI part, makes the application on this thread (which becomes the UI
    // thread) and loads the script. False with a message naming the file when the part
    // cannot be loaded or the script cannot be read or parsed.
    [[nodiscard]] bool Start(const std::string& scriptPath, std::string& error);

    // The Qt prompts; questions from worker threads are shown on the UI thread.
    platform::IPrompts& Prompts();

    // On the UI thread: waits until done() is true, showing the prompts that workers ask
    // meanwhile.
    void WaitUntil(const std::function<bool()>& done);

private:
    platform::IUiPart* part_ = nullptr;
};

// Ends a UI part that a dialog started on demand (at the end of main).
void StopUiStartedOnDemand();

} // namespace orvix::cli
