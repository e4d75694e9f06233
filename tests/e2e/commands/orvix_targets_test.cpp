// `orvix exec` on a folder, and the checks before a commit, against repositories made with
// the real cvs: a folder is one run inside it, as cvs works through a folder; what cvs would
// refuse or what is likely a mistake is listed before the Commit dialog, with "Commit
// anyway" and "Cancel".
#include "e2e/commands/orvix_exec_fixture.h"

namespace orvix {
namespace {

// Runs `orvix exec` on folders and single files and checks what cvs was told, which remarks were
// listed and which revision resulted. A test edits the working copy, partly with cvs commands of
// its own, then gives ExecScript the JSON steps that answer the dialogs and searches the captured
// output. Revision, asked before and after, tells whether a commit took place. The parameterised
// tests put one table of prepared mistakes through both answers, cancel and commit anyway.
class OrvixTargetsTest : public OrvixExecTest {
protected:
    RunResult ExecScript(const std::string& command, const std::string& file,
                         const std::string& script) {
        const std::string path = state / ("script" + std::to_string(++scripts) + ".json");
        WriteFile(path, script);
        return test::Run({ORVIX_CLI, "exec", command, "--workspace", cvs.work(), "--file", file,
                          "--ui-script", path});
    }
    // The values are raw .reg lines, each with its own newline. They land in the registry that
    // SetUp chose, so later runs of the same test see them too.
    void Import(const std::string& values) {
        WriteFile(state / "settings.reg",
                  "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n" + values);
        test::RunOk({ORVIX_CLI, "reg", "import", state / "settings.reg"});
    }
    // Takes the revision out of the text of cvs status: 17 is the length of "Working revision:",
    // the blanks after it are skipped and the next blank, tab or line end closes the number. A
    // tab, 1.2 and another tab give "1.2"; without such a line the result is "(none)".
    std::string Revision(const std::string& file) {
        const std::string status = cvs.Cvs({"status", file}).out;
        const std::size_t at = status.find("Working revision:");
        if (at == std::string::npos)
            return "(none)";
        std::size_t start = status.find_first_not_of(" \t", at + 17);
        return status.substr(start, status.find_first_of(" \t\n", start) - start);
    }
    void Modify(const std::string& file, const std::string& text) {
        WriteFile(cvs.Path(file), text);
    }
    int scripts = 0;
};

// The checks' list, then (for "Commit anyway") the Commit dialog.
const char* kCancel = R"([{"dialog": "196", "do": [{"report": "1251"}], "click": "2"}])";
// Two steps, since button 1 of the list leads on to dialog 164, where control 1108 takes the log
// message; it then shows up in the command line as -m "anyway".
const char* kCommitAnyway = R"([{"dialog": "196", "do": [{"report": "1251"}], "click": "1"},)"
                            R"( {"dialog": "164", "set": {"1108": "anyway"}, "click": "1"}])";

TEST_F(OrvixTargetsTest, AFolderIsOneRunInsideItAsCvsWorksThroughIt) {
    WriteFile(cvs.Path("sub/two words.c"), "changed\n");
    const struct {
        const char* command;
        // Nothing stands between the command and the directory, so a match also proves that no
        // file names were passed.
        const char* header;
        const char* output; // from the subfolder, which cvs reached by itself
    } cases[] = {
        {"OrvixUpdate", " update (in directory \"", "M sub/two words.c"},
        {"OrvixQueryUpdate", " -n update (in directory \"", "M sub/two words.c"},
        {"OrvixStatus", " status (in directory \"", "File: two words.c"},
        {"OrvixLog", " log (in directory \"", "Working file: sub/two words.c"},
    };
    for (const auto& c : cases) {
        const std::string out = ExecOk(c.command, cvs.work());
        EXPECT_TRUE(Contains(out, c.header + cvs.work() + "\")")) << c.command << "\n" << out;
        EXPECT_TRUE(Contains(out, c.output)) << c.command << "\n" << out;
        // One run: no "(1/2)" counter.
        EXPECT_FALSE(Contains(out, "(1/")) << c.command << "\n" << out;
    }
    // A subfolder named with a trailing separator is the same folder.
    const std::string out = ExecOk("OrvixStatus", cvs.Path("sub/"));
    EXPECT_TRUE(Contains(out, " status (in directory \"" + cvs.Path("sub") + "\")")) << out;
}

TEST_F(OrvixTargetsTest, AFolderCommitCommitsEveryChangedFileBelowIt) {
    Modify("main.c", "int main = 2;\n");
    Modify("sub/two words.c", "two = 2\n");
    const RunResult r =
        ExecScript("OrvixCommit", cvs.work(),
                   R"([{"dialog": "164", "set": {"1108": "the folder"}, "click": "1"}])");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, " commit -m \"the folder\" (in directory \"" + cvs.work() + "\")"))
        << r.out;
    EXPECT_FALSE(Contains(r.out, "196")) << r.out;
    EXPECT_EQ(Revision("main.c"), "1.2");
    EXPECT_EQ(Revision("sub/two words.c"), "1.2");
}

struct CheckCase {
    const char* name;
    // Makes the working copy's state; main.c is then committed.
    void (*prepare)(test::CvsFixture& cvs);
    const char* remark;
    bool cvsCommits; // whether cvs itself takes the commit once it is asked
};

class OrvixCommitChecksTest : public OrvixTargetsTest,
                              public ::testing::WithParamInterface<CheckCase> {};

const CheckCase kCheckCases[] = {
    {"Conflict",
     [](test::CvsFixture& cvs) {
         // The other checkout has to commit first: the update below then merges two changes of the
         // same line and leaves main.c in conflict.
         const std::string other = cvs.CheckoutAgain("theirs");
         WriteFile(other + "/main.c", "int main = 1;\n");
         test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "theirs", "main.c"}, other);
         WriteFile(cvs.Path("main.c"), "int main = 2;\n");
         cvs.Cvs({"update", "main.c"});
     },
     "in conflict: not edited since the merge", false},
    {"ConflictMarkers",
     [](test::CvsFixture& cvs) {
         WriteFile(cvs.Path("main.c"), "int a;\n<<<<<<< main.c\nint b;\n=======\nint c;\n"
                                       ">>>>>>> 1.2\n");
     },
     "conflict markers (line 2)", true},
    {"StickyTagOfTheFolder",
     [](test::CvsFixture& cvs) {
         cvs.Cvs({"tag", "REL_1"});
         cvs.Cvs({"update", "-r", "REL_1"});
         WriteFile(cvs.Path("main.c"), "int main = 3;\n");
     },
     "sticky tag REL_1 is not a branch", false},
    {"StickyTagOfTheFile",
     [](test::CvsFixture& cvs) {
         cvs.Cvs({"tag", "REL_1", "main.c"});
         // Naming the file keeps the tag out of the folder's CVS/Tag, which would tell a branch
         // from a plain tag. The file's own entry does not, so the remark is less definite than in
         // the case above.
         cvs.Cvs({"update", "-r", "REL_1", "main.c"});
         WriteFile(cvs.Path("main.c"), "int main = 3;\n");
     },
     "sticky tag REL_1: not known to be a branch", false},
    {"StickyDate",
     [](test::CvsFixture& cvs) {
         // A date in the future still gets the newest revision but makes the date sticky, and that
         // is what blocks the commit.
         cvs.Cvs({"update", "-D", "tomorrow", "main.c"});
         WriteFile(cvs.Path("main.c"), "int main = 4;\n");
     },
     "sticky date ", false},
    {"CrLf", [](test::CvsFixture& cvs) { WriteFile(cvs.Path("main.c"), "int a;\r\nint b;\r\n"); },
     "CR LF line ends without -kb", true},
    {"BinaryBytes",
     [](test::CvsFixture& cvs) {
         // The length is given because the text has a zero byte: six letters and digits, three
         // control bytes and the newline make 10. Without it the string would end after GIF89a.
         WriteFile(cvs.Path("main.c"), std::string("GIF89a\0\1\2\n", 10));
     },
     "binary bytes without -kb", true},
};

TEST_P(OrvixCommitChecksTest, CancelCommitsNothing) {
    GetParam().prepare(cvs);
    // Read after prepare, which can move the revision itself: the conflict's update brings main.c
    // to 1.2.
    const std::string before = Revision("main.c");
    const RunResult r = ExecScript("OrvixCommit", cvs.Path("main.c"), kCancel);
    EXPECT_TRUE(
        Contains(r.out, "ui script: 1251:   1\t" + cvs.Path("main.c") + "\t" + GetParam().remark))
        << r.out;
    EXPECT_FALSE(Contains(r.out, " commit -m")) << r.out;
    EXPECT_FALSE(Contains(r.out, "still open")) << r.out;
    EXPECT_EQ(Revision("main.c"), before);
}

TEST_P(OrvixCommitChecksTest, CommitAnywayGoesOnToTheCommitDialog) {
    GetParam().prepare(cvs);
    const std::string before = Revision("main.c");
    const RunResult r = ExecScript("OrvixCommit", cvs.Path("main.c"), kCommitAnyway);
    EXPECT_TRUE(Contains(r.out, GetParam().remark)) << r.out;
    EXPECT_TRUE(Contains(r.out, " commit -m \"anyway\" main.c (in directory")) << r.out;
    // The checks only warn, so the outcome is now up to cvs: CrLf goes in as a new revision, while
    // StickyDate leaves the revision as it was.
    if (GetParam().cvsCommits) {
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(Revision("main.c"), before);
    } else {
        // What the list warned about: cvs refuses.
        EXPECT_NE(r.exitCode, 0) << r.out;
        EXPECT_EQ(Revision("main.c"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, OrvixCommitChecksTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& param) { return std::string(param.param.name); });

// What is not a mistake passes without the list: a branch, and a -kb file with any bytes;
// with the setting off nothing is checked.
TEST_F(OrvixTargetsTest, BranchesBinaryFilesAndTheSettingPassWithoutTheList) {
    // Has no step for dialog 196, so a list that opened would find no answer and the commit would
    // not come through.
    const std::string commitOnly = R"([{"dialog": "164", "set": {"1108": "m"}, "click": "1"}])";
    cvs.Cvs({"tag", "-b", "BR"});
    cvs.Cvs({"update", "-r", "BR"});
    WriteFile(cvs.Path("main.c"), "int branch;\n");
    RunResult r = ExecScript("OrvixCommit", cvs.Path("main.c"), commitOnly);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Revision("main.c"), "1.1.1.1.2.1");

    cvs.Cvs({"update", "-A"});
    cvs.Cvs({"admin", "-kb", "main.c"});
    // admin changes the repository alone; this update brings -kb into the working copy's entry.
    cvs.Cvs({"update", "-A", "main.c"});
    WriteFile(cvs.Path("main.c"), std::string("bin\r\n\0<<<<<<< x\n", 17));
    r = ExecScript("OrvixCommit", cvs.Path("main.c"), commitOnly);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Revision("main.c"), "1.2");

    Import("\"OrvixCommitChecks\"=dword:00000000\n");
    WriteFile(cvs.Path("sub/two words.c"), "<<<<<<< mine\n");
    r = ExecScript("OrvixCommit", cvs.Path("sub/two words.c"), commitOnly);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Revision("sub/two words.c"), "1.2");
}

// A folder's commit checks the changed files below it, in subfolders too.
TEST_F(OrvixTargetsTest, AFolderCommitChecksTheFilesBelowIt) {
    WriteFile(cvs.Path("sub/two words.c"), "a\r\n");
    WriteFile(cvs.Path("main.c"), "int main = 9;\n");
    const std::string before = Revision("main.c");
    const RunResult r = ExecScript("OrvixCommit", cvs.work(), kCancel);
    EXPECT_TRUE(Contains(r.out, "ui script: 1251:   1\t" + cvs.Path("sub/two words.c") +
                                    "\tCR LF line ends without -kb"))
        << r.out;
    // A second row would mean that the harmless change of main.c was listed as well.
    EXPECT_FALSE(Contains(r.out, "1251:   2")) << r.out;
    EXPECT_EQ(Revision("main.c"), before);
}

} // namespace
} // namespace orvix
