// What an editor gets when it runs `orvix exec` in a graphical session: the add-in's own
// dialogs and message boxes as windows on the display (Xvfb with openbox here), with no
// terminal and no UI script. Closing a window answers it as Cancel (or OK) would.
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "platform/window/window_commands.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>

namespace orvix::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Files = std::vector<std::pair<std::string, std::string>>;

// Starts orvix as an editor does: standard input from nowhere, output to a file, Qt on the
// display rather than offscreen.
platform::ProcessHandle StartAsAnEditorDoes(const XSession& session, const TempDir& dir,
                                            std::vector<std::string> args,
                                            const std::string& output) {
    platform::UniqueFd out(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    platform::SpawnRequest request;
    request.argv = {"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "DISPLAY=" + session.display(),
                    "ORVIX_REGISTRY=" + dir / "registry.db", "XDG_RUNTIME_DIR=" + dir.path(),
                    ORVIX_CLI_FILE};
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = out.get();
    request.stderrFd = out.get();
    platform::ProcessHandle orvix;
    EXPECT_TRUE(out);
    EXPECT_EQ(platform::Spawn(request, orvix), 0);
    return orvix;
}

TEST(EditorInAGraphicalSession, CommitOpensTheCommitDialogOnTheDisplay) {
    XSession& session = SharedXSession();
    ASSERT_TRUE(session.ok()) << session.error();
    TempDir dir;
    CvsFixture cvs(Files{{"main.c", "int main(void) { return 0; }\n"}});
    WriteFile(cvs.Path("main.c"), "int main(void) { return 4; }\n");
    const std::string output = dir / "output.txt";
    platform::ProcessHandle orvix =
        StartAsAnEditorDoes(session, dir, {"exec", "OrvixCommit", "--file", cvs.Path("main.c")}, output);
    ASSERT_TRUE(orvix.valid());

    const platform::window::WindowId window = WaitForWindowTitled("Commit");
    EXPECT_NE(window, 0u) << ReadFile(output);
    if (window != 0) {
        EXPECT_TRUE(platform::window::RequestCloseWindow(window));
    }
    ASSERT_TRUE(orvix.WaitFor(60000)) << ReadFile(output);
    // Closed, not confirmed: nothing was committed.
    EXPECT_EQ(orvix.ExitCode(), 0) << ReadFile(output);
    EXPECT_THAT(ReadFile(output), Not(HasSubstr("cvs -z8 commit")));
    EXPECT_THAT(cvs.Cvs({"status", "main.c"}).out, HasSubstr("Locally Modified"));
}

// A warning of the add-in itself, with no terminal to show it on, is its message box on the
// display: here the one for a copy in CVS/Base, which `cvs edit` made.
TEST(EditorInAGraphicalSession, AWarningIsAMessageBoxOnTheDisplay) {
    XSession& session = SharedXSession();
    ASSERT_TRUE(session.ok()) << session.error();
    TempDir dir;
    CvsFixture cvs(Files{{"main.c", "int main(void) { return 0; }\n"}});
    ASSERT_EQ(cvs.Cvs({"edit", "main.c"}).exitCode, 0);
    const std::string copy = cvs.Path("CVS/Base/main.c");
    ASSERT_TRUE(FileExists(copy));
    const std::string output = dir / "output.txt";
    platform::ProcessHandle orvix =
        StartAsAnEditorDoes(session, dir, {"exec", "OrvixStatus", "--file", copy}, output);
    ASSERT_TRUE(orvix.valid());

    const platform::window::WindowId box = WaitForWindowTitled("Orvix");
    EXPECT_NE(box, 0u) << ReadFile(output);
    // Still open: the command waits for it.
    EXPECT_FALSE(orvix.WaitFor(300)) << ReadFile(output);
    // The file is described (and warned about) when it becomes current and again when the
    // command runs: close each box as it comes.
    int boxes = 0;
    for (int i = 0; i < 300 && !orvix.WaitFor(200); ++i) {
        for (platform::window::WindowId open : WindowsTitled("Orvix"))
            boxes += platform::window::RequestCloseWindow(open) ? 1 : 0;
    }
    ASSERT_TRUE(orvix.HasExited()) << ReadFile(output);
    EXPECT_GE(boxes, 1);
    EXPECT_THAT(ReadFile(output), HasSubstr("question: This file is in the"));
    // Answered, the command goes on and runs.
    EXPECT_THAT(ReadFile(output), HasSubstr("cvs -z8 status main.c"));
}

// With --no the question is answered without a window, as before.
TEST(EditorInAGraphicalSession, AnAnswerGivenKeepsTheDisplayOutOfIt) {
    XSession& session = SharedXSession();
    ASSERT_TRUE(session.ok()) << session.error();
    TempDir dir;
    CvsFixture cvs(Files{{"main.c", "int main(void) { return 0; }\n"}});
    ASSERT_EQ(cvs.Cvs({"edit", "main.c"}).exitCode, 0);
    const std::string output = dir / "output.txt";
    platform::ProcessHandle orvix = StartAsAnEditorDoes(
        session, dir, {"exec", "OrvixStatus", "--no", "--file", cvs.Path("CVS/Base/main.c")}, output);
    ASSERT_TRUE(orvix.valid());
    ASSERT_TRUE(orvix.WaitFor(60000)) << ReadFile(output);
    EXPECT_THAT(ReadFile(output), HasSubstr("question: This file is in the"));
    EXPECT_TRUE(WindowsTitled("Orvix").empty());
}

} // namespace
} // namespace orvix::test
