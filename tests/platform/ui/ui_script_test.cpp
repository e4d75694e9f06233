/*
 * Runs a login-like dialog and message boxes modally while a JSON script answers them, so that
 * nobody has to click. The fixture tests write the script to a file and load it; its steps are
 * then used up one after another as dialogs and boxes open. A dialog or box that the script cannot
 * answer is cancelled or refused with a message on stderr, which the tests capture. The
 * parameterised cases hand malformed scripts to the parser and look for a part of the error text.
 */
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_script.h"
#include "support/param_name.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvix::platform::ui {
namespace {

class LoginLike : public CDialog {
public:
    // A step can name this dialog by the id 175 or by its window title; the first test does both.
    explicit LoginLike(int id = 175) : CDialog(id) {
        setWindowTitle("Login");
        auto* layout = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        edit->setEchoMode(QLineEdit::Password);
        SetControlId(edit, 1111);
        auto* combo = new QComboBox(this);
        combo->addItems({"Full", "Quiet", "Really quiet"});
        SetControlId(combo, 1090);
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(MakeButton(IDOK, "OK", true));
        layout->addWidget(MakeButton(IDCANCEL, "Cancel"));
    }
    std::string password;
    int messages = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, 1111, password);
        // Stores the row, not the text: picking "Quiet" out of Full, Quiet, Really quiet gives
        // messages == 1.
        DDX_CBIndex(dx, 1090, messages);
    }
};

MessageBoxRequest Box(const std::string& text,
                      MessageButtons buttons = MessageButtons::YesNoCancel) {
    MessageBoxRequest r;
    r.text = text;
    r.buttons = buttons;
    return r;
}

class UiScript : public test::UiTest {
protected:
    // Steps that a test leaves unused would otherwise answer the dialogs of the next test.
    void TearDown() override { UnloadUiScript(); }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on without a script.
    void Load(const std::string& json) {
        test::WriteFile(temp_ / "script.json", json);
        std::string error;
        ASSERT_TRUE(LoadUiScript(temp_ / "script.json", error)) << error;
    }
};

TEST_F(UiScript, AnswersDialogsAndMessageBoxesInOrder) {
    // The clicks name buttons by control id: "1" ends the dialog with IDOK, "2" with IDCANCEL. "*"
    // accepts whatever the box says, while "Remove" fits "Remove the item?" by a part of its text.
    Load(R"([{"dialog":"175","set":{"1111":"secret"},"pick":{"1090":"Quiet"},"click":"1"},
             {"messagebox":"*","answer":"no"},
             {"messagebox":"Remove","answer":"yes"},
             {"dialog":"Login","click":"2"}])");
    LoginLike first;
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.password, "secret");
    EXPECT_EQ(first.messages, 1);
    EXPECT_EQ(ShowMessageBox(Box("Go on?")), MessageAnswer::No);
    EXPECT_EQ(ShowMessageBox(Box("Remove the item?", MessageButtons::YesNo)), MessageAnswer::Yes);
    LoginLike second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(UnusedUiScriptSteps(), 0u);
}

TEST_F(UiScript, AFieldThatAChoiceEnablesIsSetWhateverTheOrder) {
    Load(R"([{"dialog":"175","set":{"1111":"typed"},"pick":{"1090":"Quiet"},"click":"1"}])");
    LoginLike dialog;
    // The edit is enabled only once "Quiet" is picked.
    auto* edit = FindControl<QLineEdit>(dialog, 1111);
    auto* combo = FindControl<QComboBox>(dialog, 1090);
    // "set" stands before "pick" in the step, and the edit starts disabled. The text arrives only
    // if the written order does not decide the order in which the controls are filled.
    edit->setEnabled(false);
    QObject::connect(combo, &QComboBox::currentIndexChanged, edit,
                     [edit](int index) { edit->setEnabled(index == 1); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.password, "typed");
    EXPECT_EQ(dialog.messages, 1);
}

TEST_F(UiScript, ADialogThatIsNotNextIsCancelledAndTheStepWaits) {
    Load(R"([{"messagebox":"*","answer":"yes"}])");
    LoginLike dialog;
    testing::internal::CaptureStderr();
    // The next step is for a message box, so the dialog is cancelled instead of staying open and
    // blocking the test. The step is not used up: it still counts as unused and answers the box
    // below.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("does not match step 1"), std::string::npos) << err;
    EXPECT_EQ(UnusedUiScriptSteps(), 1u);
    EXPECT_EQ(ShowMessageBox(Box("Now?")), MessageAnswer::Yes);
}

TEST_F(UiScript, AStepNamingAMissingControlCancelsWithoutShowingTheText) {
    Load(R"([{"dialog":"175","set":{"9999":"hunter2"},"click":"1"}])");
    LoginLike dialog;
    testing::internal::CaptureStderr();
    // The dialog has no control 9999, so the step is given up before its click "1" could end the
    // dialog with IDOK. The message names the control but not the text meant for it, which may be
    // a password.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("control 9999"), std::string::npos) << err;
    EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
}

TEST_F(UiScript, WhenTheStepsRunOutDialogsAreCancelled) {
    // An empty list is a valid script and loads, but leaves nothing to answer with.
    Load("[]");
    LoginLike dialog;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cancelled"), std::string::npos);
    testing::internal::CaptureStderr();
    // A box with only Yes and No has no Cancel to fall back on, so the refusal is No.
    EXPECT_EQ(ShowMessageBox(Box("Sure?", MessageButtons::YesNo)), MessageAnswer::No);
    testing::internal::GetCapturedStderr();
}

// The message is a part of the expected error, not the whole of it, and also gives the case its
// test name.
struct BadScript {
    const char* json;
    const char* message;
};

class UiScriptErrors : public testing::TestWithParam<BadScript> {};

TEST_P(UiScriptErrors, AreReportedWithTheStep) {
    std::vector<UiScriptStep> steps;
    std::string error;
    EXPECT_FALSE(ParseUiScript(GetParam().json, steps, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Steps are counted from 1. In the "maybe" case the first step, which has only "dialog", is
// accepted, so the error must name step 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiScriptErrors,
    testing::Values(
        BadScript{"[", "not valid JSON"}, BadScript{"{}", "list of steps"},
        BadScript{"[1]", "step 1: not an object"},
        BadScript{R"([{"click":"1"}])", "exactly one of"},
        BadScript{R"([{"dialog":"1","messagebox":"*"}])", "exactly one of"},
        BadScript{R"([{"dialog":"175"},{"messagebox":"*","answer":"maybe"}])", "step 2"},
        BadScript{R"([{"messagebox":"*","answer":"yes","click":"1"}])", "only \"answer\""},
        BadScript{R"([{"dialog":"175","answer":"yes"}])", "uses \"click\""},
        BadScript{R"([{"dialog":"175","check":{"1":"yes"}}])", "true or false"},
        BadScript{R"([{"dialog":"175","sets":{}}])", "unknown key \"sets\""}),
    orvix::test::NameFrom<&BadScript::message>);

TEST(UiScriptFile, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(LoadUiScript("/nonexistent/ui.json", error));
    EXPECT_NE(error.find("/nonexistent/ui.json"), std::string::npos) << error;
}

} // namespace
} // namespace orvix::platform::ui
