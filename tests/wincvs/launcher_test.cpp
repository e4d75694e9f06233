// Starting the graphical client, reusing its sessions for a file or a file group, its run
// style and a failed start, with the X test client as the client under Xvfb and openbox.
#include "platform/window/window_commands.h"
#include "platform/window/window_system.h"
#include "wincvs/wincvs_launcher.h"
#include "wincvs_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

namespace orvix {
namespace {

using platform::window::ActiveWindow;
using platform::window::IsMaximized;
using platform::window::IsMinimized;
using test::WaitForWindowTitled;
using test::WaitUntil;

// Checks when a run starts a new client and when it reuses a running one, by counting the
// manager's sessions and watching real windows on the shared X display. A typical test changes the
// global settings, calls Run, waits for a window whose title carries the file, and then compares
// the session count, the active window or the output lines. Clients are separate processes, so
// changes of their windows are polled for. The manager belongs to the fixture, so a test begins
// without sessions, and teardown closes what is left before the settings are reset.
class LauncherTest : public test::XWinCvsFixture {
protected:
    void TearDown() override {
        CloseStubborn();
        XWinCvsFixture::TearDown();
    }
    // Terminates every client still running.
    void CloseStubborn() {
        // LiveFiles fills a vector of its own, so closing sessions does not disturb the list being
        // walked.
        for (const std::string& file : LiveFiles(manager))
            manager.CloseSessions(file, true);
        manager.PurgeSessions();
    }
    // Windows are looked up by their exact title, so this text must match what the client shows,
    // file included.
    static std::string Title(const std::string& file) { return "Orvix test client - " + file; }
    // The true is the caller's consent to save. The callback only counts, so saves tells how often
    // a run asked for saving.
    bool Run(const std::string& file) { return RunWinCvs(manager, file, true, [this] { ++saves; }); }

    CProcessManager manager;
    int saves = 0;
};

TEST_F(LauncherTest, ASecondRunOnTheSameFileActivatesTheClientInsteadOfStartingAnother) {
    ASSERT_TRUE(Run("/src/main.c"));
    const auto main = WaitForWindowTitled(Title("/src/main.c"));
    ASSERT_TRUE(Run("/src/other.txt"));
    const auto other = WaitForWindowTitled(Title("/src/other.txt"));
    ASSERT_NE(main, 0u);
    ASSERT_NE(other, 0u);
    // With the other client in front, main can become active only through the run that follows;
    // otherwise the check could pass without any activation.
    ASSERT_TRUE(test::BringToFront(other));

    ASSERT_TRUE(Run("/src/main.c"));
    EXPECT_EQ(manager.SessionCount(), 2u);
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == main; }));
    // Two runs started a client and the third reused one, yet all three called the save callback.
    EXPECT_EQ(saves, 3) << "every run may save first";
}

TEST_F(LauncherTest, AClientTheUserClosedIsPurgedAndStartedAnew) {
    ASSERT_TRUE(Run("/src/main.c"));
    const auto first = WaitForWindowTitled(Title("/src/main.c"));
    ASSERT_NE(first, 0u);
    // The owner is read while the window exists; once it has closed there is nothing left to ask.
    const auto firstOwner = platform::window::WindowOwner(first);
    ASSERT_TRUE(platform::window::RequestCloseWindow(first));
    // The close is only a request, so the client may live on for a moment. Running again before
    // its session is dead could find the old client.
    ASSERT_TRUE(WaitUntil([&] { return LiveFiles(manager).empty(); }));

    ASSERT_TRUE(Run("/src/main.c"));
    EXPECT_EQ(manager.SessionCount(), 1u);
    const auto second = WaitForWindowTitled(Title("/src/main.c"));
    ASSERT_NE(second, 0u);
    EXPECT_NE(platform::window::WindowOwner(second), firstOwner);
}

// One row of the group table: delimiter 0 cuts the requested name at its left-most period, 1 at
// its right-most. The two files are run in the order open, request.
struct GroupCase {
    const char* name;
    int delimiter;
    const char* open;    // the file of the running session
    const char* request; // the file asked for next
    bool reused;
};

class GroupReuseTest : public LauncherTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupReuseTest, ReusesASessionOfTheSameGroup) {
    const GroupCase& c = GetParam();
    // The setting is global, but the fixture resets it before and after each case, so rows do not
    // influence one another.
    settings::OrvixFileGroupsDelimiter = c.delimiter;
    ASSERT_TRUE(Run(c.open));
    ASSERT_NE(WaitForWindowTitled(Title(c.open)), 0u);
    ASSERT_TRUE(Run(c.request));
    // The first run made one session, so a count of 1 means the second found it, and 2 means
    // another client was started.
    EXPECT_EQ(manager.SessionCount(), c.reused ? 1u : 2u);
}

// The rows fit a prefix match on the requested path. With delimiter 0, /src/view.cpp.bak is cut to
// /src/view, which /src/view.h and even /src/viewer.c begin with. With 1 it is cut to
// /src/view.cpp, which /src/view.cpp.txt begins with but /src/view.h does not. The name column
// becomes part of the test name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupReuseTest,
    ::testing::Values(
        // The left-most period: the whole name's stem.
        GroupCase{"SourceReusesItsHeader", 0, "/src/view.h", "/src/view.cpp", true},
        GroupCase{"BackupReusesTheHeader", 0, "/src/view.h", "/src/view.cpp.bak", true},
        GroupCase{"APlainPrefixMatchesTooLeftMost", 0, "/src/viewer.c", "/src/view.cpp", true},
        GroupCase{"AnotherFolderIsAnotherGroup", 0, "/lib/view.h", "/src/view.cpp", false},
        GroupCase{"LetterCaseCountsNatively", 0, "/src/View.h", "/src/view.cpp", false},
        GroupCase{"APeriodInAFolderDoesNotHideTheGroup", 0, "/src/v1.2/view.h", "/src/v1.2/view.cpp", true},
        // The right-most period: everything but the last extension.
        GroupCase{"BackupReusesTheSource", 1, "/src/view.cpp", "/src/view.cpp.bak", true},
        GroupCase{"BackupReusesALongerName", 1, "/src/view.cpp.txt", "/src/view.cpp.bak", true},
        GroupCase{"BackupDoesNotReuseTheHeader", 1, "/src/view.h", "/src/view.cpp.bak", false},
        // A name without a period only matches itself.
        GroupCase{"MakefileIsReusedExactly", 0, "/src/Makefile", "/src/Makefile", true},
        GroupCase{"MakefileIsNoGroupLeftMost", 0, "/src/Makefile.am", "/src/Makefile", false},
        GroupCase{"MakefileIsNoGroupRightMost", 1, "/src/Makefile.am", "/src/Makefile", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LauncherTest, GroupReuseCanBeTurnedOff) {
    settings::OrvixReuseWinCvs4Groups = 0;
    ASSERT_TRUE(Run("/src/view.h"));
    ASSERT_TRUE(Run("/src/view.cpp"));
    EXPECT_EQ(manager.SessionCount(), 2u);
    // The first session already has exactly this file, so a third session shows that this setting
    // turns off the exact match as well, not just the groups.
    settings::OrvixReuseWinCvs = 0;
    ASSERT_TRUE(Run("/src/view.h"));
    EXPECT_EQ(manager.SessionCount(), 3u);
}

TEST_F(LauncherTest, APathWithABlankIsPassedWholeRecordedQuotedAndFoundAgain) {
    const std::string file = "/src/my folder/view \"new\".cpp";
    ASSERT_TRUE(Run(file));
    // The client got the path as one argument, unchanged.
    ASSERT_NE(WaitForWindowTitled(Title(file)), 0u);
    // The record is the quoted form of the path: quotes around the whole and each inner quote
    // doubled, so "new" is kept as ""new"".
    EXPECT_EQ(LiveFiles(manager), (std::vector<std::string>{"\"/src/my folder/view \"\"new\"\".cpp\""}));
    ASSERT_TRUE(Run(file));
    // The recorded text itself (as the sessions dialog hands it back) finds it too.
    ASSERT_TRUE(Run(LiveFiles(manager).front()));
    // Three runs, two with the plain path and one with the quoted record, all lead to one session;
    // quoting the record a second time would have missed it.
    EXPECT_EQ(manager.SessionCount(), 1u);
}

TEST_F(LauncherTest, AStartWithoutAFileReusesTheClientWithoutAFile) {
    ASSERT_TRUE(Run(""));
    ASSERT_NE(WaitForWindowTitled("Orvix test client"), 0u);
    ASSERT_TRUE(Run(""));
    // One empty text stands for one session without a file. That differs from an empty list, which
    // would mean no session at all.
    EXPECT_EQ(LiveFiles(manager), (std::vector<std::string>{""}));
}

TEST_F(LauncherTest, AMinimizedClientIsRestoredWhenRunAgain) {
    settings::WinCvsRunStyle = 1;
    ASSERT_TRUE(Run("/src/small.c"));
    const auto window = WaitForWindowTitled(Title("/src/small.c"));
    ASSERT_NE(window, 0u);
    // The window appears before it is minimized. Running again too early could let the last check
    // pass on a window that had never been minimized.
    ASSERT_TRUE(WaitUntil([&] { return IsMinimized(window); }));
    ASSERT_TRUE(Run("/src/small.c"));
    EXPECT_TRUE(WaitUntil([&] { return !IsMinimized(window) && ActiveWindow() == window; }));
}

// A run style with the two window states expected from it; both false means a normal window.
struct RunStyleCase {
    int runStyle;
    bool maximized;
    bool minimized;
};

class RunStyleTest : public LauncherTest, public ::testing::WithParamInterface<RunStyleCase> {};

TEST_P(RunStyleTest, TheFirstWindowGetsTheRunStyle) {
    const RunStyleCase& c = GetParam();
    settings::WinCvsRunStyle = c.runStyle;
    // The style goes into the file name, as in /src/style2.c, so each case waits for a title of
    // its own.
    const std::string file = "/src/style" + std::to_string(c.runStyle) + ".c";
    ASSERT_TRUE(Run(file));
    const auto window = WaitForWindowTitled(Title(file));
    ASSERT_NE(window, 0u);
    // A normal window has no change to wait for, so polling would succeed at once and prove
    // nothing; it is judged after the pause instead.
    if (c.maximized || c.minimized) {
        EXPECT_TRUE(WaitUntil([&] {
            return IsMaximized(window) == c.maximized && IsMinimized(window) == c.minimized;
        }));
    }
    // A normal window stays as it is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Checked again after the pause, so a state that was reached but did not last, or came late to
    // a normal window, fails here.
    EXPECT_EQ(IsMaximized(window), c.maximized);
    EXPECT_EQ(IsMinimized(window), c.minimized);
}

// Style 7 stands for a value outside 0 to 2 and is expected to give a normal window, as 0 does.
INSTANTIATE_TEST_SUITE_P(Styles, RunStyleTest,
                         ::testing::Values(RunStyleCase{0, false, false},
                                           RunStyleCase{1, false, true},
                                           RunStyleCase{2, true, false},
                                           RunStyleCase{7, false, false}),
                         [](const auto& row) { return "Style" + std::to_string(row.param.runStyle); });

TEST_F(LauncherTest, AWrongProgramWritesTheThreeLines) {
    // The path setting may carry options: the expected command line keeps -log and puts the file
    // after it.
    settings::WinCvsPath = "/nonexistent/wincvs -log";
    settings::WinCvsWorkingDir = "/tmp";
    EXPECT_FALSE(Run("/src/main.c"));
    EXPECT_EQ(output.Lines(),
              (std::vector<std::string>{
                  "Orvix: RunWincvs command failed, check your Options->WinCvs settings.",
                  "Orvix: Commnand line: /nonexistent/wincvs -log /src/main.c",
                  "Orvix: Directory: /tmp"}));
    // A start that failed must leave no session behind, or a later run on the file could take it
    // for a running client.
    EXPECT_EQ(manager.SessionCount(), 0u);
}

TEST_F(LauncherTest, SavesFirstOnlyWhenBothTheCallerAndTheSettingAllowIt) {
    settings::OrvixSaveB4RunWinCvs = 0;
    ASSERT_TRUE(Run("/src/a.c"));
    EXPECT_EQ(saves, 0);
    settings::OrvixSaveB4RunWinCvs = 1;
    // Here the setting allows saving and the caller does not, the reverse of the first run. Either
    // refusal alone keeps saves at 0.
    ASSERT_TRUE(RunWinCvs(manager, "/src/a.c", false, [this] { ++saves; }));
    EXPECT_EQ(saves, 0);
}

TEST_F(LauncherTest, TheDumpListsTheLiveSessionsOldestFirst) {
    ASSERT_TRUE(Run("/src/a.c"));
    ASSERT_TRUE(Run("/src/b.c"));
    ASSERT_TRUE(Run(""));
    // Drops whatever the three runs wrote, so the comparison sees the lines of the dump alone.
    output.Clear();
    DumpSessions(manager);
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{"Orvix: WinCvs Active Sessions[3]:",
                                                        "/src/a.c", "/src/b.c",
                                                        "[* Session with no file *]"}));
    // Ends the clients in the middle of the test to reach the empty dump. Teardown calls it again,
    // which then finds no files to close.
    CloseStubborn();
    output.Clear();
    DumpSessions(manager);
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{"Orvix: No WinCvs Active Sessions."}));
}

// The activation stops at the first window whose title begins with the signature, in any
// letter case: that window is activated last and ends up in front.
TEST_F(LauncherTest, ActivationEndsOnTheWindowWithTheSignature) {
    // Lower case on purpose: it has to match the title "WinCvs main", which is neither the first
    // nor the last of the client's three windows.
    settings::WinCvsSignature = "wincvs";
    UseClient({"--title", "Log of main.c", "--title", "WinCvs main", "--title", "Graph"});
    ASSERT_TRUE(Run("/src/main.c"));
    const auto main = WaitForWindowTitled("WinCvs main");
    ASSERT_NE(main, 0u);
    // Waits for the last of the three titles too, so that a window lying beyond the matching one
    // exists when the activation runs.
    ASSERT_NE(WaitForWindowTitled("Graph"), 0u);
    // Changes the command line for later starts only; the client already running keeps its three
    // windows.
    UseClient({});
    ASSERT_TRUE(Run("/src/other.c"));
    const auto other = WaitForWindowTitled(Title("/src/other.c"));
    ASSERT_TRUE(test::BringToFront(other));
    ASSERT_TRUE(Run("/src/main.c"));
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == main; }));
}

} // namespace
} // namespace orvix

namespace orvix {
namespace {

// A client whose launcher puts it in the background and exits at once (a wrapper script)
// is found by the windows of the session the launch made: reused and closed at exit.
TEST_F(LauncherTest, AClientWhoseLauncherExitedIsReusedAndClosedAtExit) {
    test::TempDir dir;
    const std::string ready = dir / "ready";
    UseClient({"--fork", "--ready", ready});
    ASSERT_TRUE(Run("/src/main.c"));
    const auto main = WaitForWindowTitled(Title("/src/main.c"));
    ASSERT_NE(main, 0u);
    // Kept for the end of the test, when the window is gone and only the process can show whether
    // the client was closed.
    const auto owner = platform::window::WindowOwner(main);
    ASSERT_TRUE(owner);
    UseClient({});
    ASSERT_TRUE(Run("/src/other.c"));
    const auto other = WaitForWindowTitled(Title("/src/other.c"));
    ASSERT_TRUE(test::BringToFront(other));

    // Back to the forking command line, so that a run which wrongly started a client would show a
    // second window with this title.
    UseClient({"--fork", "--ready", ready});
    ASSERT_TRUE(Run("/src/main.c"));
    ASSERT_TRUE(Run("/src/main.c"));
    EXPECT_EQ(manager.SessionCount(), 2u);
    // Counts real windows besides the sessions: a second client could be running without the
    // manager having a record of it.
    EXPECT_EQ(test::WindowsTitled(Title("/src/main.c")).size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == main; }));

    manager.CloseAllSessions();
    EXPECT_EQ(manager.SessionCount(), 0u);
    // The sessions are gone from the manager at once, but the process needs time to end, so only
    // this check polls.
    EXPECT_TRUE(WaitUntil([&] { return !test::ProcessRunning(*owner); }))
        << "the client was not closed";
    EXPECT_THAT(output.Lines(), ::testing::Not(::testing::Contains(
                                    "Orvix: " + std::string(kDetachedClient))));
}

// The run style reaches the window of a client whose launcher has exited.
TEST_F(LauncherTest, AClientWhoseLauncherExitedGetsTheRunStyle) {
    settings::WinCvsRunStyle = 2;
    UseClient({"--fork"});
    ASSERT_TRUE(Run("/src/forked.c"));
    const auto window = WaitForWindowTitled(Title("/src/forked.c"));
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitUntil([&] { return IsMaximized(window); }));
}

// A client that leaves the launch's session cannot be found: started anew each time, and
// the pane says why, once.
TEST_F(LauncherTest, AClientThatDetachesItselfIsReportedOnce) {
    UseClient({"--detach"});
    std::vector<pid_t> clients;
    // The manager cannot find these clients, so teardown would leave them running. A destructor
    // also covers an ASSERT that returns early, and as killAll is declared after clients, it runs
    // while the vector still exists.
    struct KillAll {
        std::vector<pid_t>& pids;
        ~KillAll() {
            for (pid_t pid : pids)
                ::kill(pid, SIGKILL);
        }
    } killAll{clients};
    // No run can reuse a client here, so run n must bring the number of windows with this title to
    // n.
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(Run("/src/main.c"));
        ASSERT_TRUE(WaitUntil([&] {
            return test::WindowsTitled(Title("/src/main.c")).size() == static_cast<size_t>(run);
        }));
        // Owners are collected in every round, so a failure in a later one still ends the earlier
        // clients. In round 2 the first client's window is listed again, and the search keeps its
        // pid from being added twice.
        for (auto window : test::WindowsTitled(Title("/src/main.c")))
            if (auto owner = platform::window::WindowOwner(window);
                owner && std::find(clients.begin(), clients.end(), *owner) == clients.end())
                clients.push_back(*owner);
    }
    const auto lines = output.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Orvix: " + std::string(kDetachedClient)), 1)
        << ::testing::PrintToString(lines);
}

} // namespace
} // namespace orvix
