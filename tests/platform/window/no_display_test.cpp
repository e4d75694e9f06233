// The window layer with no display at all, and on a Wayland session without XWayland:
// every call does nothing, quickly, and the status says why.
#include "platform/window/client_windows.h"
#include "platform/window/run_style_watcher.h"
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orvix::platform::window {
namespace {

// A null display or wayland means that the variable is unset. The reason is compared as a whole,
// and the name becomes part of the test name, so it may hold only letters, digits and underscores.
struct NoDisplayCase {
    const char* name;
    const char* display;
    const char* wayland;
    const char* reason;
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, EveryCallDoesNothingAndTheStatusSaysWhy) {
    const NoDisplayCase& c = GetParam();
    // Both variables are set before the first call into the window layer and stay so until the
    // test ends, the watcher's lifetime included.
    test::ScopedEnv display("DISPLAY", c.display);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    WindowSystemStatus status = GetWindowSystemStatus();
    EXPECT_FALSE(status.available);
    EXPECT_EQ(status.reason, c.reason);
    EXPECT_FALSE(WindowManagerSupportsEwmh());
    EXPECT_TRUE(ClientWindows().empty());
    EXPECT_TRUE(FindProcessWindows(::getpid()).empty());
    EXPECT_EQ(WindowTitle(1), "");
    EXPECT_EQ(ActiveWindow(), 0u);
    EXPECT_FALSE(ActivateWindow(1));
    EXPECT_FALSE(RequestCloseWindow(1));
    EXPECT_FALSE(MinimizeWindow(1));
    EXPECT_FALSE(MaximizeWindow(1));
    // The watcher gives up by itself after 200 ms; the 3 seconds below only leave room for a slow
    // machine. AppliedTo stays 0 because no window was found.
    RunStyleWatcher watcher(::getpid(), RunStyle::Maximized, std::chrono::milliseconds(200));
    EXPECT_TRUE(test::WaitUntil([&] { return watcher.Finished(); }, std::chrono::seconds(3)));
    EXPECT_EQ(watcher.AppliedTo(), 0u);
}

// DISPLAY is unset in the first two cases, and WAYLAND_DISPLAY alone changes the reason. In the
// third it is set, so the reason quotes the display that failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplayTest,
    ::testing::Values(
        NoDisplayCase{"NoDisplay", nullptr, nullptr, "there is no display (DISPLAY is not set)"},
        NoDisplayCase{"WaylandWithoutXWayland", nullptr, "wayland-0",
                      "this is a Wayland session without XWayland (DISPLAY is not set)"},
        NoDisplayCase{"UnreachableDisplay", ":359", nullptr,
                      "the X display \":359\" cannot be opened"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvix::platform::window
