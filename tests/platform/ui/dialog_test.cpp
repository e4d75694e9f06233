/*
 * Exercises modal dialogs and the exchange between their controls and fields. SampleDialog binds
 * three controls to three fields: DoModal copies the fields into the controls, the automation hook
 * plays the user, and pressing OK copies the controls back if each value passes its check. A
 * LambdaAutomation supplies the hooks and has effect while a ScopedAutomation for it is alive, so
 * the scope is opened before DoModal. The parameterised Numbers cases leave the dialog out and run
 * a single number exchange on a bare widget.
 */
#include "platform/ui/automation.h"
#include "platform/ui/dialog.h"
#include "support/param_name.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvix::platform::ui {
namespace {

// A dialog with a text, a number and a check box, each bound to a field.
class SampleDialog : public CDialog {
public:
    // The ids given here are what DoDataExchange and the tests use to find the controls, the tests
    // also as decimal text such as "1109". Change an id in all these places together.
    SampleDialog() : CDialog(164) {
        setWindowTitle("Sample");
        auto* layout = new QVBoxLayout(this);
        auto* nameEdit = new QLineEdit(this);
        SetControlId(nameEdit, 1109);
        auto* levelEdit = new QLineEdit(this);
        SetControlId(levelEdit, 1106);
        auto* check = new QCheckBox("&Check", this);
        SetControlId(check, 1046);
        layout->addWidget(nameEdit);
        layout->addWidget(levelEdit);
        layout->addWidget(check);
        layout->addWidget(MakeButton(IDOK, "OK", true));
        layout->addWidget(MakeButton(IDCANCEL, "Cancel"));
    }
    std::string name = "start";
    int level = 3;
    int checked = 0;

protected:
    // One function serves both directions, and the exchange object decides which one runs. The
    // level is limited to 0 to 9 when it is read back.
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, 1109, name);
        DDX_Text(dx, 1106, level, 0, 9);
        DDX_Check(dx, 1046, checked);
    }
};

class Dialogs : public test::UiTest {};

TEST_F(Dialogs, AreNamedByResourceAndControlIds) {
    SampleDialog dialog;
    EXPECT_EQ(dialog.objectName(), "164");
    EXPECT_NE(FindControl<QLineEdit>(dialog, 1109), nullptr);
    EXPECT_NE(FindControl<QPushButton>(dialog, IDOK), nullptr);
    EXPECT_EQ(DescribeDialog(dialog), "dialog 164 \"Sample\"");
}

// With neither a display nor a hook nobody could answer, so DoModal returns IDCANCEL instead of
// waiting. Capturing starts before the call because the line is written to stderr during it.
TEST_F(Dialogs, WithoutDisplayOrHookAreCancelledWithALine) {
    SampleDialog dialog;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("dialog 164 \"Sample\""), std::string::npos) << err;
    EXPECT_NE(err.find("cancelled"), std::string::npos) << err;
}

TEST_F(Dialogs, TheHookFillsAndConfirms) {
    test::LambdaAutomation automation;
    automation.onDialog = [](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        // The fields are in the controls before the hook sees the dialog.
        EXPECT_EQ(FindControl<QLineEdit>(d, 1109)->text(), "start");
        EXPECT_TRUE(SetControlText(d, "1109", "typed"));
        EXPECT_TRUE(SetControlText(d, "1106", "7"));
        EXPECT_TRUE(SetControlCheck(d, "1046", true));
        // No control has this id, so the setter reports false and the dialog carries on.
        EXPECT_FALSE(SetControlText(d, "4242", "nowhere"));
        // Buttons are addressed by id as text too: "1" is IDOK.
        return ClickControl(d, "1");
    };
    test::ScopedAutomation scope(automation);
    SampleDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.name, "typed");
    EXPECT_EQ(dialog.level, 7);
    EXPECT_EQ(dialog.checked, 1);
}

// Typing 12 breaks the range 0 to 9, so pressing OK raises a message box, which onBox answers, and
// the dialog stays open. The hook then returns with the dialog still showing, and DoModal ends it
// as cancelled with a "still open" line on stderr.
TEST_F(Dialogs, AnInvalidNumberKeepsTheDialogOpenUntilCancelled) {
    test::LambdaAutomation automation;
    std::string refusal;
    automation.onBox = [&](const MessageBoxRequest& r) -> std::optional<MessageAnswer> {
        refusal = r.text;
        return MessageAnswer::Ok;
    };
    automation.onDialog = [](QDialog& d) {
        SetControlText(d, "1106", "12");
        ClickControl(d, "1");
        EXPECT_TRUE(d.isVisible());
        return true;
    };
    test::ScopedAutomation scope(automation);
    SampleDialog dialog;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refusal, "Please enter an integer between 0 and 9.");
    EXPECT_NE(err.find("still open"), std::string::npos) << err;
    // The refused 12 never reached the field, which keeps its initial 3.
    EXPECT_EQ(dialog.level, 3);
}

// One typed text with its range. The value counts only in accepted rows; refused rows carry a 0
// that is not compared.
struct NumberCase {
    const char* typed;
    int min;
    int max;
    bool accepted;
    int value;
};

class Numbers : public test::UiTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(Numbers, AreReadWithinTheirRange) {
    test::LambdaAutomation automation;
    int refusals = 0;
    automation.onBox = [&](const MessageBoxRequest&) -> std::optional<MessageAnswer> {
        ++refusals;
        return MessageAnswer::Ok;
    };
    test::ScopedAutomation scope(automation);
    QWidget root;
    auto* edit = new QLineEdit(QString::fromLatin1(GetParam().typed), &root);
    SetControlId(edit, 1106);
    // The true selects reading from the control into the variable.
    CDataExchange dx{root, true};
    // No accepted row yields 42, so finding it afterwards shows that a refused text left the
    // variable alone.
    int value = 42;
    DDX_Text(dx, 1106, value, GetParam().min, GetParam().max);
    EXPECT_EQ(!dx.failed, GetParam().accepted);
    EXPECT_EQ(refusals, GetParam().accepted ? 0 : 1);
    EXPECT_EQ(value, GetParam().accepted ? GetParam().value : 42);
}

// Blanks around a number and a leading sign are accepted. A lone "-" and an empty text are refused
// for having no digits, while "1e3" and "0x10" are refused although 1000 and 16 would fit their
// ranges. The last row exceeds what an int can hold and must be refused, not wrapped into range.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbers,
    testing::Values(NumberCase{"7", 0, 9, true, 7}, NumberCase{" 9 ", 0, 9, true, 9},
                    NumberCase{"10", 0, 9, false, 0}, NumberCase{"-3", -5, 5, true, -3},
                    NumberCase{"+4", -5, 5, true, 4}, NumberCase{"-9", -5, 5, false, 0},
                    NumberCase{"-", -5, 5, false, 0}, NumberCase{"1e3", 0, 5000, false, 0},
                    NumberCase{"0x10", 0, 99, false, 0}, NumberCase{"", 0, 9, false, 0},
                    NumberCase{"99999999999", 0, 2147483647, false, 0}),
    orvix::test::NameFrom<&NumberCase::typed>);

TEST_F(Dialogs, AHookWithNothingForTheDialogLeavesItCancelled) {
    test::LambdaAutomation automation;
    // Returning false says that the hook had no step for this dialog, which gives a different line
    // from the "still open" case.
    automation.onDialog = [](QDialog&) { return false; };
    test::ScopedAutomation scope(automation);
    SampleDialog dialog;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no script step"), std::string::npos);
}

} // namespace
} // namespace orvix::platform::ui
