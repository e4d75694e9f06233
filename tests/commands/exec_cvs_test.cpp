// The file commands against the real cvs client: the executor, the real runner and a
// repository made for each test; the files' states are checked afterwards.
#include "commands/cmd_exec.h"
#include "commands/real_runner_fixture.h"
#include "commands/cmd_targets.h"
#include "commands/cvs_glue_runner.h"
#include "commands/recording_output.h"
#include "engine/cvs_glue.h"
#include "platform/child_environment.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvix {
namespace {

using namespace std::chrono_literals;
using test::FileExists;
using test::ReadFile;
using test::WriteFile;

using test::kRunTimeout;

// Run file commands through the executor and the real runner against a repository built for each
// test, then check the outcome on disk, in the output pane or by asking cvs directly.
// CommitElsewhere first makes the repository newer than the working copy where a test needs
// something to update. Run then executes one command on one file. Tests that queue entries or hold
// a run open use the executor and the runner directly, and wait for idle themselves.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ExecCvsTest : public test::RealRunnerTest {
protected:
    // Waits until a pane line holds the text.
    bool WaitForPane(const std::string& part) {
        // The text may arrive while a run is still going on, so the pane is polled. On a timeout
        // the result is false, and the callers print the pane.
        const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Contains(output.Raw(), part))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Commits new content of a file from a second working copy.
    void CommitElsewhere(const std::string& name, const std::string& content) {
        // The counter gives every call a folder of its own (other1, other2), so each commit starts
        // from a fresh checkout and can't fail for being out of date.
        const std::string other = cvs.CheckoutAgain("other" + std::to_string(++checkouts));
        WriteFile(other + "/" + name, content);
        // The "./" keeps a name such as -rHEAD.c from being taken as an option.
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "change", "./" + name}, other);
    }

    // Names that break a command built without care: one reads as a revision option, others hold
    // shell characters, quotes or a blank at the end, and one lies in a subfolder.
    test::CvsFixture cvs{{{"main.c", "int main;\n"},
                          {"-rHEAD.c", "dash\n"},
                          {"a;b $(x).c", "shell\n"},
                          {"it's \"q\".c", "quotes\n"},
                          {"ends in blank ", "blank\n"},
                          {"sub/two words.c", "two\n"}}};
    int checkouts = 0;
};

TEST_F(ExecCvsTest, UpdateBringsTheChangeCommittedElsewhere) {
    CommitElsewhere("main.c", "int main = 2;\n");
    Run(CommandKind::Update, cvs.Path("main.c"));
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 2;\n");
    const std::string pane = output.Raw();
    EXPECT_TRUE(Contains(pane, "Orvix: cvs -z8 update main.c (in directory \"" + cvs.work()))
        << pane;
    EXPECT_TRUE(Contains(pane, "***** CVS exited with code 0")) << pane;
}

// Option-like and shell-like names are updated as themselves.
TEST_F(ExecCvsTest, AwkwardNamesAreUpdatedAsThemselves) {
    for (const std::string name : {"-rHEAD.c", "a;b $(x).c", "it's \"q\".c", "ends in blank "}) {
        SCOPED_TRACE(name);
        CommitElsewhere(name, "new " + name + "\n");
        Run(CommandKind::Update, cvs.Path(name));
        // Each file gets content with its own name in it, so updating a different file would not
        // pass.
        EXPECT_EQ(ReadFile(cvs.Path(name)), "new " + name + "\n");
        EXPECT_FALSE(FileExists(cvs.work() + "/x")); // nothing was run by a shell
        EXPECT_TRUE(Contains(output.Raw(), "***** CVS exited with code 0")) << output.Raw();
    }
}

TEST_F(ExecCvsTest, QueryUpdateReportsTheChangeAndLeavesTheFile) {
    CommitElsewhere("main.c", "int main = 3;\n");
    Run(CommandKind::QueryUpdate, cvs.Path("main.c"));
    // The newer revision is only reported: -n keeps cvs from changing the disk, so the old content
    // must still be there.
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main;\n");
    EXPECT_TRUE(Contains(output.Raw(), "\nU main.c\n")) << output.Raw();
    EXPECT_TRUE(Contains(output.Raw(), "cvs -z8 -n update main.c")) << output.Raw();
}

TEST_F(ExecCvsTest, LogAndStatusDescribeTheFile) {
    Run(CommandKind::Log, cvs.Path("sub/two words.c"));
    EXPECT_TRUE(Contains(output.Raw(), "Working file: two words.c")) << output.Raw();
    // The command runs in the file's own folder and names the file without its path, in quotes
    // because of the blank.
    EXPECT_TRUE(Contains(output.Raw(),
                         "cvs -z8 log \"two words.c\" (in directory \"" + cvs.Path("sub") + "\")"))
        << output.Raw();
    Run(CommandKind::Status, cvs.Path("-rHEAD.c"));
    EXPECT_TRUE(Contains(output.Raw(), "File: -rHEAD.c")) << output.Raw();
    EXPECT_TRUE(Contains(output.Raw(), "Status: Up-to-date")) << output.Raw();
}

TEST_F(ExecCvsTest, EditKeepsABaseCopyAndUneditRemovesIt) {
    Run(CommandKind::Edit, cvs.Path("main.c"));
    EXPECT_TRUE(FileExists(cvs.Path("CVS/Base/main.c")));
    Run(CommandKind::Editors, cvs.Path("main.c"));
    // The newline in front and the tab behind pin this to a line that starts with the file's name,
    // as cvs lists an editor.
    EXPECT_TRUE(WaitForPane("\nmain.c\t")) << output.Raw();

    // Without the protocol, unedit runs with the console.
    Run(CommandKind::Unedit, cvs.Path("main.c"));
    EXPECT_FALSE(FileExists(cvs.Path("CVS/Base/main.c")));
    // Asks the repository itself: removing the base copy would not be enough if the file were
    // still listed as edited.
    const auto editors = cvs.Cvs({"editors", "main.c"});
    EXPECT_EQ(editors.out, "");
}

TEST_F(ExecCvsTest, WatchShowsInWatchersAndReleaseWatchRemovesIt) {
    Run(CommandKind::Watch, cvs.Path("main.c"));
    // Checked with cvs directly first, so that the Watchers command below is tested against a
    // watch known to exist.
    EXPECT_TRUE(Contains(cvs.Cvs({"watchers", "main.c"}).out, "edit\tunedit\tcommit"));
    Run(CommandKind::Watchers, cvs.Path("main.c"));
    EXPECT_TRUE(Contains(output.Raw(), "main.c\t")) << output.Raw();
    EXPECT_TRUE(Contains(output.Raw(), "edit\tunedit\tcommit")) << output.Raw();

    Run(CommandKind::ReleaseWatch, cvs.Path("main.c"));
    EXPECT_EQ(cvs.Cvs({"watchers", "main.c"}).out, "");
}

TEST_F(ExecCvsTest, UnlockReleasesTheRevisionLock) {
    // This system restricts "cvs admin" to a group; the repository allows -l and -u.
    test::RunOk({"sh", "-c", "echo UserAdminOptions=lu >> \"$0\"", cvs.root() + "/CVSROOT/config"});
    // The lock is set without the executor, so only the unlock is under test.
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "admin", "-l", "main.c"}, cvs.work());
    // "cvs log" lists the lockers under "locks: strict", one per indented line.
    ASSERT_TRUE(Contains(cvs.Cvs({"log", "-h", "main.c"}).out, "locks: strict\n\t"));

    Run(CommandKind::Unlock, cvs.Path("main.c"));
    EXPECT_TRUE(Contains(output.Raw(), "cvs -z8 admin -u main.c")) << output.Raw();
    // A tab after this line would begin the name of a locker; its absence means that no lock is
    // left.
    EXPECT_FALSE(Contains(cvs.Cvs({"log", "-h", "main.c"}).out, "locks: strict\n\t"));
}

TEST_F(ExecCvsTest, RemoveRunsOnlyAfterYes) {
    // No answer has been scripted yet, so the question is not answered with Yes: the file stays
    // and no cvs line appears.
    Run(CommandKind::Remove, cvs.Path("main.c"));
    EXPECT_TRUE(FileExists(cvs.Path("main.c")));
    EXPECT_EQ(output.CountLinesStartingWith("Orvix: cvs"), 0);

    prompts.Answer(platform::MessageAnswer::Yes);
    Run(CommandKind::Remove, cvs.Path("main.c"));
    EXPECT_FALSE(FileExists(cvs.Path("main.c")));
    // The file is gone from disk and the removal is scheduled, but not committed.
    EXPECT_TRUE(Contains(cvs.Cvs({"status", "main.c"}).out, "Status: Locally Removed"));
}

TEST_F(ExecCvsTest, RedirectedOutputLandsInTheFileOfTheFolder) {
    CommitElsewhere("main.c", "int main = 4;\n");
    // The targets lie in two folders, so one command becomes two entries. The relative out.txt is
    // then resolved in each entry's folder.
    EXPECT_EQ(
        exec.QueueCvsCommand(MakeTargetsText({cvs.Path("main.c"), cvs.Path("sub/two words.c")}),
                             "cvs update > out.txt"),
        2);
    EXPECT_EQ(exec.StartQueued(0), 2);
    ASSERT_TRUE(glue.WaitUntilIdle(kRunTimeout));
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 4;\n");
    // Only main.c was changed elsewhere and only its entry runs in this folder, so its line is the
    // whole content.
    EXPECT_EQ(ReadFile(cvs.Path("out.txt")), "U main.c\n");
    // What cvs prints goes to the file instead of the pane; the pane still gets the command lines
    // and a note for each redirection.
    EXPECT_FALSE(Contains(output.Raw(), "U main.c")) << output.Raw();
    EXPECT_EQ(output.CountLinesStartingWith("Orvix: (1/2) cvs -z8 update main.c (in"), 1)
        << output.Raw();
    EXPECT_EQ(output.CountLinesStartingWith("Orvix: (2/2) cvs -z8 update \"two words.c\" (in"), 1)
        << output.Raw();
    EXPECT_EQ(output.CountLinesStartingWith("Orvix: Sending output to file: \"out.txt\""), 2)
        << output.Raw();
}

// A run held up by a repository lock: commands meanwhile are refused, Stop ends it.
TEST_F(ExecCvsTest, BusyRefusalAndStopDuringARun) {
    // cvs takes a folder of this name as another client's lock and keeps waiting, so the update
    // can't finish on its own.
    test::MakeDirs(cvs.root() + "/proj/#cvs.lock");
    current = cvs.Path("main.c");
    exec.Execute(CommandKind::Update, current, 0);
    // The second command may only be tried once the update is known to be running, or it would not
    // be refused.
    ASSERT_TRUE(WaitForPane("waiting for")) << output.Raw();

    exec.Execute(CommandKind::Log, current, 0);
    const auto status = output.Status();
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), "CVS already running - wait or hit the Stop button...");

    exec.Execute(CommandKind::Stop, current, 0);
    ASSERT_TRUE(glue.WaitUntilIdle(kRunTimeout));
    EXPECT_FALSE(glue.IsActive());
    // A stopped run ends with the kill message alone, without an exit code line. The refused log
    // command must not start afterwards either, and the queue has to be empty.
    EXPECT_EQ(output.CountLinesStartingWith("***** CVS process killed!"), 1) << output.Raw();
    EXPECT_EQ(output.CountLinesStartingWith("***** CVS exited"), 0) << output.Raw();
    EXPECT_EQ(output.CountLinesStartingWith("Orvix: cvs -z8 log"), 0) << output.Raw();
    EXPECT_EQ(glue.GetEntryCount(), 0);
}

} // namespace
} // namespace orvix
