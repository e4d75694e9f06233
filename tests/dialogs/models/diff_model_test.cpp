/*
 * Checks the state behind the diff dialog: its texts, which controls are enabled, the option
 * string it builds and what it stores. Preset puts remembered values into a model, Open then adds
 * the settings and histories, a test edits the public fields as a user would, and Ok writes the
 * result back. The diff mode and compare type decide which of those values are stored. Settings
 * are shared globals, so the fixture resets them around each test.
 */
#include "dialogs/models/diff_model.h"

#include "settings/mru/mru_list.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using settings::mru::JoinMRUList;
using settings::mru::SplitMRUList;
using Entries = std::vector<std::string>;

class DiffModelTest : public ::testing::Test {
protected:
    void SetUp() override { settings::ResetSettingsToDefaults(); }
    void TearDown() override { settings::ResetSettingsToDefaults(); }

    // Returns a model as it stands after opening, with the given choices. The mode has to go
    // through the setting because Open reads it from there. The compare type has to be set after
    // Open, which always starts at the same revision.
    DiffModel Opened(DiffMode mode, CompareType compare) {
        settings::CVSExternalDiff = static_cast<int>(mode);
        DiffModel model({"/w/main.c"});
        model.Open();
        model.m_compareType = compare;
        return model;
    }
};

TEST(DiffModelTexts, ChoicesInTheirOrder) {
    EXPECT_EQ(DiffModeText(DiffMode::CommandLine), "Command line (\"cvs diff\") only");
    EXPECT_EQ(DiffModeText(DiffMode::Both), "Use both: offline and command line diff");
    EXPECT_EQ(DiffModeText(DiffMode::External), "External diff only");
    EXPECT_EQ(DiffModeText(DiffMode::Offline), "Offline diff only");
    EXPECT_EQ(CompareTypeText(CompareType::SameRevision),
              "Local copy against the same remote revision");
    EXPECT_EQ(CompareTypeText(CompareType::TwoRevisions),
              "Two remote revisions or dates against each other");
    EXPECT_EQ(KeywordDescription(2), "Default with locker's name");
    EXPECT_EQ(KeywordDescription(7), "Only keyword values");
    // The indexes -1 and 8 lie just outside the list, and both give an empty text.
    EXPECT_EQ(KeywordDescription(-1), "");
    EXPECT_EQ(KeywordDescription(8), "");
}

// The flag picks -D for a date and -r for a revision. Text with a space, a quote or > is put in
// quotes, and a quote inside is doubled, so a"b becomes "a""b". Blank text yields no option at
// all. The closing space lets the next option be appended directly.
TEST(DiffModelTexts, RevisionOptionsAreTrimmedAndStayOneArgument) {
    const struct {
        const char* text;
        bool isDate;
        const char* option;
    } cases[] = {
        {"  1.4  ", false, "-r 1.4 "},
        {"2006-01-31", true, "-D 2006-01-31 "},
        {"", false, ""},
        {"   ", true, ""},
        {" 2 days ago ", true, "-D \"2 days ago\" "},
        {"a\"b", false, "-r \"a\"\"b\" "},
        // Not a redirection of the client's output.
        {">", false, "-r \">\" "},
        {"1.1 > x", false, "-r \"1.1 > x\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RevisionOption(c.text, c.isDate), c.option);
    }
}

TEST_F(DiffModelTest, DiffOptionsInTheirOrder) {
    DiffModel model({"/w/main.c"});
    model.m_unified = true;
    model.m_keywordIndex = 4; // -ko
    model.m_otherOptions = "  -p  ";
    // Ok turns the keyword index into its option text, so it has to run before the options are
    // read.
    model.Ok();
    // The order is fixed: the tick boxes, then the keyword option, then the other options without
    // their outer spaces.
    EXPECT_EQ(model.GetDiffOptions(), "-u -ko -p ");

    DiffModel all({"/w/main.c"});
    all.m_unified = all.m_ignoreCase = all.m_ignoreWhitespace = true;
    all.m_keywordIndex = 1;
    all.Ok();
    EXPECT_EQ(all.GetDiffOptions(), "-u -i -w -kkv ");

    DiffModel none({"/w/main.c"});
    // Index 0 is the default substitution and adds no option.
    none.m_keywordIndex = 0;
    none.Ok();
    EXPECT_EQ(none.GetDiffOptions(), "");
}

TEST_F(DiffModelTest, EnablingFollowsTypeAndCompareType) {
    using M = DiffMode;
    using C = CompareType;
    // The command line options need a mode that runs the command line diff. The first revision box
    // needs a compare type other than the same revision, and the second needs two revisions.
    // Offline turns everything off, even when the compare type alone would enable both boxes.
    const struct {
        M mode;
        C compare;
        bool options, compareType, revision1, revision2;
    } cases[] = {
        {M::CommandLine, C::SameRevision, true, true, false, false},
        {M::CommandLine, C::OtherRevision, true, true, true, false},
        {M::Both, C::TwoRevisions, true, true, true, true},
        {M::External, C::SameRevision, false, true, false, false},
        {M::External, C::TwoRevisions, false, true, true, true},
        {M::Offline, C::TwoRevisions, false, false, false, false},
        {M::Offline, C::OtherRevision, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The tens digit is the mode and the units digit the compare type, which identifies the
        // failing row.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.compare));
        DiffModel model = Opened(c.mode, c.compare);
        EXPECT_EQ(model.CommandLineOptionsEnabled(), c.options);
        EXPECT_EQ(model.CompareTypeEnabled(), c.compareType);
        EXPECT_EQ(model.Revision1Enabled(), c.revision1);
        EXPECT_EQ(model.Revision2Enabled(), c.revision2);
    }
}

TEST_F(DiffModelTest, OpeningTakesTheSettingsAndStartsAtTheSameRevision) {
    settings::CVSExternalDiff = 2;
    settings::DiffUnifiedDiff = 1;
    settings::DiffKeywordSubstitution = 3;
    settings::CommandsSkipDiff = 1;
    DiffModel model({"/w/a.c", "/w/b.c"});
    // Preset comes before Open. Open keeps the preset revisions and other options but drops the
    // preset compare type.
    model.Preset({CompareType::TwoRevisions, "1.1", "1.2", false, false, "-b"});
    model.Open();
    EXPECT_EQ(model.m_diffMode, DiffMode::External);
    EXPECT_EQ(model.m_compareType, CompareType::SameRevision);
    EXPECT_TRUE(model.m_unified);
    EXPECT_FALSE(model.m_ignoreCase);
    EXPECT_EQ(model.m_keywordIndex, 3);
    EXPECT_TRUE(model.m_skipUnlessShift);
    EXPECT_EQ(model.m_revision1, "1.1");
    EXPECT_EQ(model.m_otherOptions, "-b");
    // With the skip setting on, the dialog is passed over unless the argument is true.
    EXPECT_TRUE(model.ConfirmsWithoutShowing(false));
    EXPECT_FALSE(model.ConfirmsWithoutShowing(true));

    settings::CVSExternalDiff = 9; // not a type: the first one
    DiffModel bad({"/w/a.c"});
    bad.Open();
    EXPECT_EQ(bad.m_diffMode, DiffMode::CommandLine);
    EXPECT_FALSE(bad.m_skipUnlessShift && !settings::CommandsSkipDiff);
}

TEST_F(DiffModelTest, HistoriesLoadFromTheirListsAndTheFirstLoadAddsTheText) {
    settings::MRUDiffDiffOptions = JoinMRUList({"-b", "-p"});
    DiffModel model({"/w/main.c"});
    model.Preset({CompareType::SameRevision, "REL_9", "", false, true, "-w"});
    model.Open();
    // The preset text goes in front of the stored entries, although the setting itself does not
    // hold it.
    EXPECT_EQ(model.m_otherOptionsHistory.entries, (Entries{"-w", "-b", "-p"}));
    // REL_9 is put ahead of the three default names.
    EXPECT_EQ(model.m_revision1History.entries,
              (Entries{"REL_9", "1.1.1", "HEAD", "branch-release-1-0"}));
    // The second revision is preset as a date, so its history comes from the date list. Its text
    // is empty and adds no entry.
    EXPECT_EQ(model.m_revision2History.entries, SplitMRUList(settings::MRUTagDate));

    // Ticking "Is a date" swaps the list and keeps the text.
    model.m_revision1 = "typed";
    model.SetIsDate1(true);
    EXPECT_TRUE(model.m_isDate1);
    EXPECT_EQ(model.m_revision1History.entries, SplitMRUList(settings::MRUTagDate));
    EXPECT_EQ(model.m_revision1, "typed");
    model.SetIsDate1(false);
    // REL_9 is gone after switching back, since a reload takes the stored list as it is. The typed
    // text is not added either.
    EXPECT_EQ(model.m_revision1History.entries, SplitMRUList(settings::MRUTagName));
}

TEST_F(DiffModelTest, ExternalLeavesTheCommandLineSettingsAlone) {
    settings::MRUDiffDiffOptions = JoinMRUList({"-p"});
    // Opening loads the histories and settings first; the edits below are then all made in a mode
    // that has no use for them.
    DiffModel model = Opened(DiffMode::External, CompareType::SameRevision);
    model.m_unified = model.m_ignoreCase = model.m_ignoreWhitespace = true;
    model.m_keywordIndex = 5;
    model.m_otherOptions = "-w";
    model.m_skipUnlessShift = true;
    model.Ok();
    // These zeros are the values after a reset, so the ticked boxes above were not written.
    EXPECT_EQ(settings::DiffUnifiedDiff, 0);
    EXPECT_EQ(settings::DiffIgnoreCase, 0);
    EXPECT_EQ(settings::DiffIgnoreWhitespace, 0);
    EXPECT_EQ(settings::DiffKeywordSubstitution, 0);
    EXPECT_EQ(settings::MRUDiffDiffOptions, JoinMRUList({"-p"}));
    // Index 5 would normally give an option, but in this mode the option text stays empty as well.
    EXPECT_EQ(model.m_keywordOption, "");
    // The type and the skip box are always stored.
    EXPECT_EQ(settings::CVSExternalDiff, 2);
    EXPECT_EQ(settings::CommandsSkipDiff, 1);
}

TEST_F(DiffModelTest, CommandLineStoresItsOptionsAndHistory) {
    DiffModel model = Opened(DiffMode::CommandLine, CompareType::SameRevision);
    model.m_ignoreWhitespace = true;
    model.m_keywordIndex = 2;
    model.m_otherOptions = "-p";
    model.Ok();
    EXPECT_EQ(settings::DiffIgnoreWhitespace, 1);
    EXPECT_EQ(settings::DiffKeywordSubstitution, 2);
    EXPECT_EQ(settings::MRUDiffDiffOptions, JoinMRUList({"-p"}));
    // The option is held without a trailing space; GetDiffOptions puts the spaces between options.
    EXPECT_EQ(model.m_keywordOption, "-kkvl");
}

TEST_F(DiffModelTest, RevisionHistoriesMergeWhenBothShareOneList) {
    // A copy taken beforehand, to show that the name list is untouched when both boxes hold dates.
    const std::string names = settings::MRUTagName;
    settings::MRUTagDate = JoinMRUList({"2006-01-01"});
    DiffModel model = Opened(DiffMode::CommandLine, CompareType::TwoRevisions);
    model.SetIsDate1(true);
    model.SetIsDate2(true);
    model.m_revision1 = "yesterday";
    model.m_revision2 = "2 days ago";
    // Both boxes started from the same stored list. Box 1 now has yesterday and 2006-01-01, and
    // box 2 has 2 days ago and 2006-01-01. Stored one after the other, the second would overwrite
    // the first and lose yesterday.
    model.Ok();
    // List #2 with what list #1 has and #2 lacks in front.
    EXPECT_EQ(settings::MRUTagDate, JoinMRUList({"yesterday", "2 days ago", "2006-01-01"}));
    EXPECT_EQ(settings::MRUTagName, names);
}

TEST_F(DiffModelTest, RevisionHistoriesOfDifferentKindsStoreOnTheirOwn) {
    settings::MRUTagDate = JoinMRUList({"2006-01-01"});
    settings::MRUTagName = JoinMRUList({"HEAD"});
    DiffModel model = Opened(DiffMode::CommandLine, CompareType::TwoRevisions);
    // Only the second box becomes a date, so each box has a list of its own and no merging is
    // needed.
    model.SetIsDate2(true);
    model.m_revision1 = " 1.4 ";
    model.m_revision2 = "today";
    model.Ok();
    // The text is trimmed before it is stored, so " 1.4 " does not become a separate entry from
    // "1.4".
    EXPECT_EQ(settings::MRUTagName, JoinMRUList({"1.4", "HEAD"}));
    EXPECT_EQ(settings::MRUTagDate, JoinMRUList({"today", "2006-01-01"}));

    // Only the enabled box stores.
    settings::MRUTagName = JoinMRUList({"HEAD"});
    // Opening reads the history, so the list has to be put back before this call.
    DiffModel other = Opened(DiffMode::CommandLine, CompareType::OtherRevision);
    other.m_revision1 = "1.2";
    other.m_revision2 = "1.3";
    other.Ok();
    // The second box is disabled for this compare type, so 1.3 is not stored even though the field
    // has text.
    EXPECT_EQ(settings::MRUTagName, JoinMRUList({"1.2", "HEAD"}));
}

TEST_F(DiffModelTest, AddedOptionsFollowTheOldText) {
    DiffModel model({"/w/main.c"});
    // The trailing spaces are replaced by the single space that separates old and new options.
    // Adding nothing changes nothing, and adding to an empty text puts no space in front.
    model.m_otherOptions = "-p   ";
    model.AddOptions("-b -w");
    EXPECT_EQ(model.m_otherOptions, "-p -b -w");
    model.AddOptions("");
    EXPECT_EQ(model.m_otherOptions, "-p -b -w");
    DiffModel empty({"/w/main.c"});
    empty.AddOptions("-u");
    EXPECT_EQ(empty.m_otherOptions, "-u");
}

TEST_F(DiffModelTest, RememberedStateRoundTrips) {
    DiffModel model({"/w/main.c"});
    const RememberedDiff state{CompareType::OtherRevision, "1.1", "1.2", true, false, "-b"};
    // Open is left out on purpose, as it would reset the compare type and the round trip would
    // fail.
    model.Preset(state);
    const RememberedDiff back = model.Remembered();
    EXPECT_EQ(back.compareType, state.compareType);
    EXPECT_EQ(back.revision1, "1.1");
    EXPECT_EQ(back.revision2, "1.2");
    EXPECT_TRUE(back.isDate1);
    EXPECT_FALSE(back.isDate2);
    EXPECT_EQ(back.otherOptions, "-b");
}

} // namespace
} // namespace orvix::dialogs
