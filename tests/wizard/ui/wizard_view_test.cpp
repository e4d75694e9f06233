// The Wizard's views offscreen, driven by UI scripts as `orvix --ui-script` drives them, over
// the add-in's side on a real working copy with a recording runner.
#include "wizard/ui/command_template_view.h"
#include "wizard/ui/no_selection_view.h"
#include "wizard/ui/progress_dlg.h"
#include "wizard/ui/wizard_list_ctrl.h"
#include "wizard/ui/wizard_view.h"
#include "wizard/wizard.h"

#include "commands/cmd_exec.h"
#include "commands/fake_runner.h"
#include "commands/recording_output.h"
#include "modules/wwhiz/test_source.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_test_support.h"
#include "settings/settings.h"
#include "workspace_index.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace orvix::wizard::ui {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Drives the Wizard's dialogs without a user and checks what they hand to the runner, the
// settings, the output and the row model. Open builds the index, the command executor and the
// model over a working copy, and must come before Run or a CWizardView. Run installs a JSON script
// and blocks in DoModal until a step closes the dialog; tests that need to look inside a control
// install a callback instead. Commands reach a recording runner, so tests compare their text and
// folder. Automation, output and settings are global, so setup and teardown put them back.
class WizardViewTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        settings::ResetSettingsToDefaults();
        OutputServices::Attach(&output_);
    }
    // The output target is a member of the fixture, so the global pointer to it is cleared here,
    // before the members are destroyed.
    void TearDown() override {
        platform::ui::SetUiAutomation(nullptr);
        OutputServices::Attach(nullptr);
        settings::ResetSettingsToDefaults();
    }

    // Builds from the bottom up: the index takes the source, and the model takes raw pointers to
    // the index and the executor, so both must exist first and outlive it.
    void Open(const std::string& workspace) {
        source_.solution = workspace;
        index_ = std::make_unique<wwhiz::WorkspaceIndex>(&source_);
        exec_ = std::make_unique<CCmdExec>(runner_, CCmdExec::Hooks{});
        model_ = std::make_unique<CWizard>(index_.get(), exec_.get(), CWizard::Hooks{});
    }

    // Runs the Wizard under the script; returns its result.
    int Run(const std::string& script) {
        std::vector<platform::ui::UiScriptStep> steps;
        std::string error;
        EXPECT_TRUE(platform::ui::ParseUiScript(script, steps, error)) << error;
        script_ = std::make_unique<platform::ui::UiScriptAutomation>(std::move(steps));
        // Must be installed before DoModal, which returns only after something has closed the
        // dialog.
        platform::ui::SetUiAutomation(script_.get());
        CWizardView view(*model_);
        const int result = view.DoModal();
        // A step left over means that a dialog or message box the script expected never came up.
        EXPECT_EQ(script_->RemainingSteps(), 0U);
        platform::ui::SetUiAutomation(nullptr);
        return result;
    }

    test::RecordingOutput output_;
    test::ScriptedPrompts prompts_;
    test::FakeRunner runner_;
    test::FakeWorkspaceSource source_;
    std::unique_ptr<wwhiz::WorkspaceIndex> index_;
    std::unique_ptr<CCmdExec> exec_;
    // Declared after the index and the executor it points to, so it is destroyed before them.
    std::unique_ptr<CWizard> model_;
    std::unique_ptr<platform::ui::UiScriptAutomation> script_;
};

TEST_F(WizardViewTest, SelectsRowsByNameAndPressesAToolbarButton) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}});
    Open(cvs.work());
    Run(R"([{"dialog": "188", "check": {"1052": true},
              "do": [{"select": {"1127": ["a.c", "c.c"]}}, {"click": "32841"},
                     {"report": "1082"}], "click": "1"}])");
    ASSERT_EQ(runner_.entries.size(), 1U);
    // The file names follow in row order, and b.c is missing because it was not selected.
    EXPECT_EQ(runner_.entries[0].first, "cvs -z8 status a.c c.c");
    EXPECT_EQ(settings::WizardDlgDontClose, 1);
    // The remembered command is the bare one: neither -z8 nor the file names of this run are kept
    // in it.
    EXPECT_EQ(settings::WizardDlgCommand, "cvs status ");
}

TEST_F(WizardViewTest, ATemplateArrivesWithItsPlaceholderSelected) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    Open(cvs.work());
    std::string selected, text;
    // A callback instead of a script, because the test has to read the selection inside the edit
    // field while the dialog is open.
    test::LambdaAutomation automation;
    automation.onDialog = [&](QDialog& dialog) {
        // Dialog 167 is opened by the click on 1037 further down, so the callback is entered a
        // second time while its first call is still waiting in that click.
        if (dialog.objectName() == "167") {
            EXPECT_TRUE(platform::ui::PickControlItem(dialog, "1130",
                                                      "update -r (retrieve revision/tag)"));
            return platform::ui::ClickControl(dialog, "1");
        }
        // Returns after the template dialog has been dealt with, so the command box can be read
        // right away.
        EXPECT_TRUE(platform::ui::ClickControl(dialog, "1037"));
        auto* box = platform::ui::FindControl<QComboBox>(dialog, CWizardView::IDC_COMMAND);
        selected = box->lineEdit()->selectedText().toStdString();
        text = box->currentText().toStdString();
        return platform::ui::ClickControl(dialog, "2");
    };
    test::ScopedAutomation scoped(automation);
    CWizardView view(*model_);
    view.DoModal();
    EXPECT_EQ(text, "cvs update -r<revision>");
    // The selection takes in the angle brackets, so typing a revision replaces the whole
    // placeholder and leaves -r in front of it.
    EXPECT_EQ(selected, "<revision>");
}

TEST_F(WizardViewTest, RunWithoutSelectionShowsTheNoSelectionDialog) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    Open(cvs.work());
    settings::WizardDlgCommand = "cvs status";
    CWizard::SetRememberedStartFolder("/nowhere", cvs.work());
    // With no row selected, each click on 1019 brings up dialog 168. The first is left with 2, the
    // second gets a folder and is confirmed with 1.
    Run(R"([{"dialog": "188", "check": {"1052": true},
              "do": [{"select": {"1127": []}}, {"click": "1019"}, {"click": "1019"}],
              "click": "2"},
            {"dialog": "168", "click": "2"},
            {"dialog": "168", "set": {"1113": ")" +
        cvs.work() + R"(//  "}, "click": "1"}])");
    // One entry for two attempts: the dialog left with 2 ran nothing.
    ASSERT_EQ(runner_.entries.size(), 1U);
    EXPECT_EQ(runner_.entries[0].first, "cvs -z8 status .");
    // The script typed the folder with two slashes and two blanks after it; the command gets it
    // without them.
    EXPECT_EQ(runner_.entries[0].second, cvs.work());
}

TEST_F(WizardViewTest, F5AndTheScopeBoxAndTheOpenMenu) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}, {"src/app.rc", "rc\n"}});
    Open(cvs.work());
    // A program that does not exist turns the menu command into one countable output line, with no
    // client started.
    settings::WinCvsPath = "/nonexistent/tkcvs -log";
    test::WriteFile(cvs.Path("a.c"), "changed\n");
    Run(R"([{"dialog": "188",
              "do": [{"key": "F5"}, {"report": "1187"}, {"pick": {"1097": "<Resource (Select Read-Only)>"}},
                     {"report": "1127"}, {"select": {"1127": ["app.rc"]}},
                     {"menu": {"1028": "Open With &WinCvs..."}}, {"click": "1025"}],
              "click": "2"},
            {"messagebox": "Total", "answer": "ok"}])");
    // The scope picked in the script leaves one of the two files. Its row holds app.rc without the
    // folder src, which is also the name the script selects it by.
    EXPECT_EQ(model_->list.GetRowCount(), 1);
    EXPECT_EQ(model_->list.Row(0).fileName, "app.rc");
    EXPECT_EQ(output_.CountLinesStartingWith("Orvix: RunWincvs command failed"), 1);
}

TEST_F(WizardViewTest, F5InTheCommandBoxRefreshesAndKeepsTheText) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    Open(cvs.work());
    std::string before, after, modified;
    test::LambdaAutomation automation;
    automation.onDialog = [&](QDialog& dialog) {
        auto* box = platform::ui::FindControl<QComboBox>(dialog, CWizardView::IDC_COMMAND);
        box->setEditText(QStringLiteral("cvs log -h"));
        box->setFocus();
        // The focus goes to the edit field itself, the place where a key could be taken as input
        // for the text; processEvents lets the change of focus arrive before the key is sent.
        box->lineEdit()->setFocus();
        QApplication::processEvents();
        before = box->currentText().toStdString();
        // A time the entry does not hold: the file reads as modified.
        struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, cvs.Path("a.c").c_str(), times, 0);
        EXPECT_TRUE(platform::ui::PressKey(dialog, "F5"));
        after = box->currentText().toStdString();
        // The file time was changed with the dialog already open, so this count can be right only
        // if F5 read the file's state again.
        modified = platform::ui::DescribeControl(dialog, "1187").front().toStdString();
        return platform::ui::ClickControl(dialog, "2");
    };
    test::ScopedAutomation scoped(automation);
    CWizardView view(*model_);
    view.DoModal();
    EXPECT_EQ(before, "cvs log -h");
    EXPECT_EQ(after, "cvs log -h");
    EXPECT_EQ(modified, "1 Modified");
}

TEST_F(WizardViewTest, AnEmptyListIsDisabledAndSaysSo) {
    CWizardList rows;
    CWizardListCtrl list(rows);
    EXPECT_FALSE(list.isEnabled());
    rows.AddRow(-1, "/w/a.c", "");
    // The control works on the caller's rows, not on a copy, so the row added after its
    // construction counts once ShowRows runs.
    list.ShowRows();
    EXPECT_TRUE(list.isEnabled());
}

TEST_F(WizardViewTest, TheListSortsByTheModelAndKeepsItsLayout) {
    CWizardList rows;
    // Twelve rows are enough to tell numeric order from text order, which would put 10 directly
    // after 1.
    for (int i = 0; i < 12; ++i)
        rows.AddRow(-1, "/w/f" + std::to_string(i) + ".c", "");
    {
        CWizardListCtrl list(rows);
        list.ShowRows();
        list.HeaderClicked(ColNo, false);
        // Another click on the same column turns the order round: after the second click 12 is on
        // top, after the third the numbers rise again.
        list.HeaderClicked(ColNo, false);
        EXPECT_EQ(list.topLevelItem(0)->text(ColNo), "12");
        list.HeaderClicked(ColNo, false);
        EXPECT_EQ(list.topLevelItem(1)->text(ColNo), "2");
        EXPECT_EQ(list.topLevelItem(9)->text(ColNo), "10");
        list.header()->moveSection(list.header()->visualIndex(ColRemark), 0);
    }
    CWizardListCtrl again(rows);
    // The first control is destroyed by now, so the column order must have been kept outside it.
    EXPECT_EQ(again.header()->logicalIndex(0), ColRemark);
    // Three clicks on one column leave a single sort key, and the new control takes that over too.
    EXPECT_EQ(again.SortKeys().size(), 1U);
}

TEST_F(WizardViewTest, CancelInTheProgressDialogStopsAtTheNextStep) {
    QWidget owner;
    CProgressDlg progress(&owner);
    progress.Open("Progress", 100);
    EXPECT_TRUE(progress.Step("/w/one"));
    platform::ui::FindControl<QPushButton>(progress, platform::ui::IDCANCEL)->click();
    // The click is only noted; the next step reports it and uses it up. The third step succeeds
    // again, so a caller has to stop at the first false.
    EXPECT_FALSE(progress.Step("/w/two"));
    EXPECT_TRUE(progress.Step("/w/three"));
    progress.Close();
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(WizardViewTest, TheDialogsHaveACleanLayout) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    Open(cvs.work());
    CWizardView wizard(*model_);
    CCmdNoSel noSel;
    noSel.m_command = "cvs status .";
    noSel.m_startDir = "/home/user/work";
    CCmdNoSelView noSelView(noSel);
    CCommandTemplate templ;
    CCommandTemplateView templView(templ);
    CProgressDlg progress(nullptr);
    progress.ShowPreview("/home/user/work/src/main.c", 40, 100);
    // The element type is spelled out because the four pointers have different types and none
    // could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{&wizard, &noSelView, &templView, &progress}) {
        w->show();
        // Lets the pending show and layout events run, so the controls have their final places
        // before they are measured.
        QApplication::processEvents();
        // Compared with an empty vector instead of testing for emptiness, so a failure prints the
        // faults found.
        EXPECT_EQ(platform::ui::FindLayoutFaults(*w), std::vector<std::string>{}) << w->objectName().toStdString();
        w->hide();
    }
}

} // namespace
} // namespace orvix::wizard::ui
