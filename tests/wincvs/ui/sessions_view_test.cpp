// The "WinCvs sessions" dialog (187) offscreen: its list, its buttons, F5 and a click on a
// row, over a manager with real clients (the X test client without windows).
#include "wincvs/ui/sessions_dialog.h"

#include "host/services/recording_target.h"
#include "platform/command_line.h"
#include "platform/ui/dialog_views.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_test_support.h"
#include "settings/settings.h"
#include "support/test_support.h"
#include "support/x_session.h"
#include "wincvs/wincvs_launcher.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvix::wincvs_ui {
namespace {

using Model = CWinCvsSessionsModel;
using platform::ui::FindControl;

// The clients run headless, so a session here is just a process: it can be listed and ended by
// force, but not activated or asked to close. That keeps these tests independent of an X server.
class SessionsViewTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // No display: the clients have no window, and nothing can be asked to close.
        noDisplay_.emplace("DISPLAY", nullptr);
        // The reset has to come before WinCvsPath is set, or it would wipe the path of the test
        // client.
        settings::ResetSettingsToDefaults();
        settings::WinCvsPath = platform::QuoteArgument(test::XTestClientPath()) + " --headless";
    }
    // Ends the clients by force, the only way that works without a window, and gives up the
    // DISPLAY override last, when no client is left.
    void TearDown() override {
        std::vector<std::string> files;
        manager.ListLiveSessions(files);
        for (const std::string& file : files)
            manager.CloseSessions(file, true);
        settings::ResetSettingsToDefaults();
        noDisplay_.reset();
    }
    void Start(const std::string& file) { ASSERT_TRUE(RunWinCvs(manager, file, false, {}, false)); }
    // As in the dialog's real use, the model opens files through a callback. This one starts a
    // headless client in the fixture's manager, so SessionCount shows whether it ran.
    Model MakeModel() {
        return Model(&manager, [this](const std::string& file) {
            ASSERT_TRUE(RunWinCvs(manager, file, false, {}, false));
        });
    }
    // Runs the dialog; act is called once it is shown.
    int Run(Model& model, std::function<void(CWinCvsSessions&)> act) {
        // The hook stands in for the user while DoModal blocks. It must outlive the scope object
        // that installs it, hence the order of the declarations.
        test::LambdaAutomation hook;
        hook.onDialog = [&](QDialog& dialog) {
            // The cast is unchecked and holds because the sessions view is the only dialog run
            // through this helper.
            act(static_cast<CWinCvsSessions&>(dialog));
            return true;
        };
        // Message boxes are answered at once and their texts kept, so a box neither blocks the
        // test nor goes unnoticed.
        hook.onBox = [&](const platform::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return platform::MessageAnswer::Ok;
        };
        test::ScopedAutomation scoped(hook);
        CWinCvsSessions view(model);
        return view.DoModal();
    }
    // A missing button fails the test, but the ASSERT returns only from this helper; the caller
    // carries on.
    static void Click(QDialog& dialog, int id) {
        auto* button = FindControl<QPushButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Joins the number and the file of each row with a blank, as in "1 /w/a.c", so one comparison
    // covers both columns and the row order.
    static std::vector<std::string> Cells(CWinCvsSessionsListCtrl& list) {
        std::vector<std::string> cells;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            cells.push_back(list.topLevelItem(i)->text(0).toStdString() + " " +
                            list.topLevelItem(i)->text(1).toStdString());
        return cells;
    }

    test::RecordingOutputTarget output;
    CProcessManager manager;
    std::vector<std::string> boxes;
    std::optional<test::ScopedEnv> noDisplay_;
};

// The view registers itself under the dialog number, and ShowDialog reaches it only through that
// lookup. The cast checks that the factory found is the one for this view.
TEST_F(SessionsViewTest, IsTheViewThatShowDialogFindsFor187) {
    const auto factory = platform::ui::FindDialogView(Model::IDD);
    ASSERT_NE(factory, nullptr);
    Model model({"/w/a.c"});
    auto view = factory(model, nullptr);
    ASSERT_NE(dynamic_cast<CWinCvsSessions*>(view.get()), nullptr);
}

TEST_F(SessionsViewTest, ShowsTheSessionsInTheTwoColumnsWithEveryButton) {
    // The rows are given directly, so no manager, process or Start call is needed. The quoted name
    // shows that a file text appears as it is stored, quotes included.
    Model model({"/w/a.c", "\"/w/my file.c\"", ""});
    int result = Run(model, [&](CWinCvsSessions& view) {
        EXPECT_EQ(view.windowTitle().toStdString(), "WinCvs sessions");
        CWinCvsSessionsListCtrl& list = view.List();
        EXPECT_EQ(list.objectName().toStdString(), "1129");
        EXPECT_EQ(list.headerItem()->text(0).toStdString(), "No");
        EXPECT_EQ(list.headerItem()->text(1).toStdString(), "File");
        EXPECT_EQ(Cells(list), (std::vector<std::string>{"1 /w/a.c", "2 \"/w/my file.c\"",
                                                        "3 [* Session with no file *]"}));
        EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
        // The ampersand in a caption marks the shortcut letter and is part of the button's text,
        // so it belongs in the expected strings.
        const std::vector<std::pair<int, std::string>> buttons = {
            {2, "OK"},           {1030, "Refresh(F5)"},     {1036, "&Switch to selected"},
            {1029, "Open &new"}, {1011, "&Close selected"}, {1012, "Close &All!"}};
        for (const auto& [id, text] : buttons) {
            auto* button = FindControl<QPushButton>(view, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->text().toStdString(), text);
        }
        // Being the default button, it is the one the Enter key presses.
        EXPECT_TRUE(FindControl<QPushButton>(view, 1036)->isDefault());
        const auto faults = platform::ui::FindLayoutFaults(view);
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        // The list grows with the dialog; the buttons keep to the top right.
        auto* ok = FindControl<QPushButton>(view, 2);
        const QRect listBefore = list.geometry();
        const int rightGap = view.width() - ok->geometry().right();
        // The list must take up the whole growth of 100 by 80, while the gap between the OK button
        // and the right edge stays the same.
        view.resize(view.width() + 100, view.height() + 80);
        EXPECT_EQ(list.geometry().width(), listBefore.width() + 100);
        EXPECT_EQ(list.geometry().height(), listBefore.height() + 80);
        EXPECT_EQ(view.width() - ok->geometry().right(), rightGap);
        Click(view, 2);
    });
    // The button labelled OK has id 2 and ends the dialog with IDCANCEL. IDOK is what the dialog
    // returns after switching to a session or opening a new one, so callers can tell the cases
    // apart.
    EXPECT_EQ(result, platform::ui::IDCANCEL);
}

TEST_F(SessionsViewTest, CloseSelectedRefreshesAndTheLastOneClosesTheDialog) {
    Start("/w/a.c");
    Start("/w/b.c");
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    int result = Run(model, [&](CWinCvsSessions& view) {
        // Making a row current in the widget also has to move the model's selection, otherwise the
        // click below would close /w/a.c, the row selected at the start.
        view.List().setCurrentItem(view.List().topLevelItem(1));
        Click(view, Model::IDC_CLOSE_SELECTED);
        EXPECT_EQ(Cells(view.List()), (std::vector<std::string>{"1 /w/a.c"}));
        EXPECT_TRUE(boxes.empty());
        // No row is picked this time: the refresh has already selected the remaining one. Closing
        // it empties the list, which shows the message and ends the dialog from inside the click.
        Click(view, Model::IDC_CLOSE_SELECTED);
    });
    EXPECT_EQ(result, platform::ui::IDCANCEL);
    EXPECT_EQ(boxes, (std::vector<std::string>{"No WinCvs Active Sessions."}));
    EXPECT_EQ(manager.SessionCount(), 0u);
}

TEST_F(SessionsViewTest, F5RefreshesTheList) {
    Start("/w/a.c");
    Start("/w/b.c");
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    int result = Run(model, [&](CWinCvsSessions& view) {
        // The session ends behind the dialog's back, so the list still shows two rows until F5
        // arrives.
        ASSERT_TRUE(manager.CloseSessions("/w/a.c", true));
        // The refresh is tied to the release of the key, so a release alone is enough. sendEvent
        // delivers it before returning, and the cells can be checked right away.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(&view, &release);
        EXPECT_EQ(Cells(view.List()), (std::vector<std::string>{"1 /w/b.c"}));
        Click(view, 2);
    });
    EXPECT_EQ(result, platform::ui::IDCANCEL);
}

TEST_F(SessionsViewTest, AClickOnARowSwitchesToItAndOpenNewStartsAnother) {
    Start("/w/a.c");
    Model model = MakeModel();
    ASSERT_EQ(model.Start(), Model::Next::Stay);
    int result = Run(model, [&](CWinCvsSessions& view) {
        QTreeWidgetItem* item = view.List().topLevelItem(0);
        view.List().setCurrentItem(item);
        // Emitting the signal replaces a mouse click. It does not move the current row by itself,
        // which is why the row is made current first.
        emit view.List().itemClicked(item, 1);
    });
    // The client has no window to bring forward, yet the dialog still closes with IDOK.
    EXPECT_EQ(result, platform::ui::IDOK);

    // Switching does not end the session, so a second model still finds /w/a.c and can open
    // another client for it.
    Model again = MakeModel();
    ASSERT_EQ(again.Start(), Model::Next::Stay);
    result = Run(again, [&](CWinCvsSessions& view) { Click(view, Model::IDC_OPEN_NEW); });
    EXPECT_EQ(result, platform::ui::IDOK);
    // A client without a window cannot be asked to close: it stays, and another starts.
    EXPECT_EQ(manager.SessionCount(), 2u);
}

} // namespace
} // namespace orvix::wincvs_ui
