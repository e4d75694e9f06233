// The command dialogs' views offscreen: each run modally through ShowDialog's view table,
// answered by a hook that acts as the user would.
#include "dialogs/commit_dialog.h"
#include "dialogs/dialog_catalog.h"
#include "dialogs/editor_monitor.h"
#include "dialogs/files_warning.h"
#include "dialogs/files_list_ctrl.h"
#include "dialogs/tag_dialog.h"
#include "dialogs/update_settings.h"
#include "platform/command_line.h"
#include "platform/ui/dialog_views.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_test_support.h"
#include "settings/mru/mru_list.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using platform::DialogResult;
using platform::MessageAnswer;
using platform::ui::ClickControl;
using platform::ui::FindControl;
using platform::ui::RunDialogView;
using platform::ui::SetControlCheck;
using platform::ui::SetControlText;

// The fixture the dialog tests share. The dialogs read and write the global settings (tag names,
// previous messages, check states), so these are reset before and after each test; otherwise a
// name stored by one test would turn up in the list of the next. A test sets the settings and the
// model first, then calls Hook, then RunDialogView, which returns once the hook has closed the
// dialog.
class CommandDialogs : public test::UiTest {
protected:
    void SetUp() override {
        test::UiTest::SetUp();
        settings::ResetSettingsToDefaults();
    }
    void TearDown() override { settings::ResetSettingsToDefaults(); }

    // Answers message boxes in order, recording their texts.
    std::optional<MessageAnswer> Box(const platform::MessageBoxRequest& r) {
        // Recorded before an answer is looked for, so a box that no test planned still shows up in
        // the comparison of boxes.
        boxes.push_back(r.text);
        // With no answer left the box is cancelled, so an unexpected question cannot hold up the
        // run.
        if (answers.empty())
            return MessageAnswer::Cancel;
        // Copied, not bound by reference: the erase on the next line would leave a reference to
        // the front element dangling.
        const MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Replaces both callbacks, so a test that loops calls it again in each round. The callbacks
    // mostly capture the test's locals by reference and therefore must run while these still
    // exist, which holds because RunDialogView is modal.
    void Hook(std::function<bool(QDialog&)> onDialog) {
        hook.onDialog = std::move(onDialog);
        hook.onBox = [this](const platform::MessageBoxRequest& r) { return Box(r); };
    }

    // Declared before the guard below. Members are destroyed in reverse order, so the guard goes
    // first, while the hook it refers to still exists.
    test::LambdaAutomation hook;
    test::ScopedAutomation scoped{hook};
    std::vector<std::string> boxes;
    std::vector<MessageAnswer> answers;
};

// Tries the multi-line editor first, then the single-line field. An id that matches neither gives
// an empty string, so a missing control fails a comparison with real text but would pass one with
// an empty text.
QString Text(QDialog& d, int id) {
    if (auto* edit = FindControl<QPlainTextEdit>(d, id))
        return edit->toPlainText();
    if (auto* line = FindControl<QLineEdit>(d, id))
        return line->text();
    return {};
}

// Follows a commit from opening to OK: the template in the files' CVS folder takes the place of
// the preset message, the revision field follows its check box, and OK carries the typed values
// into the model and the settings.
TEST_F(CommandDialogs, CommitOpensWithItsStateAndConfirmsWhatWasTyped) {
    test::WriteFile(temp_ / "w/CVS/Template", "Summary:\nDetails:\n");
    // Each entry of such a list ends with \a, so this is two names, REL_1 and HEAD.
    settings::MRUTagName = "REL_1\aHEAD\a";
    CCommitModel model({temp_ / "w/a.c", temp_ / "w/b.c"});
    model.m_message = "no message";
    Hook([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Commit");
        // The dialog has two editors for the message, 1108 without word wrap and 1109 with it, and
        // shows one at a time. The default settings show 1108.
        EXPECT_TRUE(FindControl<QPlainTextEdit>(d, 1108)->isVisible());
        EXPECT_FALSE(FindControl<QPlainTextEdit>(d, 1109)->isVisible());
        EXPECT_EQ(Text(d, 1108), "Summary:\nDetails:"); // loaded without a click
        EXPECT_EQ(FindControl<QGroupBox>(d, 1135)->title(), "Preview file changes (1/2):");
        EXPECT_TRUE(FindControl<QPushButton>(d, 1037)->isEnabled());
        EXPECT_FALSE(FindControl<QComboBox>(d, 1095)->isEnabled());
        EXPECT_FALSE(FindControl<QCheckBox>(d, 1054)->isEnabled());
        // The caret is in the first line, and "Summary:" has 8 characters.
        EXPECT_EQ(Text(d, 1112), "Line 1 (8 chars)");
        // Ticking 1069 is what enables the revision field 1095, so it comes before the text is
        // typed there.
        EXPECT_TRUE(SetControlCheck(d, "1069", true));
        EXPECT_TRUE(FindControl<QComboBox>(d, 1095)->isEnabled());
        EXPECT_TRUE(SetControlText(d, "1108", "Fix \"it\"\nnow"));
        EXPECT_TRUE(SetControlText(d, "1095", "BRANCH_2"));
        EXPECT_TRUE(SetControlCheck(d, "1043", true));
        return ClickControl(d, "1");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
    EXPECT_TRUE(boxes.empty());
    // The editor separates lines with \n, the model with \r\n: the \n typed above comes back as
    // \r\n, while the quotes pass unchanged.
    EXPECT_EQ(model.m_message, "Fix \"it\"\r\nnow");
    EXPECT_TRUE(model.m_useRevision);
    EXPECT_EQ(model.m_revision, "BRANCH_2");
    // The new name goes to the front and the earlier ones keep their order behind it.
    EXPECT_EQ(settings::MRUTagName, "BRANCH_2\aREL_1\aHEAD\a");
    EXPECT_EQ(settings::mru::SplitMRUList(settings::MRUPreviousMessage).front(), "Fix \"it\"\r\nnow");
    EXPECT_EQ(settings::CVSCommitDlgCheckValidEdits, 1);
}

TEST_F(CommandDialogs, CommitOpensWithTheRememberedMessageSelected) {
    // With and without word wrap: typing replaces the whole remembered message.
    for (const int wrap : {0, 1}) {
        settings::CVSCommitDlgWordWrap = wrap;
        CCommitModel model({temp_ / "w/a.c"});
        // The model's line break is two characters and the editor's is one. That is why the end of
        // the selection is compared with the size of the editor's own text, not with the length of
        // this string.
        model.m_message = "the last commit\r\nin another repository";
        Hook([&](QDialog& d) {
            auto* edit = FindControl<QPlainTextEdit>(d, wrap ? 1109 : 1108);
            const QTextCursor cursor = edit->textCursor();
            EXPECT_EQ(cursor.selectionStart(), 0) << wrap;
            EXPECT_EQ(cursor.selectionEnd(), int(edit->toPlainText().size())) << wrap;
            // insertPlainText replaces a selection if there is one. With nothing or only a part
            // selected, some of the old message would remain beside "typed".
            edit->insertPlainText("typed");
            EXPECT_EQ(edit->toPlainText(), "typed") << wrap;
            return ClickControl(d, "1");
        });
        EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
        EXPECT_EQ(model.m_message, "typed");
    }
}

// OK is clicked three times in one showing of the dialog. The message is checked before the
// revision, and a check that fails keeps the dialog open with what was entered.
TEST_F(CommandDialogs, CommitOkChecksTheMessageAndTheRevision) {
    CCommitModel model({});
    // Counts how often the hook ran to its end. The value 1 shows that the refused clicks left the
    // same dialog open and did not bring up a new one.
    int round = 0;
    Hook([&](QDialog& d) {
        EXPECT_EQ(FindControl<QGroupBox>(d, 1135)->title(), "Preview file changes (0/0):");
        EXPECT_FALSE(FindControl<QPushButton>(d, 1016)->isEnabled());
        EXPECT_FALSE(FindControl<QPushButton>(d, 1037)->isEnabled());
        SetControlText(d, "1108", "");
        // Answers are queued before the click, because the box is asked while ClickControl is
        // still running.
        answers = {MessageAnswer::No};
        ClickControl(d, "1"); // No: stays open
        EXPECT_TRUE(d.isVisible());
        SetControlCheck(d, "1069", true);
        // Two answers for one click: Yes accepts the empty message, then Ok dismisses the box
        // about the missing revision, since 1069 is ticked and 1095 is still empty.
        answers = {MessageAnswer::Yes, MessageAnswer::Ok};
        ClickControl(d, "1"); // Yes, then the empty revision is refused
        EXPECT_TRUE(d.isVisible());
        SetControlText(d, "1095", "B1");
        answers = {MessageAnswer::Yes};
        ++round;
        return ClickControl(d, "1");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
    EXPECT_EQ(round, 1);
    // The first text comes from the click answered No, the next two from the second click, and the
    // last from the third, where B1 satisfies the revision check: 1 + 2 + 1 = 4 boxes.
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "No log message has been entered.\nDo you want to continue?",
                         "No log message has been entered.\nDo you want to continue?",
                         "Please enter the revision or branch name.",
                         "No log message has been entered.\nDo you want to continue?"}));
    EXPECT_EQ(model.m_message, "");
}

TEST_F(CommandDialogs, CommitWordWrapPreviousMessagesAndCancel) {
    // Two messages, the first of two lines. A line break can stand inside an entry because \a, not
    // the line end, closes it.
    settings::MRUPreviousMessage = "older\r\nmessage\aoldest\a";
    CCommitModel model({});
    model.m_message = "typed";
    Hook([&](QDialog& d) {
        SetControlText(d, "1108", "typed since");
        // Switching word wrap swaps the visible editor, so the text typed in 1108 must be carried
        // over to 1109. The setting is written at once, without waiting for OK, which is why it
        // survives the Cancel at the end.
        EXPECT_TRUE(SetControlCheck(d, "1081", true));
        EXPECT_EQ(settings::CVSCommitDlgWordWrap, 1);
        EXPECT_FALSE(FindControl<QPlainTextEdit>(d, 1108)->isVisible());
        EXPECT_EQ(Text(d, 1109), "typed since");
        auto* previous = FindControl<QComboBox>(d, 1092);
        EXPECT_EQ(previous->count(), 2);
        // "#0" picks by position, here the most recent message. It replaces "typed since"
        // entirely.
        EXPECT_TRUE(platform::ui::PickControlItem(d, "1092", "#0"));
        EXPECT_EQ(Text(d, 1109), "older\nmessage");
        return ClickControl(d, "2");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Cancel);
    // Cancel adds nothing to the history: neither the typed text nor the picked message moves or
    // appears again.
    EXPECT_EQ(settings::MRUPreviousMessage, "older\r\nmessage\aoldest\a");
    EXPECT_EQ(settings::CVSCommitDlgWordWrap, 1); // stored when it changed
}

// Runs an external editor on the log message. While it runs a second dialog, 171, waits for it, so
// the hook is entered again from inside the click on 1018.
TEST_F(CommandDialogs, TheEditorsMessageReplacesTheTextAndItsFileGoes) {
    const std::string tmp = temp_ / "tmp";
    // A temporary folder of the test's own, so that a file left behind by the editor run can be
    // found at the end.
    test::MakeDirs(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // A test program plays the editor and writes the given text. Its delay keeps it running so
    // that there is something for the waiting dialog to wait for.
    settings::CVSEditorPath = platform::QuoteArgument(ORVIX_TEST_CHILD) +
                              " --editor --sleep 300 --write-edited \"from the editor\\nline 2\"";
    CCommitModel model({});
    model.m_message = "before";
    bool monitorShown = false;
    Hook([&](QDialog& d) {
        // The hook gets both dialogs and tells them apart by the object name. The waiting dialog
        // is not clicked: returning true tells the automation that it has been dealt with, and the
        // end of the editor closes it.
        if (d.objectName() == "171") {
            monitorShown = true;
            EXPECT_EQ(d.windowTitle(), "Entering log message...");
            EXPECT_TRUE(Text(d, 1114).startsWith("Orv"));
            EXPECT_FALSE(FindControl<QPushButton>(d, 1)->isVisible());
            return true; // left to close by itself
        }
        // Returns only after the editor has ended and the waiting dialog has closed, so the new
        // text can be read on the next line.
        ClickControl(d, "1018");
        EXPECT_EQ(Text(d, 1108), "from the editor\nline 2");
        return ClickControl(d, "1");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(monitorShown);
    EXPECT_EQ(model.m_message, "from the editor\r\nline 2");
    // The listing includes hidden names, so empty output means that no file at all remains in the
    // temporary folder.
    EXPECT_TRUE(test::RunOk({"ls", "-A", tmp}).empty());
}

// The editor writes its text but exits with 3. The exit code decides: the half-written text is
// dropped, the message stays as it was, and the temporary file is removed just as after a success.
TEST_F(CommandDialogs, AnEditorThatFailsLeavesTheMessageAndSaysSo) {
    const std::string tmp = temp_ / "tmp";
    test::MakeDirs(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    settings::CVSEditorPath = platform::QuoteArgument(ORVIX_TEST_CHILD) +
                              " --editor --write-edited \"half a message\" --exit 3";
    CCommitModel model({});
    model.m_message = "kept";
    Hook([&](QDialog& d) {
        if (d.objectName() == "171")
            return true; // left to close by itself
        // Must be queued before the click, as the box about the exit code appears while the click
        // is being handled.
        answers = {MessageAnswer::Ok};
        ClickControl(d, "1018");
        EXPECT_EQ(Text(d, 1108), "kept");
        return ClickControl(d, "1");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
    ::unsetenv("TMPDIR");
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "The editor ended with exit code 3; the log message is left as it was."});
    EXPECT_EQ(model.m_message, "kept");
    EXPECT_TRUE(test::RunOk({"ls", "-A", tmp}).empty());
}

// Here no process comes into being at all, so there is no exit code to report. The user gets one
// box, and the commit can still be confirmed with the message that was there before.
TEST_F(CommandDialogs, AnEditorThatCannotStartIsReported) {
    settings::CVSEditorPath = "/no/such/editor";
    CCommitModel model({});
    model.m_message = "kept";
    Hook([&](QDialog& d) {
        answers = {MessageAnswer::Ok};
        ClickControl(d, "1018");
        return ClickControl(d, "1");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
    EXPECT_EQ(boxes, std::vector<std::string>{"Could not run child process..."});
    EXPECT_EQ(model.m_message, "kept");
}

// One dialog class serves three modes that differ in caption and in which check boxes are shown:
// overwriting is offered only for creating a tag, and the check for unmodified files not for
// deleting one.
TEST_F(CommandDialogs, TagDialogInItsThreeModes) {
    const struct {
        TagMode mode;
        const char* caption;
        bool checkUnmodified;
        bool overwrite;
    } modes[] = {{TagMode::CreateTag, "Create Tag", true, true},
                 {TagMode::DeleteTag, "Delete Tag", false, false},
                 {TagMode::CreateBranch, "Create Branch", true, false}};
    for (const auto& m : modes) {
        // Each round stores REL_2 and records a box. Without a fresh start the second round would
        // find two box texts where one is expected, and REL_2 among the names offered.
        settings::ResetSettingsToDefaults();
        boxes.clear();
        CTagModel model(m.mode, {"/w/a.c", "/w/b.c"});
        Hook([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), m.caption);
            EXPECT_EQ(FindControl<QCheckBox>(d, 1044)->isVisible(), m.checkUnmodified);
            EXPECT_EQ(FindControl<QCheckBox>(d, 1045)->isVisible(), m.overwrite);
            EXPECT_EQ(FindControl<QComboBox>(d, 1087)->currentText(), "/w/a.c");
            EXPECT_EQ(FindControl<QComboBox>(d, 1098)->count(), 3);
            answers = {MessageAnswer::Ok};
            // An empty name is refused with a box and the dialog stays open, so the same showing
            // can go on to a valid name.
            ClickControl(d, "1"); // no name yet
            EXPECT_TRUE(d.isVisible());
            SetControlText(d, "1098", "REL_2");
            return ClickControl(d, "1");
        });
        EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok) << m.caption;
        EXPECT_EQ(boxes, std::vector<std::string>{"Please enter the tag name."});
        EXPECT_EQ(model.m_tagName, "REL_2");
        EXPECT_EQ(settings::mru::SplitMRUList(settings::MRUTagName).front(), "REL_2");
    }
}

TEST_F(CommandDialogs, AddWarningsListTheFilesAndNoIsTheDefault) {
    CFilesListModel list;
    list.AddRow(-1, "/w/logo.png", "Binary");
    list.AddRow(-1, "/w/dos.txt", "Bad line endings");
    CFilesWarningModel model(AddMode::Text, {"/w/logo.png", "/w/dos.txt"}, list);
    Hook([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Warning: Potential problem adding the file(s)");
        auto* files = FindControl<CFilesListCtrl>(d, 1127);
        EXPECT_EQ(files->topLevelItemCount(), 2);
        // Rows keep the order in which they were added, and column 2 holds the last argument of
        // AddRow, the reason for the warning.
        EXPECT_EQ(files->topLevelItem(1)->text(2), "Bad line endings");
        // No is the default button, so pressing Enter without reading does not add the files.
        EXPECT_TRUE(FindControl<QPushButton>(d, 2)->isDefault());
        EXPECT_EQ(FindControl<QPushButton>(d, 2)->text(), "&No");
        EXPECT_EQ(FindControl<QPushButton>(d, 1)->text(), "&Yes");
        // The wording of the question follows the AddMode given to the model, here Text.
        EXPECT_TRUE(FindControl<QLabel>(d, 1136)->text().contains("as text?"));
        return ClickControl(d, "2");
    });
    // The No button has the id 2, so for the caller a No is the same as a cancelled dialog.
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Cancel);
}

TEST_F(CommandDialogs, UpdateSettingsSheetEnablesAndStoresByItsPages) {
    settings::MRUTagName = "HEAD\a";
    CUpdateSettingsModel model;
    Hook([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Update settings");
        EXPECT_EQ(FindControl<QPushButton>(d, platform::ui::ID_APPLY_NOW), nullptr);
        EXPECT_FALSE(FindControl<QCheckBox>(d, 1061)->isEnabled());
        EXPECT_FALSE(FindControl<QCheckBox>(d, 1063)->isEnabled());
        SetControlCheck(d, "1064", true);
        auto* tabs = FindControl<QTabWidget>(d, 12320);
        tabs->setCurrentIndex(1);
        // The sticky and the merge page both have a control 1093. The lookups therefore start at
        // the page and not at the dialog, where the wrong one of the two could be found.
        QWidget* sticky = FindControl<QWidget>(d, 186);
        EXPECT_FALSE(FindControl<QComboBox>(*sticky, 1084)->isEnabled());
        SetControlCheck(*sticky, "1066", true);
        EXPECT_TRUE(FindControl<QComboBox>(*sticky, 1093)->isEnabled());
        SetControlText(*sticky, "1093", "REL_1");
        tabs->setCurrentIndex(2);
        QWidget* merge = FindControl<QWidget>(d, 185);
        EXPECT_FALSE(FindControl<QComboBox>(*merge, 1093)->isEnabled());
        // 1072 and 1071 exclude each other: the first enables field 1094, the second enables 1093
        // and disables 1094 again. Ending on 1071 gives the m_mergeKind of 1 checked below.
        SetControlCheck(*merge, "1072", true);
        EXPECT_TRUE(FindControl<QComboBox>(*merge, 1094)->isEnabled());
        SetControlCheck(*merge, "1071", true);
        EXPECT_TRUE(FindControl<QComboBox>(*merge, 1093)->isEnabled());
        EXPECT_FALSE(FindControl<QComboBox>(*merge, 1094)->isEnabled());
        SetControlText(*merge, "1093", "MERGE_A");
        return ClickControl(d, "1");
    });
    EXPECT_EQ(RunDialogView(model, nullptr), DialogResult::Ok);
    EXPECT_TRUE(model.main.m_cleanCopy);
    EXPECT_TRUE(model.sticky.m_useRevision);
    EXPECT_EQ(model.sticky.m_revision, "REL_1");
    EXPECT_EQ(model.merge.m_mergeKind, 1);
    EXPECT_EQ(model.merge.m_merge1, "MERGE_A");
    // The merge page, applied last, stores its merged list.
    EXPECT_EQ(settings::MRUTagName, "MERGE_A\aHEAD\a");
}

TEST_F(CommandDialogs, PreviewsShowWholeTexts) {
    for (int id : {164, 171, 172, 182, 184, 185, 186}) {
        auto dialog = CreatePreviewDialog(id);
        // An assertion that ends the test, because the lines after it dereference the pointer.
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(dialog->objectName().toInt(), id);
        // Shown first, so that the layout is worked out before the controls are measured.
        dialog->show();
        // Compared with an empty list instead of testing empty(), so a failure prints the faults
        // found.
        EXPECT_EQ(platform::ui::FindLayoutFaults(*dialog), std::vector<std::string>{}) << id;
    }
}

} // namespace
} // namespace orvix::dialogs
