// The diff builder through the executor, with a recording runner: what the Diff dialog's
// choices queue, the temporary copies, the offline comparison and its report. The dialog is
// answered by a function that edits its model as a user would.
#include "commands/cmd_batch.h"
#include "commands/cmd_exec.h"
#include "commands/diff_command.h"
#include "commands/diff_copies.h"
#include "commands/fake_runner.h"
#include "commands/recording_output.h"
#include "engine/text_utils.h"
#include "integration/integration_manager.h"
#include "platform/command_line.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace orvix {
namespace {

using dialogs::CompareType;
using dialogs::DiffMode;
using dialogs::DiffModel;
using Entries = std::vector<std::pair<std::string, std::string>>;
using Words = std::vector<std::string>;

// Run the diff command through a CCmdExec on a FakeRunner and compare the queued pairs of command
// line and folder with the expected ones. SetUp prepares the state the command reads outside the
// fixture: settings, the remembered dialog state, TMPDIR, the session's copies and two hooks. A
// test sets answer, shift or settings, then calls Diff, which builds a new executor for that call.
// What carries over from one Diff to the next is therefore the remembered state, the settings, the
// session copies and the runner's list.
class DiffCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        // Has to follow the reset, which would otherwise put the default back.
        settings::OrvixSaveB4RunCVS = 0;
        RememberedDiffState() = {};
        ::setenv("TMPDIR", temp.path().c_str(), 1);
        // The copies' folder is made from TMPDIR when the first copy is created, so a folder left
        // by an earlier test has to go for this test's TMPDIR to count.
        SessionDiffCopies().Release();
        SetDiffUi({[this](DiffModel& dialog) {
                       ++shown;
                       // An empty answer plays the user who cancels: the dialog counts as shown,
                       // but returns false without Ok.
                       if (!answer)
                           return false;
                       answer(dialog);
                       dialog.Ok();
                       return true;
                   },
                   [this] { return shift; }});
        // Collects the operations sent to the integration, such as "FlashMargin ff 3000" after a
        // reported failure.
        CAICIntegrationManager::SetTestHook(
            [this](std::string_view operation) { integration.emplace_back(operation); });
        test::MakeDirs(work / "CVS");
        // These entries supply the working revisions the external diff fetches: 1.4 for main.c,
        // 1.2 for b.c and 1.7 for c.c. new.c is written to disk below but has no entry.
        test::WriteFile(work / "CVS/Entries", "/main.c/1.4/Mon Jan  1 00:00:00 2024//\n"
                                              "/b.c/1.2/Mon Jan  1 00:00:00 2024//\n"
                                              "/c.c/1.7/Mon Jan  1 00:00:00 2024//\nD\n");
        for (const char* name : {"main.c", "b.c", "c.c", "new.c"})
            test::WriteFile(work / name, "text\n");
    }
    void TearDown() override {
        SessionDiffCopies().Release();
        // Both hooks capture this, so they have to be gone before the fixture is destroyed.
        SetDiffUi({});
        CAICIntegrationManager::SetTestHook(nullptr);
        settings::ResetSettingsToDefaults();
        RememberedDiffState() = {};
        ::unsetenv("TMPDIR");
    }

    void Diff(const std::string& file, CommandKind kind = CommandKind::Diff) {
        CCmdExec exec(runner, {[file] { return file; }, [](const std::string&) {}});
        exec.Execute(kind, file, 0);
    }
    // The words the runner will split an entry's command line into.
    Words WordsOf(std::size_t entry) const {
        // at() throws when the entry was never queued, so a missing command fails the test instead
        // of reading past the list.
        return platform::SplitCommandLine(runner.entries.at(entry).first);
    }
    std::string CopyFolder() const { return SessionDiffCopies().Folder(); }

    test::TempDir temp;
    test::TempDir work;
    test::RecordingOutput output;
    test::ScriptedPrompts prompts;
    test::FakeRunner runner;
    std::function<void(DiffModel&)> answer;
    bool shift = false;
    int shown = 0;
    std::vector<std::string> integration;
};

TEST_F(DiffCommandTest, CommandLineChoicesBecomeTheCvsDiffLine) {
    const struct {
        const char* name;
        std::function<void(DiffModel&)> choose;
        const char* line;
    } cases[] = {
        {"unified", [](DiffModel& d) { d.m_unified = true; }, "cvs -z8 diff -u main.c"},
        {"other revision",
         [](DiffModel& d) {
             d.m_compareType = CompareType::OtherRevision;
             // The blanks around a revision are dropped: "  1.1 " is queued as -r 1.1.
             d.m_revision1 = "  1.1 ";
         },
         "cvs -z8 diff -r 1.1 main.c"},
        {"two revisions",
         [](DiffModel& d) {
             d.m_compareType = CompareType::TwoRevisions;
             d.m_revision1 = "1.1";
             d.m_revision2 = "1.3";
         },
         "cvs -z8 diff -r 1.1 -r 1.3 main.c"},
        {"date",
         [](DiffModel& d) {
             d.m_compareType = CompareType::OtherRevision;
             // Only the outer blanks go. The inner ones stay, so the date has to be quoted in the
             // line.
             d.m_revision1 = " 2 days ago ";
             d.m_isDate1 = true;
         },
         "cvs -z8 diff -D \"2 days ago\" main.c"},
        {"same revision ignores the fields",
         [](DiffModel& d) {
             // The compare type stays at SameRevision, so 1.1 must not reach the line, while the
             // keyword choice (index 4 gives -ko) and the other options still do.
             d.m_revision1 = "1.1";
             d.m_keywordIndex = 4;
             d.m_otherOptions = "-p";
         },
         "cvs -z8 diff -ko -p main.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The runner keeps adding to its list, and each case compares the whole list with a single
        // entry.
        runner.entries.clear();
        // The remembered dialog state is not reset here. The date case thus opens with the second
        // revision 1.3 left by the case before it, and its line shows that OtherRevision ignores
        // that field.
        settings::ResetSettingsToDefaults();
        settings::OrvixSaveB4RunCVS = 0;
        answer = c.choose;
        Diff(work / "main.c");
        EXPECT_EQ(runner.entries, (Entries{{c.line, work.path()}}));
    }
    // The date reaches the client as one argument.
    EXPECT_EQ(WordsOf(0), (Words{"cvs", "-z8", "diff", "-ko", "-p", "main.c"}));
}

// The quotes in the queued line exist for the splitter: -D "2 days ago" has to come back as two
// words, not four.
TEST_F(DiffCommandTest, TheDateIsOneArgument) {
    answer = [](DiffModel& d) {
        d.m_compareType = CompareType::OtherRevision;
        d.m_revision1 = "2 days ago";
        d.m_isDate1 = true;
    };
    Diff(work / "main.c");
    EXPECT_EQ(WordsOf(0), (Words{"cvs", "-z8", "diff", "-D", "2 days ago", "main.c"}));
}

// No answer is set, so the dialog is cancelled. The count of one proves it was really shown and
// not skipped.
TEST_F(DiffCommandTest, CancelQueuesNothingAndKeepsTheRememberedState) {
    RememberedDiffState().revision1 = "1.2";
    Diff(work / "main.c");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(runner.entries.empty());
    EXPECT_TRUE(runner.starts.empty());
    EXPECT_EQ(RememberedDiffState().revision1, "1.2");
}

TEST_F(DiffCommandTest, OkRemembersTheChoicesForTheNextDiff) {
    answer = [](DiffModel& d) {
        d.m_compareType = CompareType::TwoRevisions;
        d.m_revision1 = "1.1";
        d.m_revision2 = "1.3";
        d.m_isDate2 = true;
        d.m_otherOptions = "-b";
    };
    Diff(work / "main.c");
    // These checks run inside the dialog function, on the model as it opens. The fields come back
    // from the first diff, but the compare type starts at SameRevision again although TwoRevisions
    // was chosen.
    answer = [](DiffModel& d) {
        EXPECT_EQ(d.m_revision1, "1.1");
        EXPECT_EQ(d.m_revision2, "1.3");
        EXPECT_TRUE(d.m_isDate2);
        EXPECT_EQ(d.m_otherOptions, "-b");
        EXPECT_EQ(d.m_compareType, CompareType::SameRevision);
    };
    Diff(work / "main.c");
    // Proves that the second dialog came up; without it the checks in the answer could be passed
    // over unnoticed.
    EXPECT_EQ(shown, 2);
}

TEST_F(DiffCommandTest, SkippedUnlessShiftUsesTheSameRevision) {
    settings::CommandsSkipDiff = 1;
    // Revisions are remembered on purpose: if skipping the dialog reused them, the line would
    // contain -r 1.1 -r 1.3.
    RememberedDiffState() = {CompareType::TwoRevisions, "1.1", "1.3", false, false, ""};
    Diff(work / "main.c");
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 diff main.c", work.path()}}));

    // With Shift held the dialog comes.
    runner.entries.clear();
    shift = true;
    answer = [](DiffModel& d) {
        d.m_compareType = CompareType::OtherRevision;
        d.m_revision1 = "1.2";
    };
    Diff(work / "main.c");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 diff -r 1.2 main.c", work.path()}}));
}

TEST_F(DiffCommandTest, ABusyRunShowsNoDialog) {
    runner.active = true;
    // An answer that accepts the dialog, so a diff that wrongly got that far would also show up as
    // a queued entry.
    answer = [](DiffModel&) {};
    Diff(work / "main.c");
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(runner.entries.empty());
}

TEST_F(DiffCommandTest, ExternalSameRevisionFetchesTheWorkingRevision) {
    // The blanks around the program are trimmed; the queued line starts with "*tkdiff ".
    settings::CVSExternalDiffPath = "  tkdiff  ";
    answer = [](DiffModel& d) { d.m_diffMode = DiffMode::External; };
    Diff(work / "main.c");
    // 1.4 is the revision of main.c in CVS/Entries; the dialog was given none.
    const std::string copy = CopyFolder() + "/main.c.1.4.c";
    ASSERT_EQ(runner.entries.size(), 2u);
    // With -p cvs writes the revision to its standard output, which is redirected into the copy,
    // so the working file is not touched.
    EXPECT_EQ(runner.entries[0], (std::pair<std::string, std::string>{
                                     "cvs -z8 update -r 1.4 -p main.c > " + copy, work.path()}));
    EXPECT_EQ(runner.entries[1],
              (std::pair<std::string, std::string>{"*tkdiff " + copy + " main.c", work.path()}));
    // The runner only records, so no fetch has run. The empty file with mode 0600 was made by the
    // builder before it queued the command that fills it.
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(DiffCommandTest, ExternalTwoRevisionsGivesTheSecondFirst) {
    answer = [](DiffModel& d) {
        d.m_diffMode = DiffMode::External;
        d.m_compareType = CompareType::TwoRevisions;
        d.m_revision1 = "1.1";
        d.m_revision2 = "1.3";
    };
    Diff(work / "main.c");
    const std::string first = CopyFolder() + "/main.c.1.1.c";
    const std::string second = CopyFolder() + "/main.c.1.3.c";
    // Both fetches run in the working folder, but the comparison runs in the copies' folder. That
    // is why the first revision can be given by its bare name while the second keeps its full
    // path.
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update -r 1.1 -p main.c > " + first, work.path()},
                                       {"cvs -z8 update -r 1.3 -p main.c > " + second, work.path()},
                                       {"*tkdiff " + second + " main.c.1.1.c", CopyFolder()}}));
}

TEST_F(DiffCommandTest, ExternalTwoRevisionsWithoutTheSecondComparesTheWorkingFile) {
    answer = [](DiffModel& d) {
        d.m_diffMode = DiffMode::External;
        d.m_compareType = CompareType::TwoRevisions;
        // The second revision stays empty, so the working file takes its place and the comparison
        // runs in the working folder.
        d.m_revision1 = "1.1";
    };
    Diff(work / "main.c");
    const std::string copy = CopyFolder() + "/main.c.1.1.c";
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update -r 1.1 -p main.c > " + copy, work.path()},
                                       {"*tkdiff " + copy + " main.c", work.path()}}));
}

TEST_F(DiffCommandTest, ExternalWithoutAnEntryComparesAgainstTheHead) {
    answer = [](DiffModel& d) { d.m_diffMode = DiffMode::External; };
    Diff(work / "new.c");
    const std::string copy = CopyFolder() + "/new.c.HEAD.c";
    // Without an entry there is no working revision: the fetch has no -r, and the copy's name says
    // HEAD instead.
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 update -p new.c > " + copy, work.path()},
                                       {"*tkdiff " + copy + " new.c", work.path()}}));
}

TEST_F(DiffCommandTest, ExternalCopiesAreNeverReused) {
    answer = [](DiffModel& d) { d.m_diffMode = DiffMode::External; };
    Diff(work / "main.c");
    Diff(work / "main.c");
    ASSERT_EQ(runner.entries.size(), 4u);
    // Each diff queues a fetch and a comparison, so index 3 is the second comparison. Its copy
    // gets the prefix "2-" because the first copy's name is taken.
    EXPECT_EQ(runner.entries[3].first, "*tkdiff " + CopyFolder() + "/2-main.c.1.4.c main.c");
}

TEST_F(DiffCommandTest, UnsafeNamesAndFoldersStayOneArgumentEach) {
    const test::TempDir blankRoot;
    const std::string tmp = blankRoot / "temp dir \"q\"";
    test::MakeDirs(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    SessionDiffCopies().Release();
    const std::string folder = work / "with blank";
    test::MakeDirs(folder + "/CVS");
    // The name combines a leading dash, a blank and a quote. Quoting handles the last two, but
    // only the "./" in front keeps cvs and the diff program from reading it as an option.
    const std::string name = "-x a\"b.c";
    test::WriteFile(folder + "/CVS/Entries", "/" + name + "/1.2/Mon Jan  1 00:00:00 2024//\n");
    test::WriteFile(folder + "/" + name, "text\n");
    // The setting may carry arguments of its own; they have to stay separate words ahead of the
    // two files.
    settings::CVSExternalDiffPath = "meld --newtab";

    answer = [](DiffModel& d) { d.m_diffMode = DiffMode::External; };
    Diff(folder + "/" + name);
    const std::string copy = CopyFolder() + "/" + name + ".1.2.c";
    ASSERT_EQ(runner.entries.size(), 2u);
    EXPECT_EQ(runner.entries[0].second, folder);
    // The redirection target is one quoted word the runner unquotes.
    std::string command = runner.entries[0].first;
    std::string target;
    SplitRedirection(command, target);
    EXPECT_EQ(platform::SplitCommandLine(command),
              (Words{"cvs", "-z8", "update", "-r", "1.2", "-p", "./" + name}));
    EXPECT_EQ(platform::SplitCommandLine(target), (Words{copy}));
    // The runner takes the detach mark off and starts the rest.
    EXPECT_EQ(WordsOf(1), (Words{"*meld", "--newtab", copy, "./" + name}));
}

TEST_F(DiffCommandTest, NoTemporaryCopyIsReported) {
    ::setenv("TMPDIR", (temp / "missing").c_str(), 1);
    SessionDiffCopies().Release();
    answer = [](DiffModel& d) { d.m_diffMode = DiffMode::External; };
    Diff(work / "main.c");
    // Not even the fetch is queued, since it would have no file to write to.
    EXPECT_TRUE(runner.entries.empty());
    ASSERT_FALSE(output.Lines().empty());
    // Compares only the start of the line, up to the error number 2 for a missing folder; the text
    // that follows comes from the system.
    EXPECT_EQ(output.Lines().back().rfind("Orvix: Can't create temp file: Error[2]", 0), 0u)
        << output.Lines().back();
    EXPECT_EQ(integration, (std::vector<std::string>{"FlashMargin ff 3000"}));
}

TEST_F(DiffCommandTest, OfflineComparesWithTheBaseCopyAndNeverAsks) {
    test::MakeDirs(work / "CVS/Base");
    test::WriteFile(work / "CVS/Base/main.c", "base\n");
    // Shift forces the dialog for a normal diff, but must have no effect on the offline one.
    shift = true;
    Diff(work / "main.c", CommandKind::OfflineDiff);
    EXPECT_EQ(shown, 0);
    // One entry is enough: the base copy is already on disk and is compared in place, with no
    // fetch and no temporary copy.
    EXPECT_EQ(runner.entries,
              (Entries{{"*tkdiff " + work / "CVS/Base/main.c" + " main.c", work.path()}}));
}

TEST_F(DiffCommandTest, OfflineWithoutABaseCopyReportsAndFlashes) {
    Diff(work / "main.c", CommandKind::OfflineDiff);
    EXPECT_TRUE(runner.entries.empty());
    const std::string second = "You have to use another diff type or \"Edit\" (cvs edit) file "
                               "first! File: [" +
                               work / "main.c" + "]";
    // The same message takes two forms: the pane gets two lines, the first with the "Orvix: "
    // prefix, while the status gets both joined by a newline and without the prefix.
    const std::string text = "Can't find the file to diff against.\n" + second;
    EXPECT_EQ(output.Lines(),
              (std::vector<std::string>{"Orvix: Can't find the file to diff against.", second}));
    EXPECT_EQ(output.Status().back(), text);
    EXPECT_EQ(integration, (std::vector<std::string>{"FlashMargin ff 3000"}));
}

TEST_F(DiffCommandTest, BothOnThreeFilesComparesEachOfflineThenRunsOneCvsDiff) {
    test::MakeDirs(work / "CVS/Base");
    for (const char* name : {"main.c", "b.c", "c.c"})
        test::WriteFile(work / ("CVS/Base/" + std::string(name)), "base\n");
    settings::CVSExternalDiff = static_cast<int>(DiffMode::Both);
    // Does nothing, yet must be set, because an empty answer would cancel. The dialog then keeps
    // the mode Both from the setting.
    answer = [](DiffModel&) {};
    CCmdBatch batch;
    ASSERT_EQ(batch.Diff({work / "main.c", work / "b.c", work / "c.c"}), 1);
    // Three comparisons, one for each file, and a single cvs diff behind them.
    ASSERT_EQ(batch.GetCount(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(batch.GetAt(i).isCvs, 0);
        EXPECT_EQ(batch.GetAt(i).GetCommand().rfind("*tkdiff " + work / "CVS/Base/", 0), 0u);
    }
    // The batch keeps command and targets apart, with full paths; the working folder and options
    // such as -z8 are not in it yet.
    EXPECT_EQ(batch.GetAt(3).GetCommand(), "cvs diff ");
    EXPECT_EQ(platform::SplitCommandLine(batch.GetAt(3).GetTargets()),
              (Words{work / "main.c", work / "b.c", work / "c.c"}));
}

TEST_F(DiffCommandTest, BothReportsAMissingBaseCopyAndStillDiffs) {
    settings::CVSExternalDiff = static_cast<int>(DiffMode::Both);
    answer = [](DiffModel&) {};
    Diff(work / "main.c");
    // SetUp makes no CVS/Base, so the offline half fails and flashes, but the cvs half is still
    // queued.
    EXPECT_EQ(runner.entries, (Entries{{"cvs -z8 diff main.c", work.path()}}));
    EXPECT_EQ(integration, (std::vector<std::string>{"FlashMargin ff 3000"}));
}

} // namespace
} // namespace orvix
