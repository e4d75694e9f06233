/*
 * Drives the remembering combo boxes and an option page through real Qt widgets, with key events,
 * popups, data exchange, Apply and Cancel. The fixture installs a hook that answers the question
 * asked before an entry is deleted and keeps its wording. A list travels as one string in which a
 * BEL character, written \a, ends each entry: LoadMRU turns it into rows, and SaveMRU puts the
 * edit text on top and returns the new string. The option page test follows such a string between
 * controls, model and global settings.
 */
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialog.h"
#include "settings/ui/mru_combo_box.h"
#include "settings/ui/option_page.h"

#include "support/test_support.h"
#include <QCheckBox>

#include <QApplication>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvix::settings::ui {
namespace {

using platform::MessageAnswer;
using platform::MessageBoxRequest;

// Answers message boxes with the preset answer and records their texts. A test that wants another
// answer must set it before it triggers the question.
class BoxHook final : public platform::ui::IUiAutomation {
public:
    std::vector<std::string> questions;
    MessageAnswer answer = MessageAnswer::Yes;
    bool OnDialogShown(QDialog&) override { return false; }
    std::optional<MessageAnswer> OnMessageBox(const MessageBoxRequest& r) override {
        questions.push_back(r.text);
        return answer;
    }
};

class Combos : public testing::Test {
protected:
    static void SetUpTestSuite() { platform::ui::EnsureApplication(); }
    // The hook is a member and dies with the fixture, so TearDown has to put the previous one
    // back, or a dangling pointer would stay installed.
    void SetUp() override { previous_ = platform::ui::SetUiAutomation(&hook); }
    void TearDown() override { platform::ui::SetUiAutomation(previous_); }

    // Highlights the row in the open list and sends Delete to the list view, not to the edit part.
    // sendEvent delivers at once, so the question has been answered and the row removed or kept
    // when this returns; it also leaves the event with the caller, which is why it may live on the
    // stack.
    void PressDelete(CSmartComboBox& box, int row) {
        box.showPopup();
        box.view()->setCurrentIndex(box.model()->index(row, 0));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(box.view(), &del);
        box.hidePopup();
    }

    BoxHook hook;
    platform::ui::IUiAutomation* previous_ = nullptr;
};

std::vector<std::string> Items(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.itemText(i).toStdString());
    return items;
}

using Texts = std::vector<std::string>;

// A dialog with one remembering box bound to a text and a list, as the option pages use it.
class BoxDialog : public platform::ui::CDialog {
public:
    BoxDialog() : CDialog(178) {
        auto* layout = new QVBoxLayout(this);
        box = new CMRUComboBox(this);
        platform::ui::SetControlId(box, 1083);
        layout->addWidget(box);
    }
    std::string text;
    std::string list;
    CMRUComboBox* box;

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override {
        platform::ui::DDX_Text(dx, 1083, text);
        DDX_MRUCombo(dx, 1083, list);
    }
};

TEST_F(Combos, ExchangeLoadsAndSavesTheList) {
    BoxDialog dialog;
    dialog.text = "cvs";
    dialog.list = "cvs\a";
    // false carries the variables into the box, true carries the box back. The text "cvs" already
    // is the only entry, so no second row appears.
    dialog.UpdateData(false);
    EXPECT_EQ(Items(*dialog.box), Texts{"cvs"});
    EXPECT_EQ(dialog.box->currentText(), "cvs");

    dialog.box->setEditText("cvs update");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.text, "cvs update");
    EXPECT_EQ(dialog.list, "cvs update\acvs\a");
    EXPECT_EQ(dialog.box->currentText(), "cvs update");
}

TEST_F(Combos, ASecondSaveReplacesTheFirstUnlessForgotten) {
    CMRUComboBox box;
    box.LoadMRU("x\a");
    box.setEditText("A");
    (void)box.SaveMRU();
    box.setEditText("B");
    // The entry "A" from the previous save is still pending, so "B" takes its place instead of
    // pushing it down. ForgetPending then settles "B", and "C" goes above it.
    EXPECT_EQ(box.SaveMRU(), "B\ax\a");
    box.ForgetPending();
    box.setEditText("C");
    EXPECT_EQ(box.SaveMRU(), "C\aB\ax\a");
}

TEST_F(Combos, DeleteRemovesTheHighlightedEntryAfterTheQuestion) {
    CMRUComboBox box;
    box.LoadMRU("first\asecond\a");
    box.setEditText("typed");
    PressDelete(box, 1);
    ASSERT_EQ(hook.questions.size(), 1u);
    EXPECT_EQ(hook.questions[0],
              "Do you want to remove that item from the list?\nItem to be removed:\nsecond");
    EXPECT_EQ(Items(box), Texts{"first"});
    // Highlighting and removing a row leaves the typed text alone.
    EXPECT_EQ(box.currentText(), "typed");
    EXPECT_EQ(box.SaveMRU(), "typed\afirst\a");
}

TEST_F(Combos, RemovingTheEntryASaveInsertedKeepsTheOthersAtTheNextSave) {
    CMRUComboBox box;
    box.LoadMRU("x\ay\a");
    box.setEditText("A");
    EXPECT_EQ(box.SaveMRU(), "A\ax\ay\a");
    // Row 0 is the pending "A". Removing it must also end its pending state, or the next save
    // would take out "x", which has moved up to row 0.
    PressDelete(box, 0);
    EXPECT_EQ(Items(box), (Texts{"x", "y"}));
    box.setEditText("B");
    EXPECT_EQ(box.SaveMRU(), "B\ax\ay\a");
}

TEST_F(Combos, AnsweringNoKeepsTheEntry) {
    hook.answer = MessageAnswer::No;
    CMRUComboBox box;
    box.LoadMRU("first\asecond\a");
    PressDelete(box, 0);
    EXPECT_EQ(hook.questions.size(), 1u);
    EXPECT_EQ(Items(box), (Texts{"first", "second"}));
}

TEST_F(Combos, DeleteOnTheOnlyEntryReachesTheEditPart) {
    CMRUComboBox box;
    box.LoadMRU("only\a");
    box.setEditText("abc");
    // With a single entry, Delete acts on the edit text and no question is asked. Delete removes
    // the character after the cursor, so from position 0 "abc" becomes "bc".
    box.lineEdit()->setCursorPosition(0);
    PressDelete(box, 0);
    EXPECT_TRUE(hook.questions.empty());
    EXPECT_EQ(Items(box), Texts{"only"});
    EXPECT_EQ(box.currentText(), "bc");
}

// Typing into the focused edit part of a box, key by key, as a person does.
void Type(CSmartComboBox& box, const QString& text) {
    box.show();
    box.activateWindow();
    QApplication::setActiveWindow(&box);
    box.lineEdit()->clear();
    box.lineEdit()->setFocus();
    // Lets the activation and focus change take effect before the first key arrives.
    QCoreApplication::processEvents();
    for (QChar c : text) {
        // The line edit inserts the event's text, so the key code can stay 0.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box.lineEdit(), &press);
    }
}

TEST_F(Combos, ATypedPrefixOfAnEntryStaysWhatWasTyped) {
    CMRUComboBox box;
    box.LoadMRU("cvs update\acvs\a");
    // An editable QComboBox completes typed text inline by default, regardless of case, which
    // would turn "cvs" into a longer entry. Here the text stays as typed, and the save moves the
    // existing "cvs" to the top.
    Type(box, "cvs");
    EXPECT_EQ(box.currentText().toStdString(), "cvs");
    EXPECT_EQ(box.SaveMRU(), "cvs\acvs update\a");
    Type(box, "CV");
    EXPECT_EQ(box.currentText().toStdString(), "CV");
}

TEST_F(Combos, TheDropDownIsCutAtTheScreenEdge) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CMRUComboBox box;
    box.addItem(QString(300, QLatin1Char('W')));
    // The box starts 200 pixels before the right screen edge. An entry of 300 wide letters needs
    // more than that, so the list gets those 200 pixels less one frame width, which depends on the
    // style.
    box.setGeometry(screen.x() + screen.width() - 200, 10, 150, 24);
    box.show();
    const int edge = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    box.showPopup();
    EXPECT_EQ(box.LastDropWidth(), 200 - edge);
    EXPECT_LE(box.view()->window()->geometry().right(), screen.x() + screen.width());
    box.hidePopup();
}

TEST_F(Combos, TheDropDownFitsShortEntriesAndIsNoNarrowerThanTheBox) {
    CMRUComboBox box;
    box.addItem("a");
    box.setGeometry(10, 10, 150, 24);
    box.show();
    box.showPopup();
    // "a" needs far less than 150 pixels, so the box's own width is the lower limit.
    EXPECT_EQ(box.LastDropWidth(), 150);
    box.hidePopup();
    box.addItem(QString(40, QLatin1Char('W')));
    const QFontMetrics m(box.font());
    // The width follows the entries present when the list opens, so it has to be opened again
    // after the long one is added.
    box.showPopup();
    EXPECT_GT(box.LastDropWidth(), m.horizontalAdvance(QString(40, QLatin1Char('W'))));
    box.hidePopup();
}

TEST_F(Combos, TheFilesBoxIsReadOnly) {
    CFilesComboBox files;
    files.SetFiles({"a.cpp", "b.h"});
    // A QComboBox has a line edit only while it is editable: this box is editable, and its edit
    // part refuses typing.
    ASSERT_NE(files.lineEdit(), nullptr);
    EXPECT_TRUE(files.lineEdit()->isReadOnly());
    EXPECT_EQ(files.lineEdit()->objectName(), "1001");
    EXPECT_EQ(files.currentText(), "a.cpp");
    EXPECT_EQ(files.Options(), CSmartComboBox::AutoDropWidth | CSmartComboBox::ReadOnlyEdit);
}

// SampleModel binds these by address, so they keep their values after a page is gone; the test
// sets them again before it starts.
int gSetting = 0;
std::string gList = "cvs\a";
std::string gText = "cvs";

// A page model with a check box and a remembering box, bound to three settings.
class SampleModel : public options::COptionPageModel {
public:
    SampleModel() : COptionPageModel(177, "Commands") {
        BindInts({{&checked, &gSetting}});
        BindStrings({{&text, &gText}, {&list, &gList}});
    }
    // Ties control 1083 to its text and list. The page has no exchange of its own for that control
    // and leaves it to ExchangeHistory.
    std::vector<options::HistoryBox> HistoryBoxes() override { return {{1083, &text, &list}}; }
    int checked = -1;
    std::string text, list;
};

class SamplePage : public COptionPage {
public:
    explicit SamplePage(SampleModel& sample) : COptionPage(sample), model(sample) {
        auto* layout = new QVBoxLayout(this);
        auto* check = new QCheckBox("&Diff", this);
        platform::ui::SetControlId(check, 1073);
        box = new CMRUComboBox(this);
        platform::ui::SetControlId(box, 1083);
        layout->addWidget(check);
        layout->addWidget(box);
    }
    // Held by reference, so the model must outlive the page; the test declares the model first.
    SampleModel& model;
    CMRUComboBox* box;

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override {
        platform::ui::DDX_Check(dx, 1073, model.checked);
        ExchangeHistory(dx);
    }
};

TEST_F(Combos, OptionPagesApplyAndCancelThroughTheBindingCore) {
    gSetting = 0;
    gText = "cvs";
    gList = "cvs\a";
    SampleModel model;
    SamplePage page(model);
    // The page is not run modally, so the test itself makes the call that fills the controls from
    // the settings.
    page.OnInitDialog();
    platform::ui::SetControlCheck(page, "1073", true);
    platform::ui::SetControlText(page, "1083", "cvs -q");
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(gSetting, 1);
    EXPECT_EQ(gText, "cvs -q");
    EXPECT_EQ(gList, "cvs -q\acvs\a");
    // Forgotten after Apply: a second text does not replace the first.
    platform::ui::SetControlText(page, "1083", "cvs -z3");
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(gList, "cvs -z3\acvs -q\acvs\a");
    // Cancel goes back to the values from before the page was opened, not to those of the last
    // Apply: both applied texts leave the list.
    page.OnCancel();
    EXPECT_EQ(gSetting, 0);
    EXPECT_EQ(gText, "cvs");
    EXPECT_EQ(gList, "cvs\a");
}

} // namespace
} // namespace orvix::settings::ui
