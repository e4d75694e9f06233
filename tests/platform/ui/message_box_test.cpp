#include "platform/ui/message_box.h"
#include "platform/ui/ui_thread.h"
#include "ui_test_support.h"

#include <atomic>
#include <thread>

namespace orvix::platform::ui {
namespace {

using namespace std::chrono_literals;

class MessageBoxes : public test::UiTest {};

struct ClosedCase {
    MessageButtons buttons;
    MessageAnswer answer;
};

class ClosedBoxes : public test::UiTest, public testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedBoxes, AnswerAsClosedWithoutADisplay) {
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

INSTANTIATE_TEST_SUITE_P(
    Sets, ClosedBoxes,
    testing::Values(ClosedCase{MessageButtons::Ok, MessageAnswer::Ok},
                    ClosedCase{MessageButtons::OkCancel, MessageAnswer::Cancel},
                    ClosedCase{MessageButtons::YesNo, MessageAnswer::No},
                    ClosedCase{MessageButtons::YesNoCancel, MessageAnswer::Cancel}));

TEST_F(MessageBoxes, TheHookSeesTheWholeRequestAndAnswers) {
    test::LambdaAutomation automation;
    MessageBoxRequest seen;
    automation.onBox = [&](const MessageBoxRequest& r) -> std::optional<MessageAnswer> {
        seen = r;
        return MessageAnswer::Yes;
    };
    test::ScopedAutomation scope(automation);
    MessageBoxRequest request;
    request.text = "Remove?";
    request.caption = "Orvix";
    request.buttons = MessageButtons::YesNo;
    request.icon = MessageIcon::Question;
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
    MessageAnswer answer = MessageAnswer::Ok;
    std::thread worker([&] {
        MessageBoxRequest request;
        request.text = "Continue?";
        request.buttons = MessageButtons::YesNoCancel;
        answer = ShowMessageBox(request);
        done = true;
    });
    EXPECT_TRUE(WaitWhilePumping([&] { return done.load(); }, 60s));
    worker.join();
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_TRUE(onUi);
}

} // namespace
} // namespace orvix::platform::ui
