/*
 * Checks the rows and column definitions behind the files list. AddRow takes a position and
 * returns the index where the row ended up, and the row's number is fixed at that moment.
 */
#include "dialogs/models/files_list.h"

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

TEST(FilesListModel, NumbersRowsByTheirPlaceAtInsertion) {
    CFilesListModel list;
    EXPECT_EQ(list.AddRow(-1, "/w/a.c", "Binary"), 0);
    EXPECT_EQ(list.AddRow(-1, "/w/b.c", "Text"), 1);
    EXPECT_EQ(list.AddRow(0, "/w/c.c", ""), 0);
    // A position past the end appends, as -1 does, so the row lands at index 3 with number 4.
    EXPECT_EQ(list.AddRow(99, "/w/d.c", "x"), 3);
    // The number 1 appears twice: a.c got it as the first row, and c.c got it when inserted above.
    // Existing rows are not renumbered.
    const std::vector<FilesListRow> expected = {
        {1, "/w/c.c", ""}, {1, "/w/a.c", "Binary"}, {2, "/w/b.c", "Text"}, {4, "/w/d.c", "x"}};
    EXPECT_EQ(list.Rows(), expected);
}

TEST(FilesListModel, Columns) {
    ASSERT_EQ(kFilesListColumns.size(), 3u);
    EXPECT_EQ(kFilesListColumns[0].title, "No");
    EXPECT_EQ(kFilesListColumns[0].width, 30);
    EXPECT_TRUE(kFilesListColumns[0].rightAligned);
    EXPECT_EQ(kFilesListColumns[0].sortAs, FilesListSort::Number);
    EXPECT_EQ(kFilesListColumns[1].title, "File");
    EXPECT_EQ(kFilesListColumns[1].width, 290);
    EXPECT_EQ(kFilesListColumns[2].title, "Remark");
    EXPECT_EQ(kFilesListColumns[2].width, 107);
    EXPECT_EQ(kFilesListPersistName, "FilesListCtrl");
}

} // namespace
} // namespace orvix::dialogs
