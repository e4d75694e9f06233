/*
 * Tests message boxes at three levels: the answer given when nobody can see a box, the request
 * passed to an automation hook, and the real QMessageBox with its buttons and layout.
 * ShowMessageBox gives the hook the chance to answer first, and without a hook or a display it
 * logs the text and answers as if the box had been closed. A call from a worker is carried out on
 * the UI thread, which must be pumping events for the worker to get its answer.
 */
#include "platform/ui/layout_check.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_thread.h"
#include "support/param_name.h"
#include "ui_test_support.h"

#include <QMessageBox>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace orvix::platform::ui {
namespace {

using namespace std::chrono_literals;

class MessageBoxes : public test::UiTest {};

// A set of buttons with the answer that closing the box stands for.
struct ClosedCase {
    MessageButtons buttons;
    MessageAnswer answer;
};

class ClosedBoxes : public test::UiTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedBoxes, AnswerAsClosedWithoutADisplay) {
    // Stops the case if there is a display, because the real box would then wait for someone to
    // press a button.
    ASSERT_FALSE(HasDisplay());
    MessageBoxRequest request;
    request.text = "Question?";
    request.buttons = GetParam().buttons;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(request), GetParam().answer);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("Question?"), std::string::npos) << err;
}

// Closing means Cancel where the set has it, otherwise No for a question, and Ok when that is the
// sole button.
INSTANTIATE_TEST_SUITE_P(
    Sets, ClosedBoxes,
    testing::Values(ClosedCase{MessageButtons::Ok, MessageAnswer::Ok},
                    ClosedCase{MessageButtons::OkCancel, MessageAnswer::Cancel},
                    ClosedCase{MessageButtons::YesNo, MessageAnswer::No},
                    ClosedCase{MessageButtons::YesNoCancel, MessageAnswer::Cancel}),
    [](const auto& row) {
        // The enum values are printed as numbers, and the row index is passed along to build the
        // test's name.
        return orvix::test::CaseName(row.index,
                                     "buttons " + std::to_string(int(row.param.buttons)) +
                                         " answer " + std::to_string(int(row.param.answer)));
    });

TEST_F(MessageBoxes, TheHookSeesTheWholeRequestAndAnswers) {
    test::LambdaAutomation automation;
    MessageBoxRequest seen;
    automation.onBox = [&](const MessageBoxRequest& r) -> std::optional<MessageAnswer> {
        // Copies the request, so that its fields can be compared after the call has returned.
        seen = r;
        return MessageAnswer::Yes;
    };
    test::ScopedAutomation scope(automation);
    MessageBoxRequest request;
    request.text = "Remove?";
    request.caption = "Orvix";
    request.buttons = MessageButtons::YesNo;
    request.icon = MessageIcon::Question;
    // Counted from zero within the button set, so 1 is No in a Yes/No box.
    request.defaultButton = 1;
    EXPECT_EQ(ShowMessageBox(request), MessageAnswer::Yes);
    EXPECT_EQ(seen.text, "Remove?");
    EXPECT_EQ(seen.icon, MessageIcon::Question);
    EXPECT_EQ(seen.buttons, MessageButtons::YesNo);
    EXPECT_EQ(seen.defaultButton, 1);
}

TEST_F(MessageBoxes, AWorkersBoxIsShownOnTheUiThread) {
    test::LambdaAutomation automation;
    std::atomic<bool> onUi{false};
    automation.onBox = [&](const MessageBoxRequest&) -> std::optional<MessageAnswer> {
        onUi = IsUiThread();
        return MessageAnswer::No;
    };
    test::ScopedAutomation scope(automation);
    std::atomic<bool> done{false};
    // Ok is not a button of the Yes/No/Cancel set, so the No checked at the end must have come
    // from the hook.
    MessageAnswer answer = MessageAnswer::Ok;
    std::thread worker([&] {
        MessageBoxRequest request;
        request.text = "Continue?";
        request.buttons = MessageButtons::YesNoCancel;
        answer = ShowMessageBox(request);
        done = true;
    });
    // The worker waits for this thread to handle its box. Joining before the pump has finished
    // would leave both threads waiting for each other.
    EXPECT_TRUE(WaitWhilePumping([&] { return done.load(); }, 60s));
    worker.join();
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_TRUE(onUi);
}

TEST_F(MessageBoxes, ShowTheirWholeTextAndEveryButton) {
    MessageBoxRequest request;
    request.text = "The contents of the Orvix toolbar are missing.  Most likely, this is because "
                   "Visual Studio .NET crashed and did not properly save the contents of the "
                   "toolbar.\n\nPress Yes to recreate the toolbar.  Press No to leave it as is.";
    request.buttons = MessageButtons::YesNoCancel;
    request.icon = MessageIcon::Question;
    request.defaultButton = 1;
    const auto box = CreateMessageBox(request);
    EXPECT_EQ(box->text().toStdString(), request.text);
    // Must hold before the individual buttons are looked up: Yes, No and Cancel, with No as the
    // default through index 1 and Cancel as the button that Escape presses.
    ASSERT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    // Uses show rather than exec: the box gets its geometry for the layout check, but no modal
    // loop starts that would need an answer.
    box->show();
    EXPECT_EQ(FindLayoutFaults(*box), std::vector<std::string>{});
}

} // namespace
} // namespace orvix::platform::ui
