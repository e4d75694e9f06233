// An X display of the test's own: Xvfb on a free display number, optionally with the
// openbox window manager, and DISPLAY pointing at it (in the process environment and in the
// environment children start with) while the session lives. Both programs are ended and
// reaped on destruction. Create and destroy on the test's main thread, before and after
// any thread of the code under test.
#pragma once

#include "platform/spawn.h"
#include "platform/window/window_types.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvix::test {

class XSession {
public:
    enum class WindowManager { None, Openbox };

    explicit XSession(WindowManager manager = WindowManager::Openbox);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when Xvfb (or openbox) could not be started; error() says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

private:
    bool StartServer();
    bool StartWindowManager();

    platform::ProcessHandle server_;
    platform::ProcessHandle windowManager_;
    std::string display_;
    std::optional<std::string> previousDisplay_;
    bool ok_ = false;
    std::string error_;
};

// One session with openbox for the whole test program: started on first use, ended at exit.
XSession& SharedXSession();

// The X test client of tools/ (orvix_x_test_client) with these arguments, or its wrapper
// script that starts it as a child. The program is started in a session of its own; the
// handle kills and reaps it when it goes.
std::string XTestClientPath();
std::string XTestWrapperPath();
platform::ProcessHandle StartXTestClient(const std::vector<std::string>& args,
                                         bool throughWrapper = false);

// The client windows whose title is exactly title.
std::vector<platform::window::WindowId> WindowsTitled(const std::string& title);
// Waits until exactly one client window has this title and returns it (0 on time-out).
platform::window::WindowId WaitForWindowTitled(const std::string& title);
// Makes the window the active one, asking again until the window manager has done it (a
// new window is not always given the focus at once).
bool BringToFront(platform::window::WindowId window);

// Polls the condition every 20 ms until it holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

} // namespace orvix::test
