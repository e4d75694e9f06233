// The editor set-ups of contrib/ in the real editors, on real CVS repositories made here.
// The Vim/Neovim plugin in a headless Neovim (and Vim): its commands run `orvix exec` on
// the current buffer's file, the output lands in the "Orvix" buffer and the exit status in
// g:orvix_exit. The Emacs commands in Emacs's batch mode.
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace orvix::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Files = std::vector<std::pair<std::string, std::string>>;

class Neovim : public ::testing::Test {
protected:
    void SetUp() override {
        nvim_ = Which("nvim");
        if (nvim_.empty())
            GTEST_SKIP() << "nvim is not installed (scripts/install-deps installs neovim)";
    }

    // Opens file in a headless Neovim with the plugin, runs the Ex command, waits for the
    // run to end and returns what the session wrote: the exit status on the first line,
    // then the "Orvix" buffer, then "--" and the file's buffer as Neovim holds it.
    std::string RunInNeovim(const std::string& file, const std::string& command) {
        const std::string result = dir_ / "result.txt";
        const std::string write =
            "call writefile([string(get(g:, 'orvix_exit', 'none'))] + "
            "getbufline(bufnr('^Orvix$'), 1, '$') + ['--'] + getbufline(bufnr('" +
            file + "'), 1, '$'), '" + result + "')";
        // Everything of the user's own stays out: no configuration, no shada, its own
        // data and state folders.
        RunResult r = test::Run({"/usr/bin/env", "HOME=" + dir_.path(),
                           "XDG_CONFIG_HOME=" + dir_ / "config", "XDG_DATA_HOME=" + dir_ / "data",
                           "XDG_STATE_HOME=" + dir_ / "state", "XDG_RUNTIME_DIR=" + dir_.path(),
                           "ORVIX_REGISTRY=" + dir_ / "registry.db", "DISPLAY=", "WAYLAND_DISPLAY=",
                           nvim_, "--headless", "--clean", "-n", "-i", "NONE", "--cmd",
                           "set rtp^=" + std::string(ORVIX_SOURCE_DIR) + "/contrib/vim", "--cmd",
                           "let g:orvix_program = '" + std::string(ORVIX_CLI_FILE) + "'", "-c",
                           command, "-c", "call wait(240000, {-> exists('g:orvix_exit')})",
                           "-c", write, "-c", "qa!", file});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return FileExists(result) ? ReadFile(result) : std::string();
    }

    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    std::string nvim_;
    TempDir dir_;
};

TEST_F(Neovim, RunsStatusOnTheBuffersFileAndReadsItsExitStatus) {
    CvsFixture cvs(Files{{"src/main.c", "int main(void) { return 0; }\n"}});
    WriteFile(cvs.Path("src/main.c"), "int main(void) { return 1; }\n");
    const std::string out = RunInNeovim(cvs.Path("src/main.c"), "OrvixStatus");
    EXPECT_EQ(FirstLine(out), "0") << out;
    EXPECT_THAT(out, HasSubstr("Status: Locally Modified"));
    EXPECT_THAT(out, HasSubstr("[OrvixStatus exited with 0]"));
}

TEST_F(Neovim, ReportsAFailedRunsExitStatus) {
    // A file outside any working copy: cvs refuses it and exits with 1.
    MakeDirs(dir_ / "plain");
    WriteFile(dir_ / "plain/notes.txt", "not in CVS\n");
    const std::string out = RunInNeovim(dir_ / "plain/notes.txt", "Orvix OrvixLog");
    EXPECT_EQ(FirstLine(out), "1") << out;
    EXPECT_THAT(out, HasSubstr("[OrvixLog exited with 1]"));
}

TEST_F(Neovim, UpdateMergesAColleaguesCommitIntoTheBuffer) {
    CvsFixture cvs(Files{{"main.c", "one\ntwo\n"}});
    const std::string other = cvs.CheckoutAgain("colleague");
    WriteFile(other + "/main.c", "one\ntwo\nthree, from a colleague\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "more", "main.c"}, other).exitCode, 0);
    const std::string out = RunInNeovim(cvs.Path("main.c"), "OrvixUpdate");
    EXPECT_EQ(FirstLine(out), "0") << out;
    // The buffer was read again from the updated file.
    const std::string buffer = out.substr(out.find("\n--\n") + 4);
    EXPECT_THAT(buffer, HasSubstr("three, from a colleague")) << out;
    EXPECT_THAT(out, HasSubstr("U main.c"));
}

TEST_F(Neovim, SaysSoWhenTheBufferHasNoFile) {
    const std::string result = dir_ / "result.txt";
    RunResult r = test::Run({"/usr/bin/env", "HOME=" + dir_.path(), "XDG_CONFIG_HOME=" + dir_ / "config",
                       "XDG_DATA_HOME=" + dir_ / "data", "XDG_STATE_HOME=" + dir_ / "state",
                       nvim_, "--headless", "--clean", "-n", "-i", "NONE", "--cmd",
                       "set rtp^=" + std::string(ORVIX_SOURCE_DIR) + "/contrib/vim", "-c",
                       "OrvixCommit", "-c",
                       "call writefile([exists('g:orvix_exit') ? 'ran' : 'not run', "
                       "execute('messages')], '" + result + "')",
                       "-c", "qa!"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string out = ReadFile(result);
    EXPECT_THAT(out, HasSubstr("not run"));
    EXPECT_THAT(out, HasSubstr("Orvix: the buffer has no file"));
    EXPECT_THAT(out, Not(HasSubstr("exited")));
}

// The same plugin in Vim: its jobs, callbacks and exit status.
TEST(Vim, RunsStatusOnTheBuffersFileAndReadsItsExitStatus) {
    const std::string vim = Which("vim");
    if (vim.empty())
        GTEST_SKIP() << "vim is not installed (scripts/install-deps installs it)";
    TempDir dir;
    CvsFixture cvs(Files{{"main.c", "int main(void) { return 0; }\n"}});
    WriteFile(cvs.Path("main.c"), "int main(void) { return 2; }\n");
    const std::string result = dir / "result.txt";
    // Ex mode without a terminal; :sleep lets the job's callbacks run.
    RunResult r = test::Run(
        {"/usr/bin/env", "HOME=" + dir.path(), "XDG_RUNTIME_DIR=" + dir.path(),
         "ORVIX_REGISTRY=" + dir / "registry.db", "DISPLAY=", "WAYLAND_DISPLAY=", vim, "-Nu",
         "NONE", "-i", "NONE", "-n", "-es", "--cmd",
         "set rtp^=" + std::string(ORVIX_SOURCE_DIR) + "/contrib/vim", "--cmd",
         "runtime plugin/orvix.vim", "--cmd",
         "let g:orvix_program = '" + std::string(ORVIX_CLI_FILE) + "'", "-c", "OrvixStatus", "-c",
         "let n = 0 | while !exists('g:orvix_exit') && n < 2400 | sleep 100m | let n += 1 | endwhile",
         "-c",
         "call writefile([string(get(g:, 'orvix_exit', 'none'))] + "
         "getbufline(bufnr('^Orvix$'), 1, '$'), '" + result + "')",
         "-c", "qa!", cvs.Path("main.c")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string out = FileExists(result) ? ReadFile(result) : std::string();
    EXPECT_EQ(out.substr(0, out.find('\n')), "0") << out;
    EXPECT_THAT(out, HasSubstr("Status: Locally Modified"));
    EXPECT_THAT(out, HasSubstr("[OrvixStatus exited with 0]"));
}

// contrib/emacs/orvix.el in Emacs (batch): the command runs `orvix exec` on the buffer's
// file, the sentinel keeps the exit status, and Update reads the buffer again.
class Emacs : public ::testing::Test {
protected:
    void SetUp() override {
        emacs_ = Which("emacs");
        if (emacs_.empty())
            GTEST_SKIP() << "emacs is not installed (scripts/install-deps installs emacs-nox)";
    }

    // Visits file, runs the orvix command function, waits for the run and returns the exit
    // status, the *Orvix* buffer, "--" and the file's buffer.
    std::string RunInEmacs(const std::string& file, const std::string& function) {
        const std::string result = dir_ / "result.txt";
        const std::string script = dir_ / "run.el";
        WriteFile(script, "(add-to-list 'load-path \"" + std::string(ORVIX_SOURCE_DIR) +
                              "/contrib/emacs\")\n"
                              "(require 'orvix)\n"
                              "(setq orvix-program \"" + std::string(ORVIX_CLI_FILE) + "\")\n"
                              "(find-file \"" + file + "\")\n"
                              "(" + function + ")\n"
                              "(let ((n 0))\n"
                              "  (while (and (null orvix-last-exit) (< n 2400))\n"
                              "    (accept-process-output nil 0.1)\n"
                              "    (setq n (1+ n))))\n"
                              "(let ((pane (with-current-buffer \"*Orvix*\" (buffer-string)))\n"
                              "      (text (with-current-buffer (get-file-buffer \"" + file +
                              "\") (buffer-string))))\n"
                              "  (with-temp-file \"" + result + "\"\n"
                              "    (insert (format \"%s\\n%s\\n--\\n%s\" orvix-last-exit pane text))))\n");
        RunResult r = test::Run({"/usr/bin/env", "HOME=" + dir_.path(),
                                 "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "ORVIX_REGISTRY=" + dir_ / "registry.db", "DISPLAY=",
                                 "WAYLAND_DISPLAY=", emacs_, "--batch", "-Q", "-l", script});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return FileExists(result) ? ReadFile(result) : std::string();
    }

    std::string emacs_;
    TempDir dir_;
};

TEST_F(Emacs, RunsStatusOnTheBuffersFileAndKeepsItsExitStatus) {
    CvsFixture cvs(Files{{"main.c", "int main(void) { return 0; }\n"}});
    WriteFile(cvs.Path("main.c"), "int main(void) { return 3; }\n");
    const std::string out = RunInEmacs(cvs.Path("main.c"), "orvix-status");
    EXPECT_EQ(out.substr(0, out.find('\n')), "0") << out;
    EXPECT_THAT(out, HasSubstr("Status: Locally Modified"));
}

TEST_F(Emacs, UpdateMergesAColleaguesCommitIntoTheBuffer) {
    CvsFixture cvs(Files{{"main.c", "one\ntwo\n"}});
    const std::string other = cvs.CheckoutAgain("colleague");
    WriteFile(other + "/main.c", "one\ntwo\nthree, from a colleague\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "more", "main.c"}, other).exitCode, 0);
    const std::string out = RunInEmacs(cvs.Path("main.c"), "orvix-update");
    EXPECT_EQ(out.substr(0, out.find('\n')), "0") << out;
    EXPECT_THAT(out.substr(out.find("\n--\n") + 4), HasSubstr("three, from a colleague")) << out;
}

TEST_F(Emacs, ReportsAFailedRunsExitStatus) {
    MakeDirs(dir_ / "plain");
    WriteFile(dir_ / "plain/notes.txt", "not in CVS\n");
    const std::string out = RunInEmacs(dir_ / "plain/notes.txt", "orvix-log");
    EXPECT_EQ(out.substr(0, out.find('\n')), "1") << out;
}

} // namespace
} // namespace orvix::test
