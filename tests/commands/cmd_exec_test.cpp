/*
 * Drives CCmdExec with a fake runner and checks what reaches it: the pairs of command line and
 * folder it queues, the login root and argv of each run, and the settings passed at the start.
 * Messages and questions are captured by recording objects in the fixture. Tests set the global
 * settings first, then call Execute, ExecuteOnTargets or QueueCvsCommand, and finally read the
 * runner and the recordings. Two derived fixtures add real folders on disk, one with CVS/Entries
 * files for sorting known from unknown files, one with CVS/Root files for the login rules.
 */
#include "commands/cmd_exec.h"

#include "commands/cmd_batch.h"
#include "commands/cmd_targets.h"
#include "commands/fake_runner.h"
#include "commands/file_commands.h"
#include "commands/recording_output.h"
#include "engine/cmd_args.h"
#include "platform/child_environment.h"
#include "settings/settings.h"
#include "support/param_name.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Settings and the child environment are process-wide, so both ends of a test reset the settings.
// Saving before a run is turned off explicitly, so that FileSaveAll() is recorded only where a
// test asks for it.
class CmdExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        settings::OrvixSaveB4RunCVS = 0;
    }
    void TearDown() override {
        settings::ResetSettingsToDefaults();
        // Queueing can set HOME in this singleton; without the reset the value would leak into the
        // next test.
        platform::ChildEnvironment::Instance().Reset();
    }

    // Both callbacks capture the fixture, so an executor must not outlive it. The first reads
    // currentFile at the time of the call, and the second records every path the executor asks to
    // have described.
    CCmdExec MakeExec() {
        return CCmdExec(runner, {[this] { return currentFile; },
                                 [this](const std::string& path) { described.push_back(path); }});
    }

    // Neither the output nor the prompts are handed to the executor; they take effect by being
    // constructed. A test may therefore create its own RecordingOutput, which then receives the
    // messages instead of this one.
    test::RecordingOutput output;
    test::ScriptedPrompts prompts;
    test::FakeRunner runner;
    std::string currentFile = "/w/main.c";
    std::vector<std::string> described;
};

// The path is split into the folder to run in and a bare name: "/w/main.c" becomes "main.c" run in
// "/w". The compression option -z8 is placed directly after "cvs".
TEST_F(CmdExecTest, UpdateQueuesOneEntryInTheFilesFolderAndStarts) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Update, "/w/main.c", 0);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update main.c", "/w"}}));
    ASSERT_EQ(runner.starts.size(), 1u);
    EXPECT_TRUE(output.Lines().empty());
    // The current file is described once before building and once before the start.
    EXPECT_EQ(described, (std::vector<std::string>{"/w/main.c", "/w/main.c"}));
}

// The console flag comes from the last argument of Execute, the rest from the settings. Message
// level 2 shows up twice, as start.messages and as -Q in the command line.
TEST_F(CmdExecTest, StartPassesTheSettingsInOrder) {
    settings::CVSUseCvsguiProtocol = 1;
    settings::CVSMessages = 2;
    settings::OrvixUseDialUp = 1;
    settings::OrvixSoftWarnings = 0;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Log, "/w/main.c", 1);
    ASSERT_EQ(runner.starts.size(), 1u);
    const auto& start = runner.starts[0];
    EXPECT_TRUE(start.useProtocol);
    EXPECT_EQ(start.messages, 2);
    EXPECT_TRUE(start.dialUp);
    EXPECT_FALSE(start.softWarnings);
    EXPECT_TRUE(start.tty);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -Q -z8 log main.c", "/w"}}));
}

// One Execute saves twice. After the setting is turned off the total is still 2, which shows that
// the second run added no save.
TEST_F(CmdExecTest, SavesAllDocumentsBeforeBuildingAndBeforeStartingWhenAsked) {
    settings::OrvixSaveB4RunCVS = 1;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Status, "/w/main.c", 0);
    EXPECT_EQ(output.Commands(), (std::vector<std::string>{"FileSaveAll()", "FileSaveAll()"}));

    settings::OrvixSaveB4RunCVS = 0;
    runner.entries.clear();
    exec.Execute(CommandKind::Status, "/w/main.c", 0);
    EXPECT_EQ(output.Commands().size(), 2u);
}

TEST_F(CmdExecTest, StopWhileNothingRunsDoesNothing) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Stop, "", 0);
    EXPECT_TRUE(output.Lines().empty());
    EXPECT_TRUE(output.Status().empty());
    EXPECT_EQ(runner.stops, 0);
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());
}

// Stop acts on the active runner even though a file is given; the file must not end up as a queued
// command.
TEST_F(CmdExecTest, StopDuringARunStopsItAndQueuesNothing) {
    runner.active = true;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Stop, "/w/main.c", 0);
    EXPECT_EQ(runner.stops, 1);
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_TRUE(output.Status().empty());
    EXPECT_TRUE(output.Lines().empty());
}

// Each round has its own output, so exactly one message per call is expected, while the shared
// runner must stay empty over all rounds. The pane line carries the "Orvix: " prefix, the status
// bar the bare text.
TEST_F(CmdExecTest, EmptyArgumentIsReportedInThePaneAndOnTheStatusBar) {
    for (const char* argument : {"", "   ", " \t\n"}) {
        test::RecordingOutput out;
        CCmdExec exec = MakeExec();
        exec.Execute(CommandKind::Update, argument, 0);
        EXPECT_EQ(out.Lines(),
                  std::vector<std::string>{"Orvix: No argument for command, please specify file or "
                                           "directory."});
        EXPECT_EQ(out.Status(), std::vector<std::string>{
                                    "No argument for command, please specify file or directory."});
        EXPECT_TRUE(runner.entries.empty());
        EXPECT_TRUE(runner.starts.empty());
        EXPECT_TRUE(exec.LastCommandFailed());
    }
}

// The outcome persists between calls, so the order matters: the blank argument sets the failure,
// Stop keeps it, a successful update clears it, and the busy runner sets it again.
TEST_F(CmdExecTest, OnlyACommandThatRanNothingBecauseOfAnErrorCountsAsFailed) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Update, "", 0);
    EXPECT_TRUE(exec.LastCommandFailed());
    exec.Execute(CommandKind::Stop, "", 0); // a stop leaves the outcome alone
    EXPECT_TRUE(exec.LastCommandFailed());
    exec.Execute(CommandKind::Update, "/w/main.c", 0);
    EXPECT_FALSE(exec.LastCommandFailed());
    runner.active = true;
    exec.Execute(CommandKind::Update, "/w/main.c", 0);
    EXPECT_TRUE(exec.LastCommandFailed());
}

// Remove is included because it normally asks for confirmation. The busy check has to come before
// that question, or the user would confirm a command that cannot run. Two calls give two status
// texts.
TEST_F(CmdExecTest, CommandDuringARunGivesOnlyTheBusyMessage) {
    runner.active = true;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Remove, "/w/main.c", 0);
    exec.Execute(CommandKind::Update, "/w/main.c", 0);
    EXPECT_EQ(output.Status(),
              std::vector<std::string>(2, "CVS already running - wait or hit the Stop button..."));
    EXPECT_TRUE(output.Lines().empty());
    EXPECT_TRUE(prompts.Asked().empty()); // the confirmation does not appear
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_EQ(runner.stops, 0);
}

// The return value counts the runs queued, so a refusal is 0.
TEST_F(CmdExecTest, QueueingIsRefusedDuringARun) {
    runner.active = true;
    CCmdExec exec = MakeExec();
    EXPECT_EQ(exec.QueueCvsCommand(MakeTargetsText({"/w/a.c"}), "cvs update "), 0);
    EXPECT_TRUE(runner.entries.empty());
}

// The expected console is "no protocol, or CVSShowTTY set"; the value given to Execute has no
// influence. In the row {1, 0, 1, false} the caller asks for a console and gets none, and in {1,
// 1, 0, true} it gets one without asking.
struct UneditTtyCase {
    int useProtocol;
    int showTty;
    int ttyGiven;
    bool ttyUsed;
};

class UneditTtyTest : public CmdExecTest, public ::testing::WithParamInterface<UneditTtyCase> {};

TEST_P(UneditTtyTest, UneditRunsWithTheConsoleWithoutTheProtocol) {
    settings::CVSUseCvsguiProtocol = GetParam().useProtocol;
    settings::CVSShowTTY = GetParam().showTty;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Unedit, "/w/main.c", GetParam().ttyGiven);
    ASSERT_EQ(runner.starts.size(), 1u);
    EXPECT_EQ(runner.starts[0].tty, GetParam().ttyUsed);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 unedit main.c", "/w"}}));
}

INSTANTIATE_TEST_SUITE_P(Settings, UneditTtyTest,
                         ::testing::Values(UneditTtyCase{0, 0, 0, true},
                                           UneditTtyCase{0, 1, 0, true},
                                           UneditTtyCase{1, 0, 1, false},
                                           UneditTtyCase{1, 1, 0, true}),
                         [](const auto& row) {
                             // The row index and all three inputs go into the name, so a failing
                             // combination can be told from the test name alone.
                             return orvix::test::CaseName(
                                 row.index, "protocol " + std::to_string(row.param.useProtocol) +
                                                " tty " + std::to_string(row.param.showTty) +
                                                " given " + std::to_string(row.param.ttyGiven));
                         });

// The counterpart of the Unedit rows: with CVSShowTTY on, Edit still runs without a console
// because the caller passed 0.
TEST_F(CmdExecTest, OtherKindsKeepTheGivenTty) {
    settings::CVSShowTTY = 1;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Edit, "/w/main.c", 0);
    ASSERT_EQ(runner.starts.size(), 1u);
    EXPECT_FALSE(runner.starts[0].tty);
}

// Four paths in three folders give three runs. Folders are sorted, and so are the names within
// one: "a b.c" comes before "b.c" although it was given last. Only the name with a blank is
// quoted.
TEST_F(CmdExecTest, ThreeFoldersQueueThreeEntriesInFolderOrder) {
    CCmdExec exec = MakeExec();
    const std::string targets = MakeTargetsText({"/z/c.c", "/w/b.c", "/x/d.c", "/w/a b.c"});
    EXPECT_EQ(exec.QueueCvsCommand(targets, "cvs update "), 3);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update \"a b.c\" b.c", "/w"},
                                       {"cvs -z8 update d.c", "/x"},
                                       {"cvs -z8 update c.c", "/z"}}));
}

// The blank path names no target and is dropped, leaving two folders and a result of 2. The queued
// text shows the redirection, but the invocation carries it apart: commandLine ends before the
// ">", outputFile holds "out.txt", and argv has the names without their quotes.
TEST_F(CmdExecTest, PathsAreQueuedAsTheirTextIs) {
    CCmdExec exec = MakeExec();
    const std::vector<std::string> paths = {"/z/c.c", "/w/b.c", " ", "/w/a b.c"};
    EXPECT_EQ(exec.QueueCvsCommand(paths, "cvs update > out.txt"), 2);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update \"a b.c\" b.c > out.txt", "/w"},
                                       {"cvs -z8 update c.c > out.txt", "/z"}}));
    EXPECT_EQ(runner.invocations[0].commandLine, "cvs -z8 update \"a b.c\" b.c");
    EXPECT_EQ(runner.invocations[0].outputFile, "out.txt");
    EXPECT_FALSE(runner.invocations[0].detached);
    EXPECT_EQ(runner.invocations[0].argv,
              (std::vector<std::string>{"cvs", "-z8", "update", "a b.c", "b.c"}));
}

// The argv the child gets is the command line the header shows, word for word.
TEST_F(CmdExecTest, TheArgvIsTheShownLineSplit) {
    CCmdExec exec = MakeExec();
    const std::vector<std::string> paths = {"/w/-rHEAD.c", "/w/a;b $(x).c", "/w/q\"uote.c", "/w/>",
                                            "/w/two  blanks"};
    EXPECT_EQ(exec.QueueCvsCommand(paths, "cvs update -r \"a b\" "), 1);
    ASSERT_EQ(runner.invocations.size(), 1u);
    EXPECT_EQ(runner.invocations[0].argv,
              platform::SplitCommandLine(runner.invocations[0].commandLine));
    // Five words come from the command (cvs, -z8, update, -r, a b) and five from the file names,
    // so no name was split, merged or lost.
    EXPECT_EQ(runner.invocations[0].argv.size(), 10u);
}

// The names have to be inserted between "update" and "> out.txt"; appended at the end they would
// follow the output file. Every folder's run repeats the redirection.
TEST_F(CmdExecTest, RedirectionGoesAfterTheFileNames) {
    CCmdExec exec = MakeExec();
    EXPECT_EQ(exec.QueueCvsCommand(MakeTargetsText({"/w/a.c", "/x/b.c"}), "cvs update > out.txt"),
              2);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update a.c > out.txt", "/w"},
                                       {"cvs -z8 update b.c > out.txt", "/x"}}));
}

// Without the "./" prefix, cvs would read "-rHEAD.c" as its option -r with the value "HEAD.c". The
// other name is quoted for its blank, and its ";" and "$" pass through unchanged.
TEST_F(CmdExecTest, OptionLikeAndShellLikeNamesStayFileNames) {
    CCmdExec exec = MakeExec();
    EXPECT_EQ(
        exec.QueueCvsCommand(MakeTargetsText({"/w/-rHEAD.c", "/w/a;b $(x).c"}), "cvs update "), 1);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update ./-rHEAD.c \"a;b $(x).c\"", "/w"}}));
}

// A name that ends in a blank or newline is quoted, because the splitter would otherwise treat
// that character as a separator and cvs would get a different file name.
TEST_F(CmdExecTest, NamesEndingInWhiteSpaceReachTheClientWhole) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Update, "/w/trail ", 0);
    exec.Execute(CommandKind::Log, "/w/nl\n", 0);
    EXPECT_EQ(runner.entries,
              (Entries{{"cvs -z8 update \"trail \"", "/w"}, {"cvs -z8 log \"nl\n\"", "/w"}}));
}

// The trailing slash leaves no file name, so the run gets none and starts inside the folder, where
// cvs by default works on everything below.
TEST_F(CmdExecTest, AFolderTargetRunsOnTheWholeFolder) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Update, "/w/sub/", 0);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update", "/w/sub"}}));
}

// A working copy written by hand: a.c and b.c in the top folder, d.c in sub, u.c unknown.
class CmdExecTargetsTest : public CmdExecTest {
protected:
    // An Entries line starts with the file name and the revision, and a "D" line names a
    // subfolder. u.c is written to disk but has no line, which is what makes it unknown. The base
    // SetUp must run as well, since it resets the settings.
    void SetUp() override {
        CmdExecTest::SetUp();
        const std::string entry = "/1.1/Sun Feb  5 10:11:12 2006//\n";
        test::WriteFile(dir / "CVS/Entries", "/a.c" + entry + "/b.c" + entry + "D/sub////\n");
        test::WriteFile(dir / "sub/CVS/Entries", "/d.c" + entry);
        for (const char* file : {"a.c", "b.c", "u.c", "sub/d.c"})
            test::WriteFile(dir / file, "int x;\n");
    }
    std::string Path(const std::string& relative) { return dir / relative; }
    test::TempDir dir;
};

// The targets are given out of order to show the grouping: u.c drops out, a.c and b.c share one
// run, and d.c gets its own in sub. A single start covers both queued runs.
TEST_F(CmdExecTargetsTest, TargetsQueueOneEntryPerFolderAndLeaveUnknownFilesOut) {
    CCmdExec exec = MakeExec();
    exec.ExecuteOnTargets(CommandKind::Update,
                          {Path("sub/d.c"), Path("u.c"), Path("b.c"), Path("a.c")}, 0);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update a.c b.c", dir.path()},
                                       {"cvs -z8 update d.c", Path("sub")}}));
    EXPECT_EQ(runner.starts.size(), 1u);
    EXPECT_FALSE(exec.LastCommandFailed());
}

// Here the path has no trailing slash, so the folder is recognised by its presence on disk. It
// becomes one run without names instead of a list of the files below it.
TEST_F(CmdExecTargetsTest, AFolderIsOneRunInsideIt) {
    CCmdExec exec = MakeExec();
    exec.ExecuteOnTargets(CommandKind::Status, {Path("sub")}, 0);
    exec.Execute(CommandKind::Log, dir.path(), 0);
    EXPECT_EQ(runner.entries,
              (Entries{{"cvs -z8 status", Path("sub")}, {"cvs -z8 log", dir.path()}}));
}

// a.c has an entry and is dropped, u.c is taken as named, and "sub/" is searched for unknown
// files. There d.c is known, and v.o and notes.txt are ignored, which leaves v.c and .cvsignore,
// itself an unknown file.
TEST_F(CmdExecTargetsTest, AddTakesTheUnknownFilesAmongAndBelowTheTargets) {
    test::WriteFile(dir / "sub/v.c", "int v;\n");
    test::WriteFile(dir / ".#a.c.1.1", "int x;\n");
    // What cvs's ignore rules leave out is no unknown file to add: a build product, and a
    // name the folder's .cvsignore names.
    test::WriteFile(dir / "sub/v.o", "object");
    test::WriteFile(dir / "sub/notes.txt", "mine");
    test::WriteFile(dir / "sub/.cvsignore", "notes.txt\n");
    CCmdExec exec = MakeExec();
    exec.ExecuteOnTargets(CommandKind::Add, {Path("a.c"), Path("u.c"), Path("sub/")}, 0);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 add u.c", dir.path()},
                                       {"cvs -z8 add .cvsignore v.c", Path("sub")}}));
}

// Two different outcomes are kept apart. Targets that are real but all filtered out give one
// explanatory line and no failure; targets that are all blank count as a missing argument and do
// fail.
TEST_F(CmdExecTargetsTest, NothingToWorkOnIsSaidAndIsNoError) {
    const struct {
        CommandKind kind;
        std::vector<std::string> targets;
        const char* line;
    } cases[] = {
        {CommandKind::Update, {Path("u.c")}, "Orvix: None of these files is under CVS."},
        {CommandKind::Add, {Path("a.c"), Path("sub/d.c")}, "Orvix: No unknown files to add."},
    };
    for (const auto& c : cases) {
        test::RecordingOutput out;
        CCmdExec exec = MakeExec();
        exec.ExecuteOnTargets(c.kind, c.targets, 0);
        EXPECT_EQ(out.Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(runner.entries.empty());
        EXPECT_FALSE(exec.LastCommandFailed());
    }
    CCmdExec exec = MakeExec();
    exec.ExecuteOnTargets(CommandKind::Update, {" ", ""}, 0);
    EXPECT_TRUE(exec.LastCommandFailed());
    EXPECT_TRUE(runner.starts.empty());
}

// The runner accepts one entry and refuses the second. The result counts the accepted one, and the
// single message shows that the third folder is not tried after a refusal.
TEST_F(CmdExecTest, RefusedEntryStopsQueueingWithAMessage) {
    runner.refuseAfter = 1;
    CCmdExec exec = MakeExec();
    EXPECT_EQ(exec.QueueCvsCommand(MakeTargetsText({"/w/a.c", "/x/b.c", "/y/c.c"}), "cvs log "), 1);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"Orvix: Could not add child process..."});
}

// One target makes one invocation, so the error appears once in the pane and once on the status
// bar.
TEST_F(CmdExecTest, InconsistentQueueIsReportedPerInvocation) {
    runner.inconsistent = true;
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Update, "/w/main.c", 0);
    EXPECT_EQ(output.Lines(), std::vector<std::string>{"Orvix: Could not add command."});
    EXPECT_EQ(output.Status(), std::vector<std::string>{"Could not add command."});
}

// HOME has to be in place by the time commands are queued; nothing is started here. value_or turns
// a missing variable into an ordinary mismatch instead of an exception.
TEST_F(CmdExecTest, QueueingSetsHomeForTheClients) {
    settings::CVSCvsUseEnvHome = 0;
    settings::CVSCvsHome = "/srv/cvshome";
    CCmdExec exec = MakeExec();
    EXPECT_EQ(exec.QueueCvsCommand(MakeTargetsText({"/w/a.c"}), "cvs log "), 1);
    EXPECT_EQ(platform::ChildEnvironment::Instance().Get("HOME").value_or(""), "/srv/cvshome");
}

TEST_F(CmdExecTest, StartQueuedWithNothingQueuedStartsNothing) {
    CCmdExec exec = MakeExec();
    EXPECT_EQ(exec.StartQueued(0), 0);
    EXPECT_TRUE(runner.starts.empty());
}

// With no answer scripted, the question counts as declined and nothing is queued. The confirmation
// matters because "remove -f" deletes the file from the disk. Once Yes is scripted, the same call
// goes through.
TEST_F(CmdExecTest, RemoveAnsweredNoRunsNothing) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Remove, "/w/main.c", 0);
    EXPECT_EQ(prompts.Asked().size(), 1u);
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());

    prompts.Answer(platform::MessageAnswer::Yes);
    exec.Execute(CommandKind::Remove, "/w/main.c", 0);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 remove -f main.c", "/w"}}));
}

// One runner and one output serve all five kinds, so the checks after the loop cover them
// together.
TEST_F(CmdExecTest, ACancelledDialogQueuesNothing) {
    // No dialog host: every dialog answers Cancel.
    CCmdExec exec = MakeExec();
    for (CommandKind kind : {CommandKind::Commit, CommandKind::Tag, CommandKind::Untag,
                             CommandKind::Fork, CommandKind::UpdateWithSettings})
        exec.Execute(kind, "/w/main.c", 0);
    EXPECT_TRUE(output.Lines().empty());
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());
}

} // namespace
} // namespace orvix

namespace orvix {
namespace {

// RunFileCommand takes no console argument. It reads CVSShowTTY itself, so Watch gets a console
// here, while a direct Execute with 0 would not.
TEST_F(CmdExecTest, RowActionsUseTheCurrentFileAndTheConsoleSetting) {
    settings::CVSShowTTY = 1;
    CCmdExec exec = MakeExec();
    RunFileCommand(exec, CommandKind::Watch, "/w/main.c");
    ASSERT_EQ(runner.starts.size(), 1u);
    EXPECT_TRUE(runner.starts[0].tty);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 watch add main.c", "/w"}}));

    // Stop takes no argument, even when a file is current.
    runner.entries.clear();
    runner.active = true;
    RunFileCommand(exec, CommandKind::Stop, "/w/main.c");
    EXPECT_EQ(runner.stops, 1);
    EXPECT_TRUE(runner.entries.empty());
}

} // namespace
} // namespace orvix

namespace orvix {
namespace {

// Each run carries the pserver root it may offer a login to; Login and Logout carry none,
// run in the file's folder on no file, and Login asks on a console without the protocol.
class LoginRootTest : public CmdExecTest {
protected:
    // Three cases are set up by two folders: p has a pserver root, l a local one, and n, which the
    // tests only name, is never created and so has no CVS/Root.
    void SetUp() override {
        CmdExecTest::SetUp();
        test::MakeDirs(dir / "p/CVS");
        test::MakeDirs(dir / "l/CVS");
        test::WriteFile(dir / "p/CVS/Root", std::string(kPserver) + "\n");
        test::WriteFile(dir / "l/CVS/Root", "/srv/cvs\n");
    }
    static constexpr const char* kPserver = ":pserver:anna@cvs.example.org:/cvsroot";
    test::TempDir dir;
};

// Runs are queued in folder order l, n, p, not in the order given, so the pserver root is expected
// in the third place. The last check confirms that this entry is the one for p.
TEST_F(LoginRootTest, ARunOffersTheLoginOnlyForItsFoldersPserverRoot) {
    CCmdExec exec = MakeExec();
    const std::string targets = MakeTargetsText({dir / "p/a.c", dir / "l/b.c", dir / "n/c.c"});
    EXPECT_EQ(exec.QueueCvsCommand(targets, "cvs update "), 3);
    EXPECT_EQ(runner.loginRoots, (std::vector<std::string>{"", "", kPserver}));
    EXPECT_EQ(runner.entries[2].second, dir / "p");
}

// What counts is the command word, found after the global options and their values: "-d <root>"
// and "-z 3" must be skipped as pairs. After "update", the word "login" is a mere argument, and
// "login.c" is not the command "login".
TEST_F(LoginRootTest, ALoginTypedAsACommandOffersNoSecondLogin) {
    CCmdExec exec = MakeExec();
    const std::string targets = MakeTargetsText({dir / "p/a.c"});
    const std::pair<const char*, bool> cases[] = {{"cvs -d :pserver:x@h:/r login ", true},
                                                  {"cvs -z 3 -q logout ", true},
                                                  {"cvs update -d login.c ", false},
                                                  {"cvs update login ", false},
                                                  {"cvs login.c ", false}};
    for (const auto& [command, logsIn] : cases) {
        runner.entries.clear();
        runner.loginRoots.clear();
        ASSERT_EQ(exec.QueueCvsCommand(targets, command), 1) << command;
        EXPECT_EQ(runner.loginRoots[0], logsIn ? "" : kPserver) << command;
    }
}

// The root is read from p/CVS/Root and written into the line with -d, and the given file name is
// left out. Execute always gets 0 for the console here; of the four combinations only Login
// without the protocol turns it on, since the password must be typed somewhere.
TEST_F(LoginRootTest, LoginAndLogoutRunOnTheRootItselfAndOfferNoSecondLogin) {
    for (const bool protocol : {false, true}) {
        settings::CVSUseCvsguiProtocol = protocol;
        for (const CommandKind kind : {CommandKind::Login, CommandKind::Logout}) {
            runner.entries.clear();
            runner.loginRoots.clear();
            runner.starts.clear();
            CCmdExec exec = MakeExec();
            exec.Execute(kind, dir / "p/a.c", 0);
            const std::string command = kind == CommandKind::Login ? "login" : "logout";
            const std::string line = "cvs -z8 -d " + std::string(kPserver) + " " + command;
            EXPECT_EQ(runner.entries, (Entries{{line, dir / "p"}}));
            EXPECT_EQ(runner.loginRoots, (std::vector<std::string>{""}));
            ASSERT_EQ(runner.starts.size(), 1u);
            EXPECT_EQ(runner.starts[0].tty, kind == CommandKind::Login && !protocol) << command;
        }
    }
}

// Neither case is an error: nothing is queued and each leaves one line, in call order. The first
// message names the local root, the second the folder that lacks a CVS/Root.
TEST_F(LoginRootTest, OtherRootsNeedNoLoginAndFoldersWithoutOneAreSaidSo) {
    CCmdExec exec = MakeExec();
    exec.Execute(CommandKind::Login, dir / "l/b.c", 0);
    exec.Execute(CommandKind::Logout, dir / "n/c.c", 0);
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_FALSE(exec.LastCommandFailed());
    const auto lines = output.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Orvix: No login is needed for /srv/cvs: only pserver roots take a password.");
    EXPECT_EQ(lines[1], "Orvix: No CVSROOT to log out of: " + dir / "n" + " has no CVS/Root.");
}

} // namespace
} // namespace orvix
