/*
 * Drives the list widget through its public calls and compares what the rows, header and registry
 * hold afterwards. Rows come in either one by one or from a model, and a header click then
 * reorders what is shown. The second test runs two widgets in turn: the first is changed and
 * destroyed, and the next must come up with the same column order, width and sorting, which travel
 * through the user's registry hive.
 */
#include "dialogs/files_list_ctrl.h"

#include "platform/registry/registry.h"
#include "platform/ui/ui_test_support.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using platform::Hive;
using platform::Registry;

class FilesList : public test::UiTest {};

// Walks the items from top to bottom, so the result reflects the current sorting and not the order
// of insertion.
QStringList Column(const CFilesListCtrl& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

TEST_F(FilesList, ThreeColumnsNumberedRowsAndNumericSort) {
    CFilesListCtrl list;
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), "No");
    EXPECT_EQ(list.headerItem()->text(1), "File");
    EXPECT_EQ(list.headerItem()->text(2), "Remark");
    EXPECT_EQ(list.columnWidth(0), 30);
    EXPECT_EQ(list.columnWidth(1), 290);
    EXPECT_EQ(list.columnWidth(2), 107);
    EXPECT_TRUE(list.header()->sectionsMovable());
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.AddRow(-1, "/w/f" + std::to_string(i), i % 2 ? "Binary" : "Text"), i);
    EXPECT_EQ(list.AddRow(0, "/w/first", "Text"), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "1");
    // This row was added as the tenth and pushed down to index 10 by the insert at the top. It
    // keeps the number 10, so the numbers are not recalculated.
    EXPECT_EQ(list.topLevelItem(10)->text(0), "10");
    // The first click sorts ascending and the second reverses it. Sorted as text, "9" would come
    // before "10".
    list.HeaderClicked(0, false);
    list.HeaderClicked(0, false); // descending: 10 before 9 before 2
    EXPECT_EQ(Column(list, 0).mid(0, 3), (QStringList{"10", "9", "8"}));
}

TEST_F(FilesList, ShowsAModelAndKeepsItsLayoutUnderItsName) {
    CFilesListModel model;
    model.AddRow(-1, "/w/b.c", "Bad line endings");
    model.AddRow(-1, "/w/a.c", "Binary");
    {
        // The inner scope destroys this widget before the stored values are read and the next
        // widget is built.
        CFilesListCtrl list;
        list.SetRows(model);
        EXPECT_EQ(Column(list, 1), (QStringList{"/w/b.c", "/w/a.c"}));
        list.header()->moveSection(2, 0);
        list.setColumnWidth(1, 222);
        list.HeaderClicked(1, false);
        EXPECT_EQ(Column(list, 1), (QStringList{"/w/a.c", "/w/b.c"}));
    }
    const std::string key = "Software\\CVSDravn\\ORVIXVC8\\FilesListCtrl";
    // Logical column indexes in visual order: Remark (2) was moved to the front, followed by No
    // (0) and File (1).
    EXPECT_EQ(Registry::Default().GetValue(Hive::CurrentUser, key, "ColumnOrder")->text, "2,0,1");
    // The click on column index 1 is stored as 2.
    EXPECT_EQ(Registry::Default().GetValue(Hive::CurrentUser, key, "ColumnSort")->text, "2");

    CFilesListCtrl list;
    list.SetRows(model);
    EXPECT_EQ(list.header()->logicalIndex(0), 2);
    EXPECT_EQ(list.columnWidth(1), 222);
    EXPECT_EQ(Column(list, 1), (QStringList{"/w/a.c", "/w/b.c"}));
}

} // namespace
} // namespace orvix::dialogs
