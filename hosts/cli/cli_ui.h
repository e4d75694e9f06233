// The Qt side of orvix, made only for --ui-script: the application (offscreen without a
// display), the Qt prompts and the script that answers their dialogs and message boxes.
// Plain use of orvix never makes one, so it runs without Qt's platform.
#pragma once

#include "platform/prompts/prompts.h"

#include <functional>
#include <memory>
#include <string>

namespace orvix::cli {

class CliUi {
public:
    CliUi();
    // Reports the script's unused steps on standard error and ends the user interface.
    ~CliUi();
    CliUi(const CliUi&) = delete;
    CliUi& operator=(const CliUi&) = delete;

    // Makes the application on this thread (which becomes the UI thread) and loads the
    // script. False with a message naming the file when it cannot be read or parsed.
    [[nodiscard]] bool Start(const std::string& scriptPath, std::string& error);

    // The Qt prompts; questions from worker threads are shown on the UI thread.
    platform::IPrompts& Prompts();

    // On the UI thread: waits until done() is true, showing the prompts that workers ask
    // meanwhile.
    void WaitUntil(const std::function<bool()>& done);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace orvix::cli
