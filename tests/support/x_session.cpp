/*
 * Gives window tests an X server of their own, a window manager on it and clients to look at.
 * XSession starts Xvfb, learns its display number through a pipe, points DISPLAY at it and only
 * then starts openbox, because openbox and this process's own window queries find the server
 * through that variable. Both starts end by polling until their effect can be observed, so a
 * session whose ok() holds can be used at once. The free functions then start clients, find their
 * windows by title and bring them forward.
 */
#include "support/x_session.h"

#include "platform/child_environment.h"
#include "platform/unique_fd.h"
#include "platform/window/client_windows.h"
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"
#include "support/test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace orvix::test {

namespace {

// An empty optional removes the variable from both places instead of setting it to an empty text,
// so a run that began without DISPLAY ends without it.
void SetDisplay(const std::optional<std::string>& value) {
    if (value) {
        ::setenv("DISPLAY", value->c_str(), 1);
        platform::ChildEnvironment::Instance().Set("DISPLAY", *value);
    } else {
        ::unsetenv("DISPLAY");
        platform::ChildEnvironment::Instance().Unset("DISPLAY");
    }
}

} // namespace

XSession& SharedXSession() {
    // A failed start is kept as well: later callers get the same session, with ok() false and the
    // same error, and no second attempt is made.
    static XSession session;
    return session;
}

std::string XTestClientPath() {
    return ORVIX_X_TEST_CLIENT;
}

std::string XTestWrapperPath() {
    return ORVIX_X_TEST_WRAPPER;
}

platform::ProcessHandle StartXTestClient(const std::vector<std::string>& args,
                                         bool throughWrapper) {
    platform::SpawnRequest request;
    request.argv = {throughWrapper ? XTestWrapperPath() : XTestClientPath()};
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = platform::SpawnRequest::kNull;
    request.stderrFd = platform::SpawnRequest::kNull;
    request.group = platform::SpawnRequest::Group::NewSession;
    platform::ProcessHandle child;
    if (platform::Spawn(request, child) != 0)
        return platform::ProcessHandle();
    return child;
}

std::vector<platform::window::WindowId> WindowsTitled(const std::string& title) {
    std::vector<platform::window::WindowId> found;
    for (auto window : platform::window::ClientWindows())
        if (platform::window::WindowTitle(window) == title)
            found.push_back(window);
    return found;
}

platform::window::WindowId WaitForWindowTitled(const std::string& title) {
    platform::window::WindowId window = 0;
    WaitUntil([&] {
        auto windows = WindowsTitled(title);
        // Two windows with the same title count as none, so the wait goes on until one of them is
        // gone or the time is up.
        window = windows.size() == 1 ? windows[0] : 0;
        return window != 0;
    });
    return window;
}

bool BringToFront(platform::window::WindowId window) {
    // A window of 0, as a timed-out search returns, fails at once instead of being polled for ten
    // seconds.
    return window != 0 && WaitUntil([&] {
        if (platform::window::ActiveWindow() == window)
            return true;
        platform::window::ActivateWindow(window);
        return false;
    });
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Tested before the clock, so even a limit of 0 gives one try. The limit is looked at only
        // between calls: a slow condition can overrun it.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

XSession::XSession(WindowManager manager) {
    // Copied before StartServer changes the variable, since setenv may invalidate the pointer that
    // getenv returned.
    if (const char* display = std::getenv("DISPLAY"))
        previousDisplay_ = display;
    ok_ = StartServer() && (manager == WindowManager::None || StartWindowManager());
}

XSession::~XSession() {
    // The window manager goes first, while its server still runs. Wait follows both after SIGTERM
    // and after SIGKILL, so no zombie stays. The valid() checks cover a start that stopped
    // half-way.
    if (windowManager_.valid()) {
        windowManager_.Signal(SIGTERM);
        if (!windowManager_.WaitFor(3000))
            windowManager_.Signal(SIGKILL);
        windowManager_.Wait();
    }
    if (server_.valid()) {
        server_.Signal(SIGTERM);
        if (!server_.WaitFor(3000))
            server_.Signal(SIGKILL);
        server_.Wait();
    }
    SetDisplay(previousDisplay_);
}

bool XSession::StartServer() {
    const std::string xvfb = Which("Xvfb");
    if (xvfb.empty()) {
        error_ = "Xvfb is not installed";
        return false;
    }
    platform::UniqueFd readEnd, writeEnd;
    if (!platform::MakePipe(readEnd, writeEnd)) {
        error_ = "no pipe";
        return false;
    }
    platform::SpawnRequest request;
    // -displayfd picks a free display number and writes it to descriptor 3.
    request.argv = {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset"};
    request.inheritFds = {writeEnd.get()};
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = platform::SpawnRequest::kNull;
    request.stderrFd = platform::SpawnRequest::kNull;
    if (int err = platform::Spawn(request, server_)) {
        error_ = "Xvfb did not start: errno " + std::to_string(err);
        return false;
    }
    // With this copy open, an Xvfb that dies early would never bring end of file, and the loop
    // below would sit out its time limit.
    writeEnd.reset();
    std::string number;
    char c = 0;
    pollfd fd{readEnd.get(), POLLIN, 0};
    // The 10 seconds apply to each byte. Reading "99" and a newline leaves 99 in number, so
    // display_ becomes :99; end of file or a time-out before the first digit leaves it empty.
    while (::poll(&fd, 1, 10000) > 0 && ::read(readEnd.get(), &c, 1) == 1 && c != '\n')
        number.push_back(c);
    if (number.empty()) {
        error_ = "Xvfb gave no display number";
        return false;
    }
    display_ = ":" + number;
    SetDisplay(display_);
    if (!WaitUntil([] { return platform::window::GetWindowSystemStatus().available; })) {
        error_ = "cannot connect to Xvfb on " + display_;
        return false;
    }
    return true;
}

bool XSession::StartWindowManager() {
    const std::string openbox = Which("openbox");
    if (openbox.empty()) {
        error_ = "openbox is not installed";
        return false;
    }
    platform::SpawnRequest request;
    request.argv = {openbox, "--sm-disable"};
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = platform::SpawnRequest::kNull;
    request.stderrFd = platform::SpawnRequest::kNull;
    if (int err = platform::Spawn(request, windowManager_)) {
        error_ = "openbox did not start: errno " + std::to_string(err);
        return false;
    }
    if (!WaitUntil([] { return platform::window::WindowManagerSupportsEwmh(); })) {
        error_ = "openbox did not announce EWMH support";
        return false;
    }
    // Openbox announces itself a moment before it manages windows, and a window mapped in
    // that moment stays unmanaged: probe windows tell when it is ready.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Each attempt needs a new client with a newly mapped window; 20 attempts of 500 ms give
        // openbox about 10 seconds.
        platform::ProcessHandle probe = StartXTestClient({"--title", "probe"});
        const bool managed = WaitUntil(
            [&] { return !platform::window::FindProcessWindows(probe.pid()).empty(); },
            std::chrono::milliseconds(500));
        probe.Signal(SIGTERM);
        probe.Wait();
        if (managed)
            return true;
    }
    error_ = "openbox does not manage windows";
    return false;
}

} // namespace orvix::test
