// `orvix exec --ui-script` on the commands that show a dialog first: Commit, Tag, Untag and
// Fork against repositories made with the real cvs, checked with cvs log and cvs status.
#include "e2e/commands/orvix_exec_fixture.h"

namespace orvix {
namespace {

// A JSON string literal holding text.
std::string Json(const std::string& text) {
    // Escapes just quotes, backslashes, newlines and tabs. UTF-8 bytes pass through unchanged, and
    // so would other control characters, which JSON does not allow raw in a string, so callers
    // must not use them.
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

class OrvixDialogsTest : public OrvixExecTest {
protected:
    // Writes the script to a new numbered file in the state folder and runs the command with it.
    // An empty workspace stands for the fixture's own working copy; a test with a second checkout
    // has to name it.
    RunResult ExecScript(const std::string& command, const std::string& file,
                         const std::string& script, const std::string& workspace = {}) {
        const std::string path = state / ("script" + std::to_string(++scripts) + ".json");
        WriteFile(path, script);
        return test::Run({ORVIX_CLI, "exec", command, "--workspace",
                          workspace.empty() ? cvs.work() : workspace, "--file", file,
                          "--ui-script", path});
    }
    // The log message of one revision, as cvs log shows it.
    std::string LogMessage(const std::string& revision, const std::string& dir = {}) {
        const std::string log = cvs.Cvs({"log", "-r" + revision, "main.c"}, dir).out;
        // In cvs log output the message starts on the line after the date line and ends before the
        // row of equal signs. With no date line the revision does not exist, and the returned
        // placeholder lets a test check for exactly that. A message with a line starting with
        // ===== would be cut short.
        const std::size_t date = log.find("\ndate: ");
        if (date == std::string::npos)
            return "(no revision " + revision + ")";
        std::size_t start = log.find('\n', date + 1) + 1;
        const std::size_t end = log.find("\n=====", start);
        return log.substr(start, end - start);
    }
    std::string Status() { return cvs.Cvs({"status", "-v", "main.c"}).out; }
    void Modify(const std::string& text) { WriteFile(cvs.Path("main.c"), text); }
    // Fills in the name and clicks button 1 of dialog 182. The checks argument is raw JSON:
    // TagScript("REL_1", "\"1045\": true") gives [{"dialog": "182", "set": {"1098": "REL_1"},
    // "check": {"1045": true}, "click": "1"}].
    std::string TagScript(const std::string& name, const std::string& checks = "") {
        return "[{\"dialog\": \"182\", \"set\": {\"1098\": " + Json(name) + "}" +
               (checks.empty() ? "" : ", \"check\": {" + checks + "}") + ", \"click\": \"1\"}]";
    }
    // Raised before use, so the first script is script1.json and later runs in a test get names of
    // their own.
    int scripts = 0;
};

TEST_F(OrvixDialogsTest, CommitsAMultiLineMessageExactly) {
    // cvs itself drops line ends at the end of a message; everything else stays.
    const std::string message = "Fix the \"quoted\" word\n\ncaf\xC3\xA9 \xE2\x82\xAC, back\\slash\\\n"
                                "-n $(rm -rf x) `id` ; > out\ttab";
    // cvs commits nothing for an unchanged file, so revision 1.2 needs this edit.
    Modify("int main = 1;\n");
    const RunResult r = ExecScript("OrvixCommit", cvs.Path("main.c"),
                                   "[{\"dialog\": \"164\", \"set\": {\"1108\": " + Json(message) +
                                       "}, \"click\": \"1\"}]");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(LogMessage("1.2"), message);
    // Had a shell read the message, its "> out" would have created this file.
    EXPECT_FALSE(FileExists(cvs.work() + "/out"));
    EXPECT_FALSE(FileExists(cvs.work() + "/x"));
}

TEST_F(OrvixDialogsTest, AnEmptyMessageCommitsOnlyWhenConfirmed) {
    Modify("int main = 1;\n");
    // Deliberately left open after "answer": each run appends its own answer and the closing
    // brackets.
    const std::string empty = "[{\"dialog\": \"164\", \"set\": {\"1108\": \"\"}, \"click\": \"1\"},"
                              " {\"messagebox\": \"No log message has been entered.\", \"answer\": ";
    RunResult r = ExecScript("OrvixCommit", cvs.Path("main.c"), empty + "\"no\"}]");
    EXPECT_FALSE(Contains(r.out, "commit -m")) << r.out;
    EXPECT_EQ(LogMessage("1.2"), "(no revision 1.2)");

    // The refused run committed nothing, so the edit is still pending and this run can create 1.2.
    r = ExecScript("OrvixCommit", cvs.Path("main.c"), empty + "\"yes\"}]");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "commit -m \"\" main.c")) << r.out;
    // This text is what cvs itself records for an empty message.
    EXPECT_EQ(LogMessage("1.2"), "*** empty log message ***");
}

TEST_F(OrvixDialogsTest, TheTemplateOfAClientServerCheckoutLoadsByItself) {
    const std::string templateFile = cvs.root() + "/CVSROOT/logtemplate.txt";
    WriteFile(templateFile, "Summary: from the template\nTicket: 42\n");
    const std::string admin = state / "admin";
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "checkout", "-d", "admin", "CVSROOT"}, state.path());
    // An rcsinfo line pairs a module pattern with a template path, and ALL applies to every
    // module. Committing the file from a CVSROOT checkout makes cvs rebuild its administrative
    // copy, so the template is in force for the checkout below.
    WriteFile(admin + "/rcsinfo", ReadFile(admin + "/rcsinfo") + "ALL " + templateFile + "\n");
    test::RunOk({"cvs", "-Q", "commit", "-m", "template", "rcsinfo"}, admin);
    const std::string fork = state / "fork";
    // The :fork: method talks to a cvs server process on the same machine. The server sends the
    // template, which the client keeps in CVS/Template.
    test::RunOk({"cvs", "-Q", "-d", ":fork:" + cvs.root(), "checkout", "-d", "fork", "proj"},
                state.path());
    ASSERT_TRUE(FileExists(fork + "/CVS/Template"));

    WriteFile(fork + "/main.c", "int main = 5;\n");
    // The script sets no message, so whatever gets committed came from the template. The workspace
    // has to be the fork checkout, not the default one.
    const RunResult r = ExecScript("OrvixCommit", fork + "/main.c",
                                   "[{\"dialog\": \"164\", \"click\": \"1\"}]", fork);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(LogMessage("1.2", fork), "Summary: from the template\nTicket: 42");
}

TEST_F(OrvixDialogsTest, ARevisionMustBeNamedAndABranchTakesTheCommit) {
    Modify("int main = 1;\n");
    // Box 1069 is checked but no revision is given. The message box is answered and the dialog
    // stays up with no step left to handle it, which ends the run with the "still open" report.
    RunResult r = ExecScript(
        "OrvixCommit", cvs.Path("main.c"),
        "[{\"dialog\": \"164\", \"set\": {\"1108\": \"m\"}, \"check\": {\"1069\": true},"
        " \"click\": \"1\"},"
        " {\"messagebox\": \"Please enter the revision or branch name.\", \"answer\": \"ok\"}]");
    EXPECT_TRUE(Contains(r.out, "still open after its script step")) << r.out;
    EXPECT_FALSE(Contains(r.out, "commit -m")) << r.out;

    // This makes trunk revision 1.2, so B1 becomes branch 1.2.2 and its first commit 1.2.2.1.
    // Tagging does not move the working copy onto the branch; the -r must come from the dialog.
    cvs.Cvs({"commit", "-m", "trunk", "main.c"});
    cvs.Cvs({"tag", "-b", "B1", "main.c"});
    Modify("int main = 2;\n");
    r = ExecScript("OrvixCommit", cvs.Path("main.c"),
                   "[{\"dialog\": \"164\", \"set\": {\"1108\": \"on the branch\", \"1095\": \"B1\"},"
                   " \"check\": {\"1069\": true}, \"click\": \"1\"}]");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "commit -m \"on the branch\" -r B1 main.c")) << r.out;
    EXPECT_EQ(LogMessage("1.2.2.1"), "on the branch");
}

TEST_F(OrvixDialogsTest, TagOverwriteCheckUntagAndFork) {
    std::string out = ExecScript("OrvixTag", cvs.Path("main.c"), TagScript("REL_1")).out;
    // cvs status -v pads the tag name to 25 columns before the tab, hence the blanks in the
    // expected text.
    EXPECT_TRUE(Contains(Status(), "REL_1                    \t(revision: 1.1.1.1)")) << Status();

    Modify("int main = 1;\n");
    cvs.Cvs({"commit", "-m", "second", "main.c"});
    // Without -F an existing tag stays; with it, it moves.
    RunResult r = ExecScript("OrvixTag", cvs.Path("main.c"), TagScript("REL_1"));
    EXPECT_TRUE(Contains(Status(), "(revision: 1.1.1.1)")) << Status();
    r = ExecScript("OrvixTag", cvs.Path("main.c"), TagScript("REL_1", "\"1045\": true"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 tag -F REL_1 main.c")) << r.out;
    EXPECT_TRUE(Contains(Status(), "REL_1                    \t(revision: 1.2)")) << Status();

    // -c refuses a modified file.
    Modify("int main = 2;\n");
    r = ExecScript("OrvixTag", cvs.Path("main.c"), TagScript("REL_2", "\"1044\": true"));
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "tag -c REL_2 main.c")) << r.out;
    EXPECT_FALSE(Contains(Status(), "REL_2")) << Status();
    // Restores the text of 1.2, so that the -c of the fork below finds no local change.
    Modify("int main = 1;\n");

    r = ExecScript("OrvixUntag", cvs.Path("main.c"), TagScript("REL_1"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 tag -d REL_1 main.c")) << r.out;
    EXPECT_FALSE(Contains(Status(), "REL_1")) << Status();

    // The command contributes -b and box 1044 the -c. The first branch from 1.2 gets the number
    // 1.2.2.
    r = ExecScript("OrvixFork", cvs.Path("main.c"), TagScript("B_2", "\"1044\": true"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 tag -b -c B_2 main.c")) << r.out;
    EXPECT_TRUE(Contains(Status(), "B_2                      \t(branch: 1.2.2)")) << Status();
}

TEST_F(OrvixDialogsTest, ATagNameCvsRefusesGetsItsOwnError) {
    // A cvs tag must start with a letter and may not hold blanks or characters such as $ , . : ;
    // @. The name -d also shows that the text arrives as a tag: taken as an option it would ask
    // for a deletion, and cvs would not quote it in the error.
    for (const std::string name : {"1abc", "RE L", "a$b", "a,b", "x.y", "a:b", "a;b", "a@b", "-d"}) {
        SCOPED_TRACE(name);
        const RunResult r = ExecScript("OrvixTag", cvs.Path("main.c"), TagScript(name));
        EXPECT_NE(r.exitCode, 0) << r.out;
        EXPECT_TRUE(Contains(r.out, "cvs [tag aborted]: tag `" + name + "'")) << r.out;
        EXPECT_TRUE(Contains(r.out, "***** CVS exited with code 1")) << r.out;
        // The newline and tab in front and the blank behind match a whole tag name in the status
        // list, not a piece of other text.
        EXPECT_FALSE(Contains(Status(), "\n\t" + name + " ")) << Status();
    }
    EXPECT_TRUE(FileExists(cvs.Path("main.c")));
}

TEST_F(OrvixDialogsTest, CancelledDialogsRunNothing) {
    for (const char* command : {"OrvixCommit", "OrvixTag", "OrvixUntag", "OrvixFork"}) {
        // The * stands in for the dialog number because the commands differ: Commit shows 164, the
        // tag commands 182. Cancelling counts as success, so the exit code is 0.
        const RunResult r = ExecScript(command, cvs.Path("main.c"),
                                       "[{\"dialog\": \"*\", \"click\": \"2\"}]");
        EXPECT_EQ(r.exitCode, 0) << command << r.out;
        EXPECT_FALSE(Contains(r.out, "CVS exited")) << command << r.out;
    }
}

} // namespace
} // namespace orvix
