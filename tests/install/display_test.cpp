// What an editor gets when it runs `orvix exec` in a graphical session: the add-in's own
// dialog as a window on the display (Xvfb with openbox here), with no terminal and no UI
// script. Closing the window cancels the command as Cancel would.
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

TEST(EditorInAGraphicalSession, CommitOpensTheCommitDialogOnTheDisplay) {
    XSession& session = SharedXSession();
    ASSERT_TRUE(session.ok()) << session.error();
    TempDir dir;
    CvsFixture cvs(Files{{"main.c", "int main(void) { return 0; }\n"}});
    WriteFile(cvs.Path("main.c"), "int main(void) { return 4; }\n");

    // As an editor starts it: standard input from nowhere, output to a file; Qt on the
    // display rather than offscreen.
    const std::string output = dir / "output.txt";
    platform::UniqueFd out(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(out);
    platform::SpawnRequest request;
    request.argv = {"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "DISPLAY=" + session.display(),
                    "ORVIX_REGISTRY=" + dir / "registry.db", "XDG_RUNTIME_DIR=" + dir.path(),
                    ORVIX_CLI_FILE, "exec", "OrvixCommit", "--file", cvs.Path("main.c")};
    request.stdinFd = platform::SpawnRequest::kNull;
    request.stdoutFd = out.get();
    request.stderrFd = out.get();
    platform::ProcessHandle orvix;
    ASSERT_EQ(platform::Spawn(request, orvix), 0);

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

} // namespace
} // namespace orvix::test
