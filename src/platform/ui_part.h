// The Qt UI part (liborvix_ui_part.so beside this library): the Qt application, the views of
// the add-in's dialogs, the Qt prompts and the UI script. Nothing Qt is mapped into a process
// until it is loaded: orvix loads it for --ui-script, ShowDialog for the first dialog, and
// orvix-ide links it. Once loaded it stays.
#pragma once

#include "platform/prompts/prompts.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace orvix::platform {

class IUiPart {
public:
    // On the thread that is to be the UI thread: makes the application (offscreen without a
    // display) and shows ShowDialog's dialogs as top-level windows from now on. Once only;
    // later calls do nothing.
    virtual void Start() = 0;
    // On the UI thread, after Start: the UI script that answers dialogs and message boxes.
    // False with a message naming the file when it cannot be read or parsed.
    virtual bool LoadScript(const std::string& path, std::string& error) = 0;
    // The steps of the script that nothing used.
    [[nodiscard]] virtual std::size_t UnusedScriptSteps() = 0;
    // The Qt prompts: message boxes and the password dialog, brought to the UI thread.
    virtual IPrompts& Prompts() = 0;
    // On the UI thread: waits until done() is true or the timeout passes, running the UI
    // requests of workers meanwhile. Returns done().
    virtual bool WaitWhilePumping(const std::function<bool()>& done,
                                  std::chrono::milliseconds timeout) = 0;
    // On the UI thread: answers waiting requests as not run, drops the script and the
    // application Start made. ShowDialog may start the part again.
    virtual void Stop() = 0;

protected:
    ~IUiPart() = default;
};

// Loads the UI part on first use; null with *error set (may be null) when it cannot be
// loaded. Any thread; Start and the rest belong on the UI thread.
IUiPart* LoadUiPart(std::string* error);
// The part when it has been loaded, else null.
[[nodiscard]] IUiPart* LoadedUiPart();

} // namespace orvix::platform

namespace orvix::platform {
// A descriptor that turns readable, and stays so, when the host is asked to stop (orvix's
// SIGINT, SIGTERM and SIGHUP); -1 for none. While it is readable the part cancels every
// dialog and box it shows, those open and those opened later, so that the command under
// way returns. Any thread; the part asks it on its UI thread.
void SetUiStopDescriptor(int fd);
[[nodiscard]] int UiStopDescriptor();
} // namespace orvix::platform

// The part's one entry point, looked up by LoadUiPart.
extern "C" orvix::platform::IUiPart* OrvixUiPart();
