/*
 * Checks the logic of remembered lists on plain values, without a widget. MRUBoxState holds the
 * text, the entries and pending, the index of the entry that the last save inserted, or -1.
 * LoadMRUBox fills the entries from a string; SaveMRUBox takes out the pending entry, puts the
 * text on top and returns the joined list. Further tests cover how removing a row shifts the
 * pending index, how two lists merge and how wide a drop-down becomes.
 */
#include "settings/mru/combo_metrics.h"
#include "settings/mru/mru_list.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix::settings::mru {
namespace {

std::vector<std::string> L(std::initializer_list<const char*> items) {
    return {items.begin(), items.end()};
}

TEST(MRUList, SplitSkipsEmptyEntriesAndJoinEndsEachWithBel) {
    EXPECT_EQ(SplitMRUList("cvs\a"), L({"cvs"}));
    // The escape \a ends after its letter, so this is a, BEL, BEL, b: the empty entry between the
    // BELs is dropped, and the last entry needs no BEL after it.
    EXPECT_EQ(SplitMRUList("a\a\ab"), L({"a", "b"}));
    EXPECT_EQ(SplitMRUList(""), L({}));
    EXPECT_EQ(JoinMRUList(L({"a", "b"})), "a\ab\a");
    EXPECT_EQ(JoinMRUList({}), "");
}

TEST(MRUList, LoadingOneEntryThatEqualsTheTextInsertsNothing) {
    MRUBoxState box;
    box.text = "cvs";
    LoadMRUBox(box, "cvs\a");
    EXPECT_EQ(box.entries, L({"cvs"}));
    EXPECT_EQ(box.text, "cvs");
    EXPECT_FALSE(box.firstLoad);
}

TEST(MRUList, FirstLoadPutsAnUnknownTextOnTopButLaterLoadsDoNot) {
    MRUBoxState box;
    box.text = "HEAD2";
    LoadMRUBox(box, "1.1.1\aHEAD");
    EXPECT_EQ(box.entries, L({"HEAD2", "1.1.1", "HEAD"}));
    // Loading replaces the entries, so "HEAD2" is gone; firstLoad is now false and the text is not
    // inserted again.
    LoadMRUBox(box, "1.1.1\aHEAD");
    EXPECT_EQ(box.entries, L({"1.1.1", "HEAD"}));
}

TEST(MRUList, FirstLoadMatchesWithoutRegardToCase) {
    MRUBoxState box;
    box.text = "Head";
    LoadMRUBox(box, "HEAD\a");
    // The entry and the text each keep their own spelling.
    EXPECT_EQ(box.entries, L({"HEAD"}));
    EXPECT_EQ(box.text, "Head");
}

TEST(MRUList, SavingANewTextPutsItOnTop) {
    MRUBoxState box;
    LoadMRUBox(box, "cvs\a");
    box.text = "cvs update";
    EXPECT_EQ(SaveMRUBox(box), "cvs update\acvs\a");
    EXPECT_EQ(box.pending, 0);
}

TEST(MRUList, SavingAnEntryInOtherCaseReplacesTheOldOne) {
    MRUBoxState box;
    LoadMRUBox(box, "cvs update\acvs\a");
    box.text = "CVS";
    // "cvs" is found regardless of case, taken out and put back on top in the new spelling, so the
    // list does not grow.
    EXPECT_EQ(SaveMRUBox(box), "CVS\acvs update\a");
}

TEST(MRUList, SavingTheTopEntryChangesNothing) {
    MRUBoxState box;
    LoadMRUBox(box, "a\ab\a");
    box.text = "a";
    EXPECT_EQ(SaveMRUBox(box), "a\ab\a");
    // Nothing was inserted, so the next save has nothing to replace.
    EXPECT_EQ(box.pending, -1);
}

TEST(MRUList, AMovedEntrySurvivesTheNextSave) {
    MRUBoxState box;
    LoadMRUBox(box, "a\ab\ac\a");
    box.text = "c";
    EXPECT_EQ(SaveMRUBox(box), "c\aa\ab\a");
    // "c" was in the list before and only moved. Were it pending, saving "d" would drop an old
    // entry.
    EXPECT_EQ(box.pending, -1);
    box.text = "d";
    EXPECT_EQ(SaveMRUBox(box), "d\ac\aa\ab\a");
}

TEST(MRUList, SavingAnEmptyTextOnlyRemovesThePendingEntry) {
    MRUBoxState box;
    LoadMRUBox(box, "x\ay\a");
    EXPECT_EQ(SaveMRUBox(box), "x\ay\a");
    box.text = "new";
    EXPECT_EQ(SaveMRUBox(box), "new\ax\ay\a");
    box.text.clear();
    EXPECT_EQ(SaveMRUBox(box), "x\ay\a");
    EXPECT_EQ(box.pending, -1);
}

TEST(MRUList, ASecondSaveReplacesTheFirstUnlessForgotten) {
    MRUBoxState box;
    LoadMRUBox(box, "x\a");
    box.text = "A";
    EXPECT_EQ(SaveMRUBox(box), "A\ax\a");
    box.text = "B";
    EXPECT_EQ(SaveMRUBox(box), "B\ax\a");

    MRUBoxState kept;
    LoadMRUBox(kept, "x\a");
    kept.text = "A";
    (void)SaveMRUBox(kept);
    kept.pending = -1; // ForgetPending
    kept.text = "B";
    EXPECT_EQ(SaveMRUBox(kept), "B\aA\ax\a");
}

TEST(MRUList, APendingIndexPastTheEndIsIgnored) {
    MRUBoxState box;
    box.entries = L({"a"});
    // The list has one entry, so index 5 points at nothing: "a" stays and "b" goes on top.
    box.pending = 5;
    box.text = "b";
    EXPECT_EQ(SaveMRUBox(box), "b\aa\a");
}

TEST(MRUList, LoadingTheListAgainKeepsThePendingEntryReplaceable) {
    MRUBoxState box;
    LoadMRUBox(box, "x\a");
    box.text = "A";
    const std::string saved = SaveMRUBox(box);
    LoadMRUBox(box, saved);
    // Entry 0 of the loaded list is still the "A" that the save inserted, so it stays pending and
    // "B" replaces it.
    EXPECT_EQ(box.pending, 0);
    box.text = "B";
    EXPECT_EQ(SaveMRUBox(box), "B\ax\a");
}

TEST(MRUList, LoadingAnotherListKeepsItsEntriesAtTheNextSave) {
    // A page's Cancel: the old list comes back while the box still has a pending entry.
    MRUBoxState box;
    box.text = "X";
    LoadMRUBox(box, "A\aB\a");
    box.text = "Y";
    EXPECT_EQ(SaveMRUBox(box), "Y\aX\aA\aB\a");
    box.text = "X";
    LoadMRUBox(box, "A\aB\a");
    // The save left "Y" pending at index 0, but the list loaded now has "A" there. Keeping the
    // index would make the next save drop "A".
    EXPECT_EQ(box.pending, -1);
    EXPECT_EQ(SaveMRUBox(box), "X\aA\aB\a");
}

// Removing the pending row itself gives -1, and a row after it changes nothing. A row before it
// moves it up by one: pending 2 with row 0 removed becomes 1.
struct RemovalCase {
    int pending;
    int row;
    int expected;
};

class MRURemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(MRURemoval, MovesThePendingEntry) {
    EXPECT_EQ(PendingAfterRemoval(GetParam().pending, GetParam().row), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MRURemoval,
                         testing::Values(RemovalCase{0, 0, -1}, RemovalCase{0, 1, 0},
                                         RemovalCase{2, 0, 1}, RemovalCase{-1, 0, -1}),
    [](const auto& row) {
        return orvix::test::CaseName(row.index, "pending " + std::to_string(row.param.pending) +
                                                    " row " + std::to_string(row.param.row));
    });

struct MergeCase {
    const char* first;
    const char* second;
    const char* expected;
};

class MRUMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(MRUMerge, Merges) {
    EXPECT_EQ(MergeMRULists(GetParam().first, GetParam().second), GetParam().expected);
}

// Entries that the second list lacks go on top of it one at a time, so they end up in reverse
// order: for X, W and Z, first X goes above Z, then W above X, giving W, X, Z.
INSTANTIATE_TEST_SUITE_P(Cases, MRUMerge,
                         testing::Values(MergeCase{"X\aY\a", "Y\aZ\a", "X\aY\aZ\a"},
                                         MergeCase{"X\aW\a", "Z\a", "W\aX\aZ\a"},
                                         MergeCase{"", "Z\a", "Z\a"}, MergeCase{"A\a", "", "A\a"},
                                         // The first list ends at its first empty entry.
                                         MergeCase{"A\a\aB\a", "Z\a", "A\aZ\a"},
                                         // Entries compare with case.
                                         MergeCase{"z\a", "Z\a", "z\aZ\a"},
                                         // A second list in the default form keeps it.
                                         MergeCase{"X", "Y\aZ", "X\aY\aZ"}),
    orvix::test::NameFrom<&MergeCase::expected>);

TEST(DropWidth, FitsTheWidestEntry) {
    DropWidthInput in{.widestText = 200,
                      .averageChar = 7,
                      .edge = 1,
                      .scrollBar = 16,
                      .screenRight = 1920,
                      .boxLeft = 100,
                      .boxWidth = 150};
    // The edge counts on both sides: 200 + 7 + 2 + 16 = 225, which is wider than the box and fits
    // on the screen.
    EXPECT_EQ(ComputeDropWidth(in), 200 + 7 + 2 + 16);
}

TEST(DropWidth, IsCutAtTheScreenEdge) {
    DropWidthInput in{.widestText = 600,
                      .averageChar = 7,
                      .edge = 1,
                      .scrollBar = 16,
                      .screenRight = 800,
                      .boxLeft = 500,
                      .boxWidth = 150};
    // The entry would need 600 + 7 + 2 + 16 = 625, but from 500 to the screen edge there are 300
    // pixels, less one edge: 299.
    EXPECT_EQ(ComputeDropWidth(in), 800 - 500 - 1);
}

TEST(DropWidth, IsNeverNarrowerThanTheBox) {
    DropWidthInput in{.widestText = 10,
                      .averageChar = 7,
                      .edge = 1,
                      .scrollBar = 16,
                      .screenRight = 800,
                      .boxLeft = 700,
                      .boxWidth = 150};
    // The entry needs only 35 and the screen leaves 800 - 700 - 1 = 99. The box width of 150 wins
    // over both, even past the screen edge.
    EXPECT_EQ(ComputeDropWidth(in), 150);
}

} // namespace
} // namespace orvix::settings::mru
