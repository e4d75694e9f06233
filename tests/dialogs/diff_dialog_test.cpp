// The Diff (169) and Diff Options (170) views offscreen: their controls follow the models'
// rules, OK hands the fields to the models, "&Add..." brings the ticked options over, and
// the ticked options come in the order the list shows.
#include "dialogs/diff_dialog.h"
#include "dialogs/diff_options_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/sort_list.h"
#include "platform/ui/ui_test_support.h"
#include "settings/mru/mru_list.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using platform::ui::ClickControl;
using platform::ui::FindControl;
using platform::ui::PickControlItem;
using platform::ui::SetControlCheck;
using platform::ui::SetControlText;
using settings::mru::JoinMRUList;

// Plays the user in the tests below through onDialog; a message box that turns up is answered No.
// While onDialog is empty, a dialog shown counts as not handled.
class Hook final : public platform::ui::IUiAutomation {
public:
    std::function<bool(QDialog&)> onDialog;
    bool OnDialogShown(QDialog& d) override { return onDialog && onDialog(d); }
    std::optional<platform::MessageAnswer>
    OnMessageBox(const platform::MessageBoxRequest&) override {
        return platform::MessageAnswer::No;
    }
};

// Each test fills settings if it needs any, opens the model, builds the dialog on it and sets
// onDialog before DoModal. Settings are reset on both sides, because OK writes to them and they
// are shared by the whole process.
class DiffViews : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        settings::ResetSettingsToDefaults();
        previous_ = platform::ui::SetUiAutomation(&hook);
    }
    void TearDown() override {
        // The hook is a member and dies after TearDown, so the former automation has to be back by
        // then.
        platform::ui::SetUiAutomation(previous_);
        settings::ResetSettingsToDefaults();
    }

    // Expects a control with this id to exist; the result of the lookup is used unchecked.
    static bool Enabled(QDialog& d, int id) { return FindControl<QWidget>(d, id)->isEnabled(); }
    // Finds a row by the exact text of its first column, whatever the current sort order. Returns
    // null if there is none, so callers must name options that the list holds.
    static QTreeWidgetItem* Row(QTreeWidget& list, const QString& option) {
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0) == option)
                return list.topLevelItem(i);
        return nullptr;
    }

    Hook hook;
    platform::ui::IUiAutomation* previous_ = nullptr;
};

TEST_F(DiffViews, ControlsFollowTheTypeAndCompareType) {
    DiffModel model({"/w/a.c", "/w/b.c"});
    model.Open();
    CDiff dialog(model);
    hook.onDialog = [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Diff");
        EXPECT_EQ(FindControl<QComboBox>(d, CDiff::IDC_FILES)->currentText(), "/w/a.c");
        EXPECT_EQ(FindControl<QComboBox>(d, CDiff::IDC_FILES)->count(), 2);
        EXPECT_TRUE(Enabled(d, CDiff::IDC_UNIFIED));
        EXPECT_FALSE(Enabled(d, CDiff::IDC_NO_RECURSE));
        EXPECT_FALSE(Enabled(d, CDiff::IDC_REVISION1));
        EXPECT_TRUE(platform::ui::FindLayoutFaults(d).empty());

        // "#2" is the third entry, counted from 0. It compares two revisions, so the controls of
        // both sides become enabled.
        PickControlItem(d, QString::number(CDiff::IDC_COMPARE_TYPE), "#2");
        EXPECT_TRUE(Enabled(d, CDiff::IDC_REVISION1));
        EXPECT_TRUE(Enabled(d, CDiff::IDC_IS_DATE2));

        // An external diff takes no part in the option controls, which go grey, but it still needs
        // its revisions.
        PickControlItem(d, QString::number(CDiff::IDC_TYPE), "External diff only");
        for (int id : {CDiff::IDC_UNIFIED, CDiff::IDC_IGNORE_CASE, CDiff::IDC_IGNORE_WHITESPACE,
                       CDiff::IDC_KEYWORD, CDiff::IDC_OTHER_OPTIONS, CDiff::IDC_ADD})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, CDiff::IDC_REVISION2));

        // The offline type overrides the compare type chosen above: that choice and both revisions
        // are disabled, although two revisions are still selected.
        PickControlItem(d, QString::number(CDiff::IDC_TYPE), "Offline diff only");
        EXPECT_FALSE(Enabled(d, CDiff::IDC_COMPARE_TYPE));
        EXPECT_FALSE(Enabled(d, CDiff::IDC_REVISION1));
        EXPECT_FALSE(Enabled(d, CDiff::IDC_REVISION2));
        return ClickControl(d, "2");
    };
    EXPECT_EQ(dialog.DoModal(), platform::ui::IDCANCEL);
    // Cancel stores nothing.
    EXPECT_EQ(settings::CVSExternalDiff, 0);
}

TEST_F(DiffViews, OkHandsTheFieldsToTheModel) {
    // One stored date is enough to show that the list changes when the date box is ticked.
    settings::MRUTagDate = JoinMRUList({"2006-01-01"});
    DiffModel model({"/w/a.c"});
    model.Open();
    CDiff dialog(model);
    hook.onDialog = [&](QDialog& d) {
        PickControlItem(d, QString::number(CDiff::IDC_COMPARE_TYPE), "#1");
        // Typed before the box is ticked, to show that changing the list does not overwrite the
        // text.
        SetControlText(d, QString::number(CDiff::IDC_REVISION1), "typed");
        SetControlCheck(d, QString::number(CDiff::IDC_IS_DATE1), true);
        // The date list, with the typed text kept.
        auto* box = FindControl<QComboBox>(d, CDiff::IDC_REVISION1);
        EXPECT_EQ(box->currentText(), "typed");
        EXPECT_EQ(box->count(), 1);
        EXPECT_EQ(box->itemText(0), "2006-01-01");
        // The blanks around the word test trimming: the stored list gets "yesterday", and the
        // option has a single space on either side of it.
        SetControlText(d, QString::number(CDiff::IDC_REVISION1), " yesterday ");
        // The third keyword mode; its description appears at once and it ends up as -kkvl in the
        // options.
        PickControlItem(d, QString::number(CDiff::IDC_KEYWORD), "#2");
        EXPECT_EQ(FindControl<QLabel>(d, CDiff::IDC_KEYWORD_DESCRIPTION)->text(),
                  "Default with locker's name");
        SetControlCheck(d, QString::number(CDiff::IDC_UNIFIED), true);
        SetControlCheck(d, QString::number(CDiff::IDC_SKIP_UNLESS_SHIFT), true);
        return ClickControl(d, "1");
    };
    // ASSERT, because the checks below make sense only after OK: the fields reach the model and
    // the settings then.
    ASSERT_EQ(dialog.DoModal(), platform::ui::IDOK);
    EXPECT_EQ(model.m_compareType, CompareType::OtherRevision);
    EXPECT_EQ(model.GetRevisionOption1(), "-D yesterday ");
    // Every option is followed by a space, the last one too, so further text can be appended
    // directly.
    EXPECT_EQ(model.GetDiffOptions(), "-u -kkvl ");
    // The new date goes in front of the one stored before.
    EXPECT_EQ(settings::MRUTagDate, JoinMRUList({"yesterday", "2006-01-01"}));
    EXPECT_EQ(settings::CommandsSkipDiff, 1);
    EXPECT_EQ(settings::DiffUnifiedDiff, 1);
}

TEST_F(DiffViews, AddBringsTheTickedOptionsOver) {
    DiffModel model({"/w/a.c"});
    // Two trailing spaces on purpose: they show whether joining cleans them up.
    model.m_otherOptions = "-p  ";
    model.Open();
    CDiff dialog(model);
    hook.onDialog = [&](QDialog& d) {
        // One hook serves both dialogs. The Add button opens 170 inside 169, so this branch runs
        // while the click further down is still in progress.
        if (d.objectName() == "170") {
            EXPECT_EQ(d.windowTitle(), "Diff Options");
            // The present options are shown as they are, with both spaces, and can't be edited
            // here.
            EXPECT_EQ(FindControl<QLineEdit>(d, CDiffOptions::IDC_CURRENT_OPTIONS)->text(), "-p  ");
            EXPECT_TRUE(FindControl<QLineEdit>(d, CDiffOptions::IDC_CURRENT_OPTIONS)->isReadOnly());
            auto* list = FindControl<QTreeWidget>(d, CDiffOptions::IDC_OPTIONS_LIST);
            // Pins the size of the option table; adding or removing an option means changing this
            // number.
            EXPECT_EQ(list->topLevelItemCount(), 54);
            // Ticked as -w, then -b, yet expected as "-b -w": the order of the list counts, not
            // that of the clicks.
            Row(*list, "-w")->setCheckState(0, Qt::Checked);
            Row(*list, "-b")->setCheckState(0, Qt::Checked);
            return ClickControl(d, "1");
        }
        ClickControl(d, QString::number(CDiff::IDC_ADD));
        // "-p  " and "-b -w" become "-p -b -w", the two spaces having shrunk to one.
        EXPECT_EQ(FindControl<QComboBox>(d, CDiff::IDC_OTHER_OPTIONS)->currentText(), "-p -b -w");
        return ClickControl(d, "1");
    };
    ASSERT_EQ(dialog.DoModal(), platform::ui::IDOK);
    EXPECT_EQ(model.GetDiffOptions(), "-p -b -w ");
}

TEST_F(DiffViews, TickedOptionsComeInTheOrderShownAlsoAfterSorting) {
    for (const bool sorted : {false, true}) {
        // Names the round in a failure message, as both rounds run the same checks.
        SCOPED_TRACE(sorted);
        DiffOptionsModel model;
        CDiffOptions dialog(model);
        hook.onDialog = [&](QDialog& d) {
            auto* list =
                FindControl<platform::ui::CSortListCtrl>(d, CDiffOptions::IDC_OPTIONS_LIST);
            if (sorted) {
                // A click on a header may sort either way, so the resulting key is looked at and
                // the header clicked again if it is ascending. This leaves column 0 descending
                // whatever the starting state.
                list->HeaderClicked(0, false);
                if (list->SortKeys().front().ascending)
                    list->HeaderClicked(0, false); // descending
            }
            // Ticked after the sorting and in the same sequence in both rounds, so a different
            // result can only come from the rows' order. Descending, p comes before b and b before
            // the second dash of --text.
            for (const char* option : {"-b", "-p", "--text"})
                Row(*list, option)->setCheckState(0, Qt::Checked);
            // Making a row current fills in the description but does not tick it: -u is missing
            // from the selected options below.
            list->setCurrentItem(Row(*list, "-u"));
            EXPECT_EQ(FindControl<QPlainTextEdit>(d, CDiffOptions::IDC_DESCRIPTION)->toPlainText(),
                      "[-u]: Use the unified output format");
            return ClickControl(d, "1");
        };
        ASSERT_EQ(dialog.DoModal(), platform::ui::IDOK);
        // Descending without regard to case: -p, -b, --text.
        EXPECT_EQ(model.m_selectedOptions, sorted ? "-p -b --text" : "-b -p --text");
    }
}

// The ticks live in the list until OK collects them into the model, so after Cancel the selection
// is still empty.
TEST_F(DiffViews, CancelYieldsNothing) {
    DiffOptionsModel model;
    CDiffOptions dialog(model);
    hook.onDialog = [&](QDialog& d) {
        auto* list = FindControl<QTreeWidget>(d, CDiffOptions::IDC_OPTIONS_LIST);
        Row(*list, "-b")->setCheckState(0, Qt::Checked);
        return ClickControl(d, "2");
    };
    EXPECT_EQ(dialog.DoModal(), platform::ui::IDCANCEL);
    EXPECT_EQ(model.m_selectedOptions, "");
}

} // namespace
} // namespace orvix::dialogs
