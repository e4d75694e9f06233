// `orvix exec` on the file commands: each test has its own registry, a repository made
// with the real cvs and a working copy opened as the workspace; the states of the files
// are checked afterwards.
#include "e2e/commands/orvix_exec_fixture.h"

namespace orvix {
namespace {

TEST_F(OrvixExecTest, UpdateBringsTheChangeCommittedElsewhere) {
    // The commit comes from a second checkout, which leaves the workspace's copy one revision
    // behind.
    CommitElsewhere("main.c", "int main = 2;\n");
    const std::string out = ExecOk("OrvixUpdate", cvs.Path("main.c"));
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 2;\n");
    EXPECT_TRUE(Contains(out, "cvs -z8 update main.c")) << out;
}

TEST_F(OrvixExecTest, OptionLikeAndShellLikeNamesAreUpdatedAsThemselves) {
    // Passed on carelessly, the first name would read as the cvs option -r, a shell would split
    // the second at the semicolon and run x, and the third would break at its blank. It also lies
    // in a subfolder.
    for (const std::string name : {"-rHEAD.c", "a;b $(x).c", "sub/two words.c"}) {
        SCOPED_TRACE(name);
        CommitElsewhere(name, "new\n");
        ExecOk("OrvixUpdate", cvs.Path(name));
        EXPECT_EQ(ReadFile(cvs.Path(name)), "new\n");
    }
    EXPECT_FALSE(FileExists(cvs.work() + "/x"));
}

TEST_F(OrvixExecTest, QueryUpdateLeavesTheFile) {
    CommitElsewhere("main.c", "int main = 3;\n");
    const std::string out = ExecOk("OrvixQueryUpdate", cvs.Path("main.c"));
    // The U line reports the pending change, while the old text shows that nothing was fetched.
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main;\n");
    EXPECT_TRUE(Contains(out, "U main.c")) << out;
}

TEST_F(OrvixExecTest, LogAndStatus) {
    std::string out = ExecOk("OrvixLog", cvs.Path("sub/two words.c"));
    // The name appears without sub/, so cvs was run in the file's own folder.
    EXPECT_TRUE(Contains(out, "Working file: two words.c")) << out;
    out = ExecOk("OrvixStatus", cvs.Path("-rHEAD.c"));
    EXPECT_TRUE(Contains(out, "File: -rHEAD.c")) << out;
    EXPECT_TRUE(Contains(out, "Status: Up-to-date")) << out;
}

TEST_F(OrvixExecTest, EditEditorsAndUnedit) {
    ExecOk("OrvixEdit", cvs.Path("main.c"));
    // cvs edit keeps a copy of the file in CVS/Base and cvs unedit removes it, so the copy shows
    // which state the file is in. The file is not changed in between, which leaves cvs unedit no
    // changes to ask about.
    EXPECT_TRUE(FileExists(cvs.Path("CVS/Base/main.c")));
    const std::string out = ExecOk("OrvixEditors", cvs.Path("main.c"));
    EXPECT_TRUE(Contains(out, "main.c\t")) << out;
    ExecOk("OrvixUnedit", cvs.Path("main.c"));
    EXPECT_FALSE(FileExists(cvs.Path("CVS/Base/main.c")));
    EXPECT_EQ(cvs.Cvs({"editors", "main.c"}).out, "");
}

TEST_F(OrvixExecTest, WatchWatchersAndReleaseWatch) {
    ExecOk("OrvixWatch", cvs.Path("main.c"));
    const std::string out = ExecOk("OrvixWatchers", cvs.Path("main.c"));
    // The watched actions, separated by tabs, as cvs watchers prints them.
    EXPECT_TRUE(Contains(out, "edit\tunedit\tcommit")) << out;
    ExecOk("OrvixReleasewatch", cvs.Path("main.c"));
    EXPECT_EQ(cvs.Cvs({"watchers", "main.c"}).out, "");
}

TEST_F(OrvixExecTest, UnlockRunsAdminUnlock) {
    // This system restricts "cvs admin" to a group; the repository allows -l and -u.
    test::RunOk({"sh", "-c", "echo UserAdminOptions=lu >> \"$0\"", cvs.root() + "/CVSROOT/config"});
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "admin", "-l", "main.c"}, cvs.work());
    // A held lock is printed as an indented row right below "locks: strict", which is why a
    // newline and a tab follow. Asserted first, since the check after the unlock would prove
    // nothing without a lock.
    ASSERT_TRUE(Contains(cvs.Cvs({"log", "-h", "main.c"}).out, "locks: strict\n\t"));
    const std::string out = ExecOk("OrvixUnlock", cvs.Path("main.c"));
    EXPECT_TRUE(Contains(out, "cvs -z8 admin -u main.c")) << out;
    EXPECT_FALSE(Contains(cvs.Cvs({"log", "-h", "main.c"}).out, "locks: strict\n\t"));
}

TEST_F(OrvixExecTest, StopWithNothingRunningDoesNothing) {
    const std::string out = ExecOk("OrvixStopCVS", cvs.Path("main.c"));
    // A started command is echoed with this prefix, so its absence means that none ran.
    EXPECT_FALSE(Contains(out, "cvs -z8")) << out;
    EXPECT_FALSE(Contains(out, "No argument")) << out;
}

TEST_F(OrvixExecTest, WithoutACurrentFileNothingRunsAndOrvixExitsWithOne) {
    // With an empty name Exec leaves out --file altogether. The same text is then expected twice,
    // in the output and, through --show-status, in the status line.
    RunResult r = Exec("OrvixUpdate", "", {"--show-status"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(
        Contains(r.out, "Orvix: No argument for command, please specify file or directory."))
        << r.out;
    EXPECT_TRUE(
        Contains(r.out, "status: No argument for command, please specify file or directory."))
        << r.out;
}

TEST_F(OrvixExecTest, AFailingRunIsReported) {
    // The file exists on disk but was never added, so cvs has no entry for it and fails.
    WriteFile(cvs.Path("unknown.c"), "not under cvs\n");
    RunResult r = Exec("OrvixLog", cvs.Path("unknown.c"));
    EXPECT_TRUE(Contains(r.out, "nothing known about")) << r.out;
    EXPECT_TRUE(Contains(r.out, "***** CVS exited with code 1")) << r.out;
}

TEST_F(OrvixExecTest, TheExitCodeIsCvssOwn) {
    WriteFile(cvs.Path("unknown.c"), "not under cvs\n");
    RunResult r = Exec("OrvixLog", cvs.Path("unknown.c"));
    // The same failing run as above; here the exit code of orvix itself must equal the 1 that cvs
    // ended with.
    EXPECT_EQ(r.exitCode, 1) << r.out;
}

} // namespace
} // namespace orvix
