// The window layer on a real X server with a real EWMH window manager (openbox), and on a
// bare server without one, driving the X test client of tools/.
#include "platform/window/client_windows.h"
#include "platform/window/run_style_watcher.h"
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gtest/gtest.h>


namespace orvix::platform::window {
namespace {

using test::StartXTestClient;
using test::WaitUntil;
using test::XSession;

// The process's windows once at least count of them are listed; all listed windows are
// named in the failure when they are not.
std::vector<WindowId> WaitForWindows(pid_t pid, std::size_t count) {
    std::vector<WindowId> windows;
    if (!WaitUntil([&] {
            windows = FindProcessWindows(pid);
            return windows.size() >= count;
        })) {
        for (WindowId w : ClientWindows())
            ADD_FAILURE() << "listed: " << w << " \"" << WindowTitle(w) << "\" of "
                          << WindowOwner(w).value_or(-1) << ", not of " << pid;
    }
    return windows;
}

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        XSession& session = test::SharedXSession();
        ASSERT_TRUE(session.ok()) << session.error();
    }
};

TEST_F(WindowLayerTest, FindsTheWindowsOfAProcessAndReadsTheirTitles) {
    auto client = StartXTestClient({"--title", "tkcvs main", "--title", "Grüße – log"});
    auto other = StartXTestClient({"--title", "somebody else"});
    auto windows = WaitForWindows(client.pid(), 2);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(WindowTitle(windows[0]), "tkcvs main");
    EXPECT_EQ(WindowTitle(windows[1]), "Grüße – log");
    ASSERT_EQ(WaitForWindows(other.pid(), 1).size(), 1u);
    for (WindowId window : windows)
        EXPECT_EQ(WindowOwner(window), client.pid());
    // Nothing of the other client is counted as the first one's.
    EXPECT_EQ(FindProcessWindows(client.pid()).size(), 2u);
}

struct OwnerCase {
    const char* name;
    std::vector<std::string> args;
    bool wrapped;
    const char* title;
};

class WindowOwnerTest : public WindowLayerTest, public ::testing::WithParamInterface<OwnerCase> {};

// The owner comes from _NET_WM_PID, else from X-Resource; a wrapper's child counts as its.
TEST_P(WindowOwnerTest, MatchesTheWindowToTheLaunchedProcess) {
    const OwnerCase& c = GetParam();
    auto client = StartXTestClient(c.args, c.wrapped);
    auto windows = WaitForWindows(client.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    // A window may be seen between its creation and its client's next requests, which
    // name it: its title is the one asked for once they have arrived.
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(windows[0]) == c.title; }))
        << WindowTitle(windows[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOwnerTest,
    ::testing::Values(
        OwnerCase{"WithPid", {"--title", "plain"}, false, "plain"},
        OwnerCase{"WithoutPid", {"--title", "no pid", "--no-pid"}, false, "no pid"},
        OwnerCase{"LegacyLatin1Name", {"--title", "Ärger", "--legacy-name"}, false, "Ärger"},
        OwnerCase{"ThroughWrapper", {"--title", "wrapped"}, true, "wrapped"},
        OwnerCase{"ThroughWrapperWithoutPid", {"--title", "wrapped, no pid", "--no-pid"}, true,
                  "wrapped, no pid"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowLayerTest, ActivatesTheRequestedWindow) {
    auto first = StartXTestClient({"--title", "first"});
    auto second = StartXTestClient({"--title", "second"});
    auto a = WaitForWindows(first.pid(), 1);
    auto b = WaitForWindows(second.pid(), 1);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_TRUE(ActivateWindow(a[0]));
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == a[0]; }));
    ASSERT_TRUE(ActivateWindow(b[0]));
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == b[0]; }));
}

TEST_F(WindowLayerTest, RestoresAMinimizedWindowWhenActivating) {
    auto client = StartXTestClient({"--title", "to restore"});
    auto windows = WaitForWindows(client.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(MinimizeWindow(windows[0]));
    ASSERT_TRUE(WaitUntil([&] { return IsMinimized(windows[0]); }));
    ASSERT_TRUE(ActivateWindow(windows[0]));
    EXPECT_TRUE(WaitUntil([&] { return !IsMinimized(windows[0]) && ActiveWindow() == windows[0]; }));
}

TEST_F(WindowLayerTest, AsksAWindowToCloseAndTheProgramMayRefuse) {
    auto polite = StartXTestClient({"--title", "polite"});
    auto stubborn = StartXTestClient({"--title", "stubborn", "--ignore-close"});
    auto p = WaitForWindows(polite.pid(), 1);
    auto s = WaitForWindows(stubborn.pid(), 1);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_TRUE(RequestCloseWindow(p[0]));
    ASSERT_TRUE(RequestCloseWindow(s[0]));
    EXPECT_TRUE(polite.WaitFor(5000));
    EXPECT_FALSE(stubborn.WaitFor(500));
    EXPECT_EQ(FindProcessWindows(stubborn.pid()).size(), 1u);
    EXPECT_FALSE(RequestCloseWindow(p[0])) << "the window is gone";
}

TEST_F(WindowLayerTest, RunStyleIsAppliedToTheFirstWindowOnceItMaps) {
    // A loaded machine may take long to start a client: the watchers wait long enough here.
    const std::chrono::seconds patient(30);
    auto maximized = StartXTestClient({"--title", "big"});
    RunStyleWatcher big(maximized.pid(), RunStyle::Maximized, patient);
    auto minimized = StartXTestClient({"--title", "small"});
    RunStyleWatcher small(minimized.pid(), RunStyle::Minimized, patient);
    ASSERT_TRUE(WaitUntil([&] { return big.Finished() && small.Finished(); }, patient));
    ASSERT_NE(big.AppliedTo(), 0u);
    ASSERT_NE(small.AppliedTo(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return IsMaximized(big.AppliedTo()); }));
    EXPECT_TRUE(WaitUntil([&] { return IsMinimized(small.AppliedTo()); }));
    EXPECT_FALSE(IsMinimized(big.AppliedTo()));
}

TEST_F(WindowLayerTest, RunStyleGivesUpWhenNoWindowAppears) {
    // A process of ours that opens no window.
    RunStyleWatcher watcher(::getpid(), RunStyle::Maximized, std::chrono::milliseconds(300));
    ASSERT_TRUE(WaitUntil([&] { return watcher.Finished(); }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(watcher.AppliedTo(), 0u);
}

TEST_F(WindowLayerTest, AWatcherDestroyedEarlyStopsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    {
        RunStyleWatcher watcher(::getpid(), RunStyle::Minimized);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

// Without an EWMH window manager: the top-level windows come from the window tree, and a
// close request goes to the program as WM_DELETE_WINDOW.
TEST(WindowLayerWithoutWindowManagerTest, FindsActivatesAndClosesWindows) {
    XSession session(XSession::WindowManager::None);
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_FALSE(WindowManagerSupportsEwmh());
    auto client = StartXTestClient({"--title", "bare"});
    auto stubborn = StartXTestClient({"--title", "bare, stubborn", "--ignore-close"});
    auto windows = WaitForWindows(client.pid(), 1);
    auto others = WaitForWindows(stubborn.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(WindowTitle(windows[0]), "bare");
    EXPECT_TRUE(ActivateWindow(windows[0]));
    ASSERT_TRUE(RequestCloseWindow(windows[0]));
    ASSERT_TRUE(RequestCloseWindow(others[0]));
    EXPECT_TRUE(client.WaitFor(5000));
    EXPECT_FALSE(stubborn.WaitFor(500));
}

} // namespace
} // namespace orvix::platform::window
