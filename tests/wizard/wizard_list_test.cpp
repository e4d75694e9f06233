/*
 * Checks the Wizard's list without any widget: rows go in with AddRow, get their file status with
 * UpdateRow, and are then counted, selected and sorted. AddRow returns the index that UpdateRow
 * needs, so the tests often nest the two calls. Sorting moves rows to other indexes, while
 * selection, current file mark and id have to travel with them. The free functions for header
 * clicks, CVS timestamps and the summary text are checked on plain values.
 */
#include "wizard/wizard_list.h"

#include <gtest/gtest.h>

namespace orvix::wizard {
namespace {

CFileStatus Status(unsigned flags, std::string timestamp = {}, int attribute = AttributeWritable) {
    CFileStatus s;
    s.flags = flags;
    s.timestamp = std::move(timestamp);
    s.attributeImage = attribute;
    // Never empty, so that a test can tell whether UpdateRow drops the description.
    s.description = "not shown";
    return s;
}

// Reads the texts in the present row order, so the result shows what a sort has done.
std::vector<std::string> Column(const CWizardList& list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetRowCount(); ++i)
        texts.push_back(list.ColumnText(i, column));
    return texts;
}

// Index -1 appends and the new index comes back. Index 5 lies beyond the two rows present and is
// refused with -1. The number in ColNo is the insertion position plus one and has nothing to do
// with the name.
TEST(WizardListTest, AddRowSplitsAtTheSeparatorAndNumbersByInsertion) {
    CWizardList list;
    EXPECT_EQ(list.AddRow(-1, "/w/src/main.c", "Source Files"), 0);
    EXPECT_EQ(list.AddRow(-1, "/w/README", ""), 1);
    EXPECT_EQ(list.AddRow(5, "/w/x", ""), -1);
    EXPECT_EQ(list.ColumnText(0, ColFile), "main.c");
    EXPECT_EQ(list.ColumnText(0, ColPath), "/w/src");
    EXPECT_EQ(list.ColumnText(0, ColRemark), "Source Files");
    EXPECT_EQ(list.ColumnText(1, ColNo), "2");
    EXPECT_EQ(list.GetRowPath(0), "/w/src/main.c");
    EXPECT_EQ(list.GetRowNumber(1), 2);
}

// Each bit is counted on its own, so a file can raise several counters: added with modified counts
// in both. Of the eight rows, numbers 0, 1, 4, 5 and 7 carry the modified bit, which makes 5.
TEST(WizardListTest, UpdateRowCountsEveryBitAndDropsTheCurrentFileMark) {
    CWizardList list;
    const unsigned flags[] = {CVSFILE_MODIFIED,
                              CVSFILE_ADDED | CVSFILE_MODIFIED,
                              CVSFILE_UNKNOWN | CVSFILE_ABSENT,
                              CVSFILE_MISSING,
                              CVSFILE_CONFLICT | CVSFILE_MODIFIED,
                              CVSFILE_REMOVED | CVSFILE_MODIFIED,
                              CVSFILE_BINARY | kCurrentFileMark,
                              CVSFILE_CONFLICT_RESOLVED | CVSFILE_MODIFIED};
    for (unsigned f : flags)
        list.UpdateRow(list.AddRow(-1, "/w/f", ""), Status(f));
    // There is no row 42. The call must change nothing, or the modified count would come out as 6.
    list.UpdateRow(42, Status(CVSFILE_MODIFIED));
    WizardCounters expected;
    expected.modified = 5;
    expected.added = 1;
    expected.unknown = 1;
    expected.absent = 1;
    expected.missing = 1;
    expected.conflict = 1;
    expected.removed = 1;
    expected.binary = 1;
    expected.conflictResolved = 1;
    EXPECT_EQ(list.Counters(), expected);
    // The current file mark shares the word with the status bits and is taken out before the flags
    // are stored.
    EXPECT_EQ(list.Row(6).itemData, CVSFILE_BINARY);
    EXPECT_TRUE(list.Row(0).status.description.empty());
    list.RemoveAll();
    EXPECT_EQ(list.Counters(), WizardCounters{});
    EXPECT_EQ(list.GetRowCount(), 0);
}

TEST(WizardListTest, SelectionRules) {
    CWizardList list;
    list.UpdateRow(list.AddRow(-1, "/w/a", ""), Status(CVSFILE_MODIFIED));
    list.UpdateRow(list.AddRow(-1, "/w/b", ""), Status(0, {}, AttributeReadOnly));
    list.UpdateRow(list.AddRow(-1, "/w/c", ""), Status(CVSFILE_ADDED | CVSFILE_MODIFIED));
    // Row 1 is selected beforehand to show that SelectModified replaces the selection and does not
    // add to it.
    list.SetSelected(1, true);
    list.SelectModified();
    EXPECT_EQ(list.SelectedPaths(), (std::vector<std::string>{"/w/a", "/w/c"}));
    list.ToggleSelection();
    EXPECT_EQ(list.SelectedPaths(), (std::vector<std::string>{"/w/b"}));
    // Index -1 stands for the selected row here, which is b after the selection was inverted.
    EXPECT_EQ(list.GetRowPath(-1), "/w/b");
    list.SelectAll();
    EXPECT_EQ(list.SelectedCount(), 3);
    list.SelectReadOnly();
    EXPECT_EQ(list.SelectedPaths(), (std::vector<std::string>{"/w/b"}));
    EXPECT_TRUE(list.IsRowReadOnly(1));
    EXPECT_TRUE(list.IsRowModified(2));
}

TEST(WizardListTest, SortsNumbersAsNumbersDatesAsDatesAndTextsWithoutCase) {
    CWizardList list;
    const char* stamps[] = {"Tue Mar  3 10:00:00 2026", "Mon Feb 10 09:00:00 2025",
                            "dummy timestamp", "Result of merge+Wed Jan  1 00:00:00 2025"};
    const char* names[] = {"beta.c", "Alpha.c", "gamma.c", "alpha2.c"};
    // The four names and stamps repeat, so each occurs three times in the twelve rows and ties
    // have to be settled by a second key.
    for (int i = 0; i < 12; ++i) {
        const int row = list.AddRow(-1, std::string("/w/") + names[i % 4], "");
        list.UpdateRow(row, Status(0, stamps[i % 4]));
    }
    // The rows are added in ascending order, so sorting downwards first makes sure that the next
    // call really has to sort.
    list.SetSortKeys({{ColNo, false}});
    list.SetSortKeys({{ColNo, true}});
    EXPECT_EQ(list.ColumnText(1, ColNo), "2");
    EXPECT_EQ(list.ColumnText(9, ColNo), "10");

    // The groups of three come out as January 2025, February 2025, March 2026 and no date. The
    // text before the plus sign does not count for the date.
    list.SetSortKeys({{ColTimestamp, true}, {ColNo, true}});
    EXPECT_EQ(list.ColumnText(0, ColTimestamp), stamps[3]);
    EXPECT_EQ(list.ColumnText(3, ColTimestamp), stamps[1]);
    EXPECT_EQ(list.ColumnText(6, ColTimestamp), stamps[0]);
    EXPECT_EQ(list.ColumnText(9, ColTimestamp), stamps[2]); // no date: last

    // Alpha.c belongs to the rows numbered 2, 6 and 10, and the descending second key puts 10
    // first. The three of them fill indexes 0 to 2, so alpha2.c starts at 3.
    list.SetSortKeys({{ColFile, true}, {ColNo, false}});
    EXPECT_EQ(Column(list, ColFile)[0], "Alpha.c");
    EXPECT_EQ(Column(list, ColNo)[0], "10");
    EXPECT_EQ(Column(list, ColFile)[3], "alpha2.c");
}

TEST(WizardListTest, AMissingFileSortsFirstByInfo) {
    CWizardList list;
    list.UpdateRow(list.AddRow(-1, "/w/ro", ""), Status(0, {}, AttributeReadOnly));
    list.UpdateRow(list.AddRow(-1, "/w/rw", ""), Status(0, {}, AttributeWritable));
    list.UpdateRow(list.AddRow(-1, "/w/gone", ""), Status(CVSFILE_MISSING, {}, AttributeNone));
    list.SetSortKeys({{ColInfo, true}});
    // By info, a file without attributes comes before a writable one, and read-only comes last.
    EXPECT_EQ(Column(list, ColFile), (std::vector<std::string>{"gone", "rw", "ro"}));
}

TEST(WizardListTest, SortingKeepsSelectionAndTheCurrentFileMark) {
    CWizardList list;
    // Inserted as c, a, b, so that sorting by name moves c from index 0 to 2 and a mark tied to
    // the index would end up on a.
    for (const char* n : {"c", "a", "b"})
        list.UpdateRow(list.AddRow(-1, std::string("/w/") + n, ""), Status(0));
    list.SetSelected(0, true);
    list.MarkCurrentFile(0);
    list.SetSortKeys({{ColFile, true}});
    EXPECT_EQ(list.FindCurrentFile(), 2);
    EXPECT_EQ(list.SelectedPaths(), (std::vector<std::string>{"/w/c"}));
    EXPECT_EQ(list.FindRowById(list.Row(2).id), 2);
}

// A plain click makes the column the only key, ascending, and turns it round only if it was
// already the only one. That is why the third case gives ascending for column 1. With Ctrl the
// other keys stay: a new column is added at the end, a present one turns round in its place.
TEST(WizardListTest, HeaderClicksMakeTheSortKeys) {
    using Keys = std::vector<WizardSortKey>;
    struct Case {
        Keys before;
        int column;
        bool ctrl;
        Keys after;
    } cases[] = {
        {{}, 3, false, {{3, true}}},
        {{{3, true}}, 3, false, {{3, false}}},
        {{{3, true}, {1, true}}, 1, false, {{1, true}}},
        {{{3, true}}, 1, true, {{3, true}, {1, true}}},
        {{{3, true}, {1, true}}, 1, true, {{3, true}, {1, false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortKeysAfterClick(c.before, c.column, c.ctrl), c.after);
}

// The time is read as UTC, so the start of 1970 gives 0 in any time zone. 0 is a valid result and
// differs from no result, so callers must test for presence, not for zero. One day and one second
// make 86401.
TEST(WizardListTest, ParsesCvsTimestamps) {
    EXPECT_EQ(ParseCvsTimestamp("Thu Jan  1 00:00:00 1970"), 0);
    EXPECT_EQ(ParseCvsTimestamp("Fri Jan  2 00:00:01 1970"), 86401);
    EXPECT_EQ(ParseCvsTimestamp("Result of merge+Thu Jan  1 00:01:00 1970"), 60);
    EXPECT_FALSE(ParseCvsTimestamp("Initial main.c"));
    EXPECT_FALSE(ParseCvsTimestamp(""));
    EXPECT_FALSE(ParseCvsTimestamp("Thu Foo  1 00:00:00 1970"));
}

// The total is passed in separately, since a file can count in several lines or in none: here the
// counters add up to 15 while the total is 1234.
TEST(WizardListTest, Summary) {
    WizardCounters c;
    c.modified = 3;
    c.binary = 12;
    EXPECT_EQ(SummaryText(c, 1234),
              "   3 Modified\n   0 Added\n   0 Conflict\n   0 Conflict Resolved\n   0 Removed\n"
              "   0 Unknown\n   0 Absent\n   0 Missing\n  12 Binary\n"
              "-------------------------------\n 1234 Total\n");
}

} // namespace
} // namespace orvix::wizard
