/*
 * Tests the layout helpers of dialogs and lists: anchored controls, window placements and list
 * layouts kept in the registry, sorting by several columns, and the checker that finds cut or
 * overlapping controls. The persistence tests write with one object and read with a second one, so
 * that only the registry can carry the state across. Stored values are also compared as text,
 * which pins their format. Fill supplies the rows that the sorting tests share, and Column reads
 * them back in display order.
 */
#include "platform/registry/registry.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/placement.h"
#include "platform/ui/resizable_dialog.h"
#include "platform/ui/sort_list.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvix::platform::ui {
namespace {

class Layout : public test::UiTest {};

TEST(WindowPlacementText, RoundTripsAndRejectsNonsense) {
    WindowPlacement p{10, 20, 310, 220, 1, 0};
    EXPECT_EQ(FormatWindowPlacement(p), "10,20,310,220,1,0");
    WindowPlacement q;
    ASSERT_TRUE(ParseWindowPlacement("10,20,310,220,3,0", q));
    EXPECT_EQ(q.right, 310);
    EXPECT_EQ(q.showCommand, 3);
    // In turn: empty, too few fields, a right edge of 5 left of the left edge 10, one field too
    // many, and fields that are not numbers.
    for (const char* bad : {"", "1,2,3", "10,20,5,220,1,0", "10,20,310,220,1,0,7", "a,b,c,d,e,f"})
        EXPECT_FALSE(ParseWindowPlacement(bad, q)) << bad;
}

class SessionsLike : public CResizableDialog {
public:
    // The controls get their geometry before they are anchored, because the distances to the edges
    // of this 300 by 200 dialog are what the anchors preserve. The second constructor argument
    // becomes part of the registry key under which the placement is stored.
    SessionsLike() : CResizableDialog(168, "WinCvsSessions") {
        resize(300, 200);
        list = new QPushButton("list", this);
        list->setGeometry(10, 10, 280, 140);
        close = new QPushButton("Close", this);
        close->setGeometry(210, 160, 80, 30);
        AddAnchor(list, TOP_LEFT, BOTTOM_RIGHT);
        AddAnchor(close, BOTTOM_RIGHT);
    }
    QPushButton* list;
    QPushButton* close;
};

TEST_F(Layout, AnchoredControlsFollowTheDialogsSize) {
    SessionsLike dialog;
    dialog.show();
    // The dialog grows by 100 and 60. The list is anchored at both corners and takes up the
    // growth, from 280 by 140 to 380 by 200. The button is anchored at the bottom right alone, so
    // it moves from 210,160 to 310,220 and keeps its size.
    dialog.resize(400, 260);
    EXPECT_EQ(dialog.list->geometry(), QRect(10, 10, 380, 200));
    EXPECT_EQ(dialog.close->geometry(), QRect(310, 220, 80, 30));
    dialog.done(QDialog::Rejected);
}

TEST_F(Layout, ThePlacementSurvivesClosingAndReopening) {
    {
        SessionsLike dialog;
        dialog.show();
        dialog.setGeometry(40, 50, 420, 330);
        dialog.done(QDialog::Accepted);
    }
    const auto stored = Registry::Default().GetValue(
        Hive::CurrentUser, "Software\\CVSDravn\\ORVIXVC8\\WinCvsSessionsDlgSize",
        "WindowPlacement");
    ASSERT_TRUE(stored.has_value());
    // Edges are stored, not a size: 40 + 420 gives 460 and 50 + 330 gives 380.
    EXPECT_EQ(stored->text, "40,50,460,380,1,0");

    SessionsLike again;
    again.show();
    EXPECT_EQ(again.geometry(), QRect(40, 50, 420, 330));
    // The button keeps its margin of 10 to the right and bottom. QRect counts its last pixel as
    // inside, so the corner is 420 - 10 - 1 = 409 and 330 - 10 - 1 = 319.
    EXPECT_EQ(again.close->geometry().bottomRight(), QPoint(409, 319));
    again.done(QDialog::Rejected);
}

// The stored edges describe a window of 400 by 300, from -9000 to -8600 and from -9000 to -8700.
// That size is used, but the position is not, since the window could not be reached there.
TEST_F(Layout, APlacementOffEveryScreenKeepsOnlyTheSize) {
    Registry::Default().SetString(Hive::CurrentUser,
                                  "Software\\CVSDravn\\ORVIXVC8\\WinCvsSessionsDlgSize",
                                  "WindowPlacement", "-9000,-9000,-8600,-8700,1,0");
    SessionsLike dialog;
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    EXPECT_GT(dialog.geometry().left(), -9000);
    dialog.done(QDialog::Rejected);
}

std::vector<std::string> Column(const CSortListCtrl& list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.push_back(list.topLevelItem(i)->text(column).toStdString());
    return texts;
}

// The rows tell the sort kinds apart. As text, "10" and "100" would come before "9"; two rows tie
// on size; two names differ in case only; and two dates differ by one second.
void Fill(CSortListCtrl& list) {
    list.SetColumns({"Name", "Size", "Date"}, {SortKind::Text, SortKind::Number, SortKind::Date});
    list.AddItem({"beta", "10", "2006/02/05 10:11:12"});
    list.AddItem({"Alpha", "9", "2006/02/05 10:11:13"});
    list.AddItem({"alpha", "100", "2005/12/31 23:59:59"});
    list.AddItem({"Gamma", "9", "2004/01/01 00:00:00"});
}

using Texts = std::vector<std::string>;

TEST_F(Layout, ListsSortEachColumnByItsKind) {
    CSortListCtrl list;
    Fill(list);
    // The first click on a column sorts it ascending and a second click reverses it. A plain click
    // on another column starts again with that column as the sole key, ascending.
    list.HeaderClicked(1, false);
    EXPECT_EQ(Column(list, 1), (Texts{"9", "9", "10", "100"}));
    list.HeaderClicked(1, false);
    EXPECT_EQ(Column(list, 1), (Texts{"100", "10", "9", "9"}));
    list.HeaderClicked(2, false);
    EXPECT_EQ(Column(list, 0), (Texts{"Gamma", "alpha", "beta", "Alpha"}));
    list.HeaderClicked(0, false);
    // Without regard to case, and stable: "alpha" was before "Alpha".
    EXPECT_EQ(Column(list, 0), (Texts{"alpha", "Alpha", "beta", "Gamma"}));
}

TEST_F(Layout, CtrlClickAddsAFurtherKey) {
    CSortListCtrl list;
    Fill(list);
    list.HeaderClicked(1, false);
    list.HeaderClicked(0, true);
    // Each key is a column and whether it ascends, the most significant first. The two rows of
    // size 9 are therefore ordered by name, Alpha before Gamma, ahead of sizes 10 and 100.
    EXPECT_EQ(list.SortKeys(), (std::vector<SortKey>{{1, true}, {0, true}}));
    EXPECT_EQ(Column(list, 0), (Texts{"Alpha", "Gamma", "beta", "alpha"}));
    // Ctrl on a column that is already a key reverses it in place, so only the tied rows swap.
    list.HeaderClicked(0, true);
    EXPECT_EQ(Column(list, 0), (Texts{"Gamma", "Alpha", "beta", "alpha"}));
    // Without Ctrl the other keys are dropped, and the column goes back to ascending although it
    // was descending before.
    list.HeaderClicked(0, false);
    EXPECT_EQ(list.SortKeys(), (std::vector<SortKey>{{0, true}}));
}

TEST_F(Layout, TheListLayoutSurvivesClosingAndReopening) {
    {
        CSortListCtrl list;
        Fill(list);
        list.SetPersistName("WinCvsSessionsListCtrl");
        // Visual position 2 moves to the front, which gives the logical order 2,0,1.
        list.header()->moveSection(2, 0);
        list.setColumnWidth(0, 123);
        list.HeaderClicked(1, false);
        list.HeaderClicked(1, false);
        list.HeaderClicked(0, true);
        list.SaveLayout();
    }
    auto& registry = Registry::Default();
    const std::string key = "Software\\CVSDravn\\ORVIXVC8\\WinCvsSessionsListCtrl";
    EXPECT_EQ(registry.GetValue(Hive::CurrentUser, key, "ColumnOrder")->text, "2,0,1");
    // Columns are stored counting from one, with a minus for descending, since a zero could carry
    // no sign. Column 1 descending becomes -2 and column 0 ascending becomes 1.
    EXPECT_EQ(registry.GetValue(Hive::CurrentUser, key, "ColumnSort")->text, "-2,1");

    CSortListCtrl list;
    Fill(list);
    list.SetPersistName("WinCvsSessionsListCtrl");
    // Loading comes after the columns and the persist name are set, because the name selects the
    // key and the stored numbers refer to the columns. It also sorts the rows already present.
    list.LoadLayout();
    EXPECT_EQ(list.header()->logicalIndex(0), 2);
    EXPECT_EQ(list.columnWidth(0), 123);
    EXPECT_EQ(list.SortKeys(), (std::vector<SortKey>{{1, false}, {0, true}}));
    EXPECT_EQ(Column(list, 1), (Texts{"100", "10", "9", "9"}));
}

TEST_F(Layout, ABrokenStoredLayoutIsIgnored) {
    auto& registry = Registry::Default();
    const std::string key = "Software\\CVSDravn\\ORVIXVC8\\Broken";
    // This order names column 0 twice and column 2 not at all, so it is no permutation. The sort
    // text below names a column beyond the three that exist, then something that is not a number.
    registry.SetString(Hive::CurrentUser, key, "ColumnOrder", "0,0,1");
    registry.SetString(Hive::CurrentUser, key, "ColumnSort", "7,x");
    CSortListCtrl list;
    Fill(list);
    list.SetPersistName("Broken");
    list.LoadLayout();
    EXPECT_EQ(list.header()->logicalIndex(0), 0);
    EXPECT_TRUE(list.SortKeys().empty());
}

TEST_F(Layout, CheckBoxesAndFullRows) {
    CSortListCtrl list;
    // Check boxes are switched on before the item is added, and the true passed to AddItem sets
    // its initial state.
    list.SetCheckBoxes(true);
    list.SetColumns({"Name"}, {SortKind::Text});
    QTreeWidgetItem* item = list.AddItem({"a"}, true);
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(list.header()->sectionsMovable());
}

TEST_F(Layout, AWindowLaidOutByItsLayoutsHasNoFaults) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("CVS is asking for &password:"));
    auto* wrapped = new QLabel(QString("A long explanation that wraps. ").repeated(8));
    wrapped->setWordWrap(true);
    layout->addWidget(wrapped);
    auto* group = new QGroupBox("Detected integrated Add-ins:");
    (new QVBoxLayout(group))->addWidget(new QCheckBox("Use &Output window"));
    layout->addWidget(group);
    layout->addWidget(new QPushButton("Cancel"));
    // Controls get their final geometry from the layouts when the window is shown, so the check
    // has to come after this.
    window.show();
    EXPECT_EQ(FindLayoutFaults(window), std::vector<std::string>{});
}

// Builds four faults on fixed geometry: a label too narrow for its text, a wrapped label too low
// for its lines, two buttons that overlap, and a check box too narrow for its text. OK spans x 200
// to 279 and Cancel starts at 250, and their heights overlap as well.
TEST_F(Layout, CutTextsAndOverlappingControlsAreFaults) {
    QWidget window;
    window.resize(400, 300);
    auto* cut = new QLabel("What is WWhizInterface and why do you need it?", &window);
    cut->setGeometry(0, 0, 40, 30);
    auto* wrapped = new QLabel(QString("A long explanation that wraps. ").repeated(8), &window);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(0, 40, 100, 20);
    auto* ok = new QPushButton("OK", &window);
    ok->setGeometry(200, 200, 80, 30);
    auto* cancel = new QPushButton("Cancel", &window);
    cancel->setGeometry(250, 210, 80, 30);
    auto* group = new QGroupBox("Group", &window);
    group->setGeometry(0, 100, 150, 80);
    auto* check = new QCheckBox("A check box with a long text", group);
    check->setGeometry(10, 30, 30, 20);
    window.show();
    const std::vector<std::string> faults = FindLayoutFaults(window);
    const auto has = [&](const std::string& part) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(part) != std::string::npos; });
    };
    // The exact count also shows that the check box is not reported as overlapping the group box
    // that contains it.
    EXPECT_EQ(faults.size(), 4u) << testing::PrintToString(faults);
    EXPECT_TRUE(has("QLabel \"What is WWhizInterface"));
    EXPECT_TRUE(has("\"A long explanation"));
    EXPECT_TRUE(has("\"OK\" overlaps QPushButton \"Cancel\""));
    EXPECT_TRUE(has("\"A check box with a long text\" needs"));
}

} // namespace
} // namespace orvix::platform::ui
