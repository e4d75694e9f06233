// The sessions dialog's model, the manager's file comparisons and the RunWinCvs row's key
// branches, on real clients (the X test client) under Xvfb and openbox.
#include "commands/cmd_exec.h"
#include "commands/fake_runner.h"
#include "commands/recording_output.h"
#include "commands/wincvs_commands.h"
#include "platform/launch_process.h"
#include "platform/window/window_commands.h"
#include "wincvs/sessions_dialog_model.h"
#include "wincvs/wincvs_launcher.h"
#include "wincvs_fixture.h"

namespace orvix {
namespace {

using Model = CWinCvsSessionsModel;
using platform::window::ActiveWindow;
using test::WaitForWindowTitled;
using test::WaitUntil;

// Each session here is a real process, so it outlives the test body unless somebody ends it. The
// tests share one manager between the model under test and the helper that starts clients, which
// lets them check a dialog action on both sides.
class SessionsTest : public test::XWinCvsFixture {
protected:
    // Sessions are ended with force, because a client started with --ignore-close would survive a
    // polite request. LiveFiles returns its own list, so closing sessions inside the loop does not
    // disturb the iteration. The base class resets the settings afterwards.
    void TearDown() override {
        for (const std::string& file : LiveFiles(manager))
            manager.CloseSessions(file, true);
        XWinCvsFixture::TearDown();
    }
    // Waits for the client's window, since switching and polite closing both need one. The options
    // stay in WinCvsPath after the call, so a later launch that does not go through Start still
    // uses them. A failed ASSERT leaves only this helper, not the calling test.
    void Start(const std::string& file, const std::vector<std::string>& options = {}) {
        UseClient(options);
        ASSERT_TRUE(RunWinCvs(manager, file, false, {}));
        ASSERT_NE(WaitForWindowTitled(Title(file)), 0u);
    }
    // The title without a file is also the beginning of all the others, so a test with both kinds
    // on screen depends on whole titles being compared.
    static std::string Title(const std::string& file) {
        return file.empty() ? "Orvix test client" : "Orvix test client - " + file;
    }
    // The callback is what the model runs to open a file anew. It notes the file and then really
    // starts a client in the same manager, so a test can check both the request and the resulting
    // sessions. It captures the fixture, so the model must not outlive it.
    Model MakeModel() {
        return Model(&manager, [this](const std::string& file) {
            reopened.push_back(file);
            ASSERT_TRUE(RunWinCvs(manager, file, true, {}, false));
        });
    }

    CProcessManager manager;
    std::vector<std::string> reopened;
};

// The manager lists newest first, while the dialog shows the oldest session on top: /w/a.c,
// started first, becomes row 0 with number 1.
TEST_F(SessionsTest, ListsTheSessionsOldestFirstAndASessionWithoutFile) {
    Start("/w/a.c");
    Start("/w/b.c");
    Start("");
    Model model = MakeModel();
    // Start fills the rows, so it has to come before Rows or Select. Stay means that there is
    // something to show.
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    ASSERT_EQ(model.Rows().size(), 3u);
    EXPECT_EQ(model.NumberText(0), "1");
    EXPECT_EQ(model.FileText(0), "/w/a.c");
    EXPECT_EQ(model.NumberText(1), "2");
    EXPECT_EQ(model.FileText(1), "/w/b.c");
    EXPECT_EQ(model.NumberText(2), "3");
    EXPECT_EQ(model.FileText(2), "[* Session with no file *]");
    EXPECT_EQ(model.Selected(), 0) << "the first row is selected";
    model.Select(2);
    // The bracketed text is only a label; the file behind that row is still the empty string.
    EXPECT_EQ(model.GetSelectedFile(), "");
    EXPECT_TRUE(model.TakeMessage().empty());
}

TEST_F(SessionsTest, SwitchToSelectedActivatesItAndCloses) {
    Start("");
    Start("/w/b.c");
    const auto noFile = WaitForWindowTitled(Title(""));
    // The other window goes to the front first. Otherwise the window without a file might already
    // be active, and the last check would pass without any switch.
    ASSERT_TRUE(test::BringToFront(WaitForWindowTitled(Title("/w/b.c"))));
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    model.Select(0);
    EXPECT_EQ(model.SwitchToSelected(), Model::Next::CloseOk);
    // Activation goes through the window manager and takes effect some time after the call
    // returns, hence the polling.
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == noFile; }));
}

// Index -1 stands for no selection. Both buttons then only refresh, which selects row 0 again,
// instead of acting on a row the user did not choose.
TEST_F(SessionsTest, WithNoRowSelectedTheButtonsRefresh) {
    Start("/w/a.c");
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    model.Select(-1);
    EXPECT_EQ(model.SwitchToSelected(), Model::Next::Stay);
    EXPECT_EQ(model.Selected(), 0);
    model.Select(-1);
    EXPECT_EQ(model.OpenNew(), Model::Next::Stay);
    // The callback must not have run: OpenNew without a row opens nothing.
    EXPECT_TRUE(reopened.empty());
}

TEST_F(SessionsTest, CloseSelectedTerminatesEvenAClientThatIgnoresClosing) {
    Start("/w/a.c");
    Start("/w/stubborn.c", {"--ignore-close"});
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    // Rows follow the start order, so index 1 is the client that ignores closing. Its
    // disappearance below shows that this button uses force.
    model.Select(1);
    EXPECT_EQ(model.CloseSelected(), Model::Next::Stay);
    // The refresh leaves the remaining row selected, which is why the next CloseSelected needs no
    // Select call.
    EXPECT_EQ(model.Rows(), (std::vector<std::string>{"/w/a.c"}));
    // The only session: the refresh finds nothing, says so and closes the dialog.
    EXPECT_EQ(model.CloseSelected(), Model::Next::CloseCancel);
    EXPECT_EQ(model.TakeMessage(), "No WinCvs Active Sessions.");
    EXPECT_EQ(manager.SessionCount(), 0u);
}

// Unlike CloseSelected, CloseAll never forces. The dialog stays open because one session is left
// after the refresh.
TEST_F(SessionsTest, CloseAllAsksPolitelyAndAClientThatIgnoresItStaysListed) {
    Start("/w/polite.c");
    Start("/w/stubborn.c", {"--ignore-close"});
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    EXPECT_EQ(model.CloseAll(), Model::Next::Stay);
    EXPECT_EQ(model.Rows(), (std::vector<std::string>{"/w/stubborn.c"}));
    // The model's rows are confirmed against the X server: one window is gone, the other is still
    // there.
    EXPECT_TRUE(test::WindowsTitled(Title("/w/polite.c")).empty());
    EXPECT_EQ(test::WindowsTitled(Title("/w/stubborn.c")).size(), 1u);
}

TEST_F(SessionsTest, OpenNewAsksTheClientToCloseAndStartsAnother) {
    Start("/w/a.c");
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    EXPECT_EQ(model.OpenNew(), Model::Next::CloseOk);
    EXPECT_EQ(reopened, (std::vector<std::string>{"/w/a.c"}));
    // One entry and not two: the old client had ended by the time OpenNew returned, and the entry
    // left is the new one.
    EXPECT_EQ(LiveFiles(manager), (std::vector<std::string>{"/w/a.c"}));
    EXPECT_EQ(manager.SessionCount(), 1u) << "the old client ended";

    // One that ignores the request stays, and a second one is started anyway.
    for (const std::string& file : LiveFiles(manager))
        manager.CloseSessions(file, true);
    Start("/w/b.c", {"--ignore-close"});
    // Takes --ignore-close out of WinCvsPath again, so that only the client already running
    // ignores the request and the one OpenNew starts is an ordinary one.
    UseClient({});
    Model again = MakeModel();
    ASSERT_EQ(again.Start(), Model::Next::Stay);
    EXPECT_EQ(again.OpenNew(), Model::Next::CloseOk);
    // The same file may have two sessions at once; the manager does not merge them.
    EXPECT_EQ(LiveFiles(manager), (std::vector<std::string>{"/w/b.c", "/w/b.c"}));
}

TEST_F(SessionsTest, OpeningWhenEveryClientHasEndedSaysSoAndCloses) {
    Start("/w/a.c");
    // A polite close is enough here, because Start has waited for the window and this client
    // obeys.
    manager.CloseSessions("/w/a.c", false);
    Model model = MakeModel();
    EXPECT_EQ(model.Start(), Model::Next::CloseCancel);
    EXPECT_EQ(model.TakeMessage(), "No WinCvs Active Sessions.");
    EXPECT_TRUE(model.TakeMessage().empty()) << "taken once";

    // Without a manager the model also ends at once, but leaves no message, so the caller must not
    // expect a text with every CloseCancel.
    Model withoutManager(nullptr, {});
    EXPECT_EQ(withoutManager.Start(), Model::Next::CloseCancel);
    EXPECT_TRUE(withoutManager.TakeMessage().empty()) << "ends silently";
}

// Under the Windows path style file texts compare without regard to letter case, also for
// the group key; natively they compare exactly.
TEST_F(SessionsTest, TheWindowsStyleComparesWithoutLetterCase) {
    // A manager of its own, because the path style is fixed when it is built. The fixture's
    // TearDown does not know it, so the test has to end these sessions itself.
    CProcessManager windows(platform::PathStyle::Windows);
    UseClient({"--headless"});
    for (const char* file : {"C:\\src\\view.h", "C:\\src\\Makefile"}) {
        std::string error;
        auto process = platform::LaunchProcess(settings::WinCvsPath, nullptr, platform::kShowNormal,
                                               &error);
        ASSERT_TRUE(process) << error;
        // The client is launched without a file; the name exists only as the text stored with the
        // session. The process handle moves into the manager and must not be used here afterwards.
        windows.AddSession(std::move(*process), file);
    }
    EXPECT_TRUE(windows.HasLiveSession("c:\\SRC\\VIEW.H"));
    // The group key is the folder and the name without its extension: View.cpp finds the session
    // of view.h, since both give c:\src\view once letter case is ignored.
    EXPECT_TRUE(windows.ActivateGroupSession("c:\\Src\\View.cpp", 0));
    // A name without an extension is its own key, so Makefile matches only by its full name.
    EXPECT_TRUE(windows.ActivateGroupSession("C:\\src\\MAKEFILE", 0));
    EXPECT_FALSE(windows.ActivateGroupSession("C:\\src\\other.cpp", 0));
    EXPECT_FALSE(windows.ActivateGroupSession("view.cpp", 0)) << "no folder, no group";
    EXPECT_FALSE(manager.HasLiveSession("c:\\SRC\\VIEW.H"));
    // Headless clients have no window that could be asked to close, so these two calls need force.
    EXPECT_TRUE(windows.CloseSessions("C:\\SRC\\view.h", true));
    EXPECT_TRUE(windows.CloseSessions("c:\\src\\makefile", true));
    EXPECT_EQ(windows.SessionCount(), 0u);
}

// The RunWinCvs row: the keys pick the branch.
class RunWinCvsRowTest : public SessionsTest {
protected:
    // The CCmdExec brings a process manager separate from the fixture's. TearDown therefore misses
    // the sessions started through it, and each test closes them at its end or before it needs an
    // empty list.
    CCmdExec MakeExec() { return CCmdExec(runner, {[] { return std::string("/w/current.c"); }, {}}); }
    test::FakeRunner runner;
    test::ScriptedPrompts prompts;
};

TEST_F(RunWinCvsRowTest, TheModifierKeysPickTheBranch) {
    CCmdExec exec = MakeExec();
    RunWinCvsCommand(exec, "/w/current.c", {});
    ASSERT_NE(WaitForWindowTitled(Title("/w/current.c")), 0u);
    RunWinCvsCommand(exec, "/w/current.c", {.shift = true});
    ASSERT_NE(WaitForWindowTitled(Title("")), 0u) << "Shift: without a file, whatever is current";
    // Drops what the two launches wrote, so that the next check sees the listing alone.
    output.Clear();
    // Shift with Ctrl lists the sessions in the output and starts nothing. The number in brackets
    // is the session count, and the oldest comes first.
    RunWinCvsCommand(exec, "/w/current.c", {.shift = true, .ctrl = true});
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{"Orvix: WinCvs Active Sessions[2]:",
                                                        "/w/current.c",
                                                        "[* Session with no file *]"}));
    for (const std::string& file : LiveFiles(exec.ProcessManager()))
        exec.ProcessManager().CloseSessions(file, true);
    // Ctrl: the sessions dialog, which with no live session only says so.
    RunWinCvsCommand(exec, "/w/current.c", {.ctrl = true});
    ASSERT_EQ(prompts.Asked().size(), 1u);
    EXPECT_EQ(prompts.Asked()[0].text, "No WinCvs Active Sessions.");
    EXPECT_EQ(exec.ProcessManager().SessionCount(), 0u) << "nothing was started";
}

TEST_F(RunWinCvsRowTest, GraphStartsTheClientWithoutItsOwnSaveAndOpenWithTakesAList) {
    settings::OrvixSaveB4RunCVS = 0;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Graph, "/w/graph.c", 0);
    ASSERT_NE(WaitForWindowTitled(Title("/w/graph.c")), 0u);
    EXPECT_TRUE(output.Commands().empty()) << "no save before the graph";
    EXPECT_FALSE(exec.LastCommandFailed());
    // The graph goes through the process manager and not through the command runner, so the runner
    // has recorded nothing.
    EXPECT_TRUE(runner.entries.empty());

    const std::vector<std::string> files = {"/w/x.c", "/w/y.c"};
    OpenWithWinCvs(exec, files);
    // The save happens although OrvixSaveB4RunCVS is still 0, and once for the list of two files,
    // not once per file.
    EXPECT_EQ(output.Commands(), (std::vector<std::string>{"FileSaveAll()"}))
        << "saved before the first file only";
    // One session from the graph and one for each of the two files.
    EXPECT_EQ(exec.ProcessManager().SessionCount(), 3u);

    // A program that does not exist makes the launch itself fail, and that has to reach
    // LastCommandFailed, which was false after the successful graph above.
    settings::WinCvsPath = "/nonexistent/tkcvs -log";
    exec.Execute(CommandKind::Graph, "/w/graph2.c", 0);
    EXPECT_TRUE(exec.LastCommandFailed());
    for (const std::string& file : LiveFiles(exec.ProcessManager()))
        exec.ProcessManager().CloseSessions(file, true);
}

} // namespace
} // namespace orvix
