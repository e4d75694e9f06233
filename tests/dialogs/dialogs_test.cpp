/*
 * Opens the password, message box and information dialogs, answers them from code and checks what
 * the caller gets back. A hook installed as the UI automation plays the user: it receives the
 * shown dialog or the message box and supplies the input. Password and message requests are made
 * on a worker thread through platform::Prompts() while the UI thread pumps events, so the dialog
 * can run there; the results are read after the worker has been joined. The other dialogs are run
 * directly on the UI thread. One test replaces the hook by a script, and the last one builds the
 * catalog's dialogs to check their layout.
 */
#include "dialogs/aic_integration.h"
#include "dialogs/cvs_password.h"
#include "dialogs/dialog_catalog.h"
#include "dialogs/qt_prompts.h"
#include "dialogs/wwhiz_interface_info.h"
#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialog_views.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/ui_test_support.h"
#include "support/param_name.h"
#include "support/test_support.h"

#include <QGroupBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace orvix::dialogs {
namespace {

using namespace std::chrono_literals;
using platform::MessageAnswer;
using platform::MessageBoxRequest;

// Plays the user. Message boxes get the same preset answer each time and are kept for later
// checks; dialogs go to the test's own function.
class Hook final : public platform::ui::IUiAutomation {
public:
    std::function<bool(QDialog&)> onDialog;
    std::vector<MessageBoxRequest> boxes;
    MessageAnswer answer = MessageAnswer::Yes;
    // Calling an empty std::function would throw, so it is tested first. False means that nobody
    // dealt with the dialog, which the test of the unanswered prompt relies on.
    bool OnDialogShown(QDialog& d) override { return onDialog && onDialog(d); }
    std::optional<MessageAnswer> OnMessageBox(const MessageBoxRequest& r) override {
        // The whole request is kept, not just its text, so that a test can also check the caption.
        boxes.push_back(r);
        return answer;
    }
};

// A registry of its own: the dialogs read and write their settings there, never the user's.
class Dialogs : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The automation is a global pointer. The former one is remembered so that TearDown can
        // put it back.
        previous_ = platform::ui::SetUiAutomation(&hook);
    }
    // Has to happen before the fixture is destroyed: the hook is a member, and the global pointer
    // would otherwise outlive it.
    void TearDown() override { platform::ui::SetUiAutomation(previous_); }

    // Runs fn on a worker thread, as the protocol reader asks, while this (UI) thread waits.
    template <class F> void OnWorker(F fn) {
        // Written by the worker and polled by this thread, hence atomic.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            fn();
            done = true;
        });
        // The wait must pump events: the dialog the worker asks for runs on this thread, and a
        // plain join here would leave both waiting for each other. The check is not a fatal one,
        // because leaving before the join would destroy a joinable thread and end the program.
        EXPECT_TRUE(platform::ui::WaitWhilePumping([&] { return done.load(); }, 120s));
        // After the join, what fn wrote through its captured references can be read here without a
        // lock.
        worker.join();
    }

    Hook hook;
    ScopedQtPrompts prompts;
    platform::ui::IUiAutomation* previous_ = nullptr;
};

TEST_F(Dialogs, APasswordRequestGetsTheTypedPassword) {
    std::string prompt;
    hook.onDialog = [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "175");
        EXPECT_EQ(d.windowTitle(), "Login");
        auto* edit = platform::ui::FindControl<QLineEdit>(d, 1111);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.findChild<QGroupBox*>()->title(), "CVS is asking for &password:");
        // The cast is unchecked and relies on dialog 175 being a CCvsPassword. The prompt is
        // copied out because the dialog is gone by the time the test compares it.
        prompt = static_cast<CCvsPassword&>(d).Model().m_PromptText;
        // The space inside the password is part of the check: it must reach the caller unchanged.
        platform::ui::SetControlText(d, "1111", "s3cret pass");
        return platform::ui::ClickControl(d, "1");
    };
    std::string password;
    bool ok = false;
    OnWorker([&] { ok = platform::Prompts().AskPassword("CVS_GETPASS:pserver", password); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(password, "s3cret pass");
    EXPECT_EQ(prompt, "CVS_GETPASS:pserver");
}

// Beside its fixed texts the prompt shows the client's own prompt and the run's root, and
// on a line of its own that an earlier answer was not accepted.
TEST_F(Dialogs, APasswordRequestShowsTheClientsPromptTheRootAndARefusal) {
    QString details, refusal;
    bool refusalShown = false;
    hook.onDialog = [&](QDialog& d) {
        details = platform::ui::FindControl<QLabel>(d, CCvsPassword::IDC_DETAILS)->text();
        auto* refused = platform::ui::FindControl<QLabel>(d, CCvsPassword::IDC_REFUSED);
        refusal = refused->text();
        // isHidden tells whether the label itself was hidden, whatever the state of its parents,
        // so it does not depend on the dialog being on screen yet.
        refusalShown = !refused->isHidden();
        platform::ui::SetControlText(d, "1111", "pw");
        return platform::ui::ClickControl(d, "1");
    };
    platform::PasswordRequest request;
    // The name and the client's prompt are the same text here, and the details show it once,
    // followed by the root on a line of its own.
    request.name = "CVS password:";
    request.clientPrompt = "CVS password:";
    request.cvsroot = ":pserver:anna@cvs.example.org:/cvsroot";
    request.refused = true;
    std::string password;
    bool ok = false;
    OnWorker([&] { ok = platform::Prompts().AskPasswordFor(request, password); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(details.toStdString(), "CVS password:\nCVSROOT: :pserver:anna@cvs.example.org:/cvsroot");
    EXPECT_EQ(refusal.toStdString(), "The answer given before was not accepted. Try again.");
    EXPECT_TRUE(refusalShown);
}

// A question taken back while the dialog is open (the client went on) closes the dialog by
// itself; nothing typed into it is handed out.
TEST_F(Dialogs, AWithdrawnPasswordQuestionClosesItsDialog) {
    // The request only points to it, so it is declared here to outlive both the request and the
    // worker.
    platform::Withdrawal withdrawal;
    bool closedByItself = false;
    hook.onDialog = [&](QDialog& d) {
        platform::ui::SetControlText(d, "1111", "typed");
        withdrawal.Withdraw(); // from here on the dialog is left alone
        // A bounded wait: at most 100 turns of the event loop, ended early once the dialog has
        // gone. If it never closes, the test fails instead of hanging.
        for (int i = 0; i < 100 && d.isVisible(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        closedByItself = !d.isVisible();
        return true;
    };
    platform::PasswordRequest request;
    request.name = "CVS password:";
    request.withdrawal = &withdrawal;
    // Both results start with the opposite of what is expected, so a call that left them untouched
    // would fail the checks.
    std::string password = "old";
    bool ok = true;
    OnWorker([&] { ok = platform::Prompts().AskPasswordFor(request, password); });
    EXPECT_TRUE(closedByItself);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(password.empty());
}

// A cancelled prompt empties the caller's string: neither the typed text nor the earlier value
// "old" is left in it.
TEST_F(Dialogs, CancelAnswersNoPassword) {
    hook.onDialog = [](QDialog& d) {
        platform::ui::SetControlText(d, "1111", "typed");
        return platform::ui::ClickControl(d, "2");
    };
    std::string password = "old";
    bool ok = true;
    OnWorker([&] { ok = platform::Prompts().AskPassword("CVS_GETPASS", password); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(password.empty());
}

// No function is set, so the hook reports the dialog as not dealt with. Without a display nobody
// could answer it, so it is cancelled and named on stderr instead of blocking the worker.
TEST_F(Dialogs, AnUnansweredPasswordPromptIsCancelledWithoutADisplay) {
    std::string password;
    // Starts before the worker does, so that the message cannot be missed.
    testing::internal::CaptureStderr();
    bool ok = true;
    OnWorker([&] { ok = platform::Prompts().AskPassword("CVS_GETPASS", password); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("dialog 175 \"Login\""), std::string::npos) << err;
}

// The dialog fixture with an answer as its parameter, so the question below runs once for each
// button.
class YesNo : public Dialogs, public testing::WithParamInterface<MessageAnswer> {};

TEST_P(YesNo, AQuestionShowsItsTextAndReturnsTheAnswer) {
    hook.answer = GetParam();
    MessageBoxRequest question;
    question.text = "Really remove file.c?";
    question.buttons = platform::MessageButtons::YesNoCancel;
    question.icon = platform::MessageIcon::Question;
    // Ok is not among the tested answers, so an answer that was never assigned cannot pass.
    MessageAnswer answer = MessageAnswer::Ok;
    OnWorker([&] { answer = platform::Prompts().ShowMessageBox(question); });
    EXPECT_EQ(answer, GetParam());
    // Fatal on a mismatch, because the next lines index the first element.
    ASSERT_EQ(hook.boxes.size(), 1u);
    EXPECT_EQ(hook.boxes[0].text, "Really remove file.c?");
    // The test sets no caption, so this is the one a request has by default.
    EXPECT_EQ(hook.boxes[0].caption, "Orvix");
}

INSTANTIATE_TEST_SUITE_P(Answers, YesNo,
                         testing::Values(MessageAnswer::Yes, MessageAnswer::No,
                                         MessageAnswer::Cancel),
                         orvix::test::NameFromValue);

TEST_F(Dialogs, AScriptAnswersThePasswordAndTheQuestion) {
    // Takes the hook out before the script is loaded. The hook would answer Yes, and the test
    // expects No, so the answer has to come from the script.
    platform::ui::SetUiAutomation(previous_);
    test::TempDir temp;
    test::WriteFile(temp / "ui.json", R"([{"dialog":"175","set":{"1111":"secret"},"click":"1"},
                                          {"messagebox":"*","answer":"no"}])");
    std::string error;
    ASSERT_TRUE(platform::ui::LoadUiScript(temp / "ui.json", error)) << error;
    std::string password;
    bool ok = false;
    MessageAnswer answer = MessageAnswer::Yes;
    // Both requests come from one worker, one after the other, in the order of the script's
    // entries.
    OnWorker([&] {
        ok = platform::Prompts().AskPassword("CVS_GETPASS", password);
        answer = platform::MessageBox("Go on?", platform::MessageButtons::YesNoCancel,
                                      platform::MessageIcon::Question);
    });
    // Unloaded here so that the script cannot answer the dialogs of later tests.
    platform::ui::UnloadUiScript();
    EXPECT_TRUE(ok);
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(answer, MessageAnswer::No);
}

// A partner whose presence the test decides.
class FakePartner final : public CInterfaceBase {
public:
    FakePartner(std::string name, bool present, std::string version)
        : CInterfaceBase(std::move(name)), present_(present), version_(std::move(version)) {}
    bool IsPresent() const override { return present_; }
    std::string GetVersionString() const override { return version_; }

private:
    bool present_;
    std::string version_;
};

TEST_F(Dialogs, TheAicDialogListsThePartnersThatArePresentInOrder) {
    // Needed for platform::ShowDialog, which takes only a model and finds the view through the
    // host. It must live until the last dialog of the test has closed.
    platform::ui::ScopedQtDialogHost host;
    QStringList lines;
    hook.onDialog = [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "AIC Integration");
        auto* list = platform::ui::FindControl<QListWidget>(d, CAICIntegrationDlg::IDC_ADDINS);
        // The hook runs once for each of the two models, so the lines of the earlier showing are
        // dropped first.
        lines.clear();
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return platform::ui::ClickControl(d, "1");
    };
    // Without an AIC library the manager's partners are all absent.
    AicIntegrationModel none;
    EXPECT_EQ(platform::ShowDialog(none), platform::DialogResult::Ok);
    EXPECT_TRUE(lines.isEmpty());

    const FakePartner visualAssist("VisualAssist", true, "10.2");
    const FakePartner wndTabs("WndTabs", false, "3.1");
    const FakePartner workspaceWhiz("WorkspaceWhiz", true, "");
    // Holds plain pointers, so the partners are declared before it and outlive it and the model.
    const std::vector<const CInterfaceBase*> partners{&visualAssist, &wndTabs, &workspaceWhiz};
    AicIntegrationModel some(partners);
    // A line is the name, a space and the version. WndTabs is left out although it has a version,
    // because it is not present; an empty version still leaves the space, giving "WorkspaceWhiz ".
    EXPECT_EQ(some.DetectedAddins(),
              (std::vector<std::string>{"VisualAssist 10.2", "WorkspaceWhiz "}));
    EXPECT_EQ(platform::ShowDialog(some), platform::DialogResult::Ok);
    EXPECT_EQ(lines, (QStringList{"VisualAssist 10.2", "WorkspaceWhiz "}));
}

// Needs no dialog, hence a plain test without the fixture. The manager lists its partners whether
// present or not, while the model shows only those present, so three names here go with an empty
// list of detected ones.
TEST(AicIntegrationModelTest, TheManagersPartnersComeInTheirOrder) {
    std::vector<std::string> names;
    for (const CInterfaceBase* partner : IntegrationManager().Partners())
        names.push_back(partner->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"VisualAssist", "WndTabs", "WorkspaceWhiz"}));
    EXPECT_TRUE(AicIntegrationModel().DetectedAddins().empty());
}

TEST_F(Dialogs, TheWWhizInformationShowsItsTextsAndLinks) {
    hook.onDialog = [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "WWhizInterface Information");
        QStringList texts;
        for (QLabel* label : d.findChildren<QLabel*>())
            texts << label->text();
        // Joined with line ends, so a text is found whether it stands in one label of several
        // lines or in labels that follow each other.
        const QString all = texts.join('\n');
        EXPECT_TRUE(
            all.contains("WWhizInterface not found.\nPlease make sure it is installed.\nTo get "
                         "WWhizInterface please follow one of the links below:"));
        EXPECT_TRUE(all.contains("What is WWhizInterface and why do you need it?"));
        EXPECT_TRUE(all.contains("WWhizInterface is free.\nWorkspace Whiz! is a shareware. It "
                                 "includes WWhizInterface."));
        EXPECT_NE(platform::ui::FindControl<QLabel>(d, 1206), nullptr);
        EXPECT_NE(platform::ui::FindControl<QLabel>(d, 1207), nullptr);
        EXPECT_EQ(platform::ui::FindControl<QPushButton>(d, 1)->text(), "Close");
        return platform::ui::ClickControl(d, "1");
    };
    const WWhizInfoModel model(std::string{});
    CWWhizInterfaceInfo dialog(model);
    // The view is run directly, without a model lookup through the host. The click on button 1,
    // labelled Close, ends it with IDOK.
    EXPECT_EQ(dialog.DoModal(), platform::ui::IDOK);
}

TEST_F(Dialogs, EveryCatalogDialogCanBeMadeAndShowsWholeTexts) {
    // The ids come from the catalog itself, so a dialog added there is checked here without a
    // change to this test.
    for (int id : PreviewDialogIds()) {
        auto dialog = CreatePreviewDialog(id);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(dialog->objectName().toInt(), id);
        dialog->show();
        EXPECT_EQ(platform::ui::FindLayoutFaults(*dialog), std::vector<std::string>{}) << id;
    }
    // An id that the catalog does not know gives null, so callers have to test the result.
    EXPECT_EQ(CreatePreviewDialog(1), nullptr);
}

} // namespace
} // namespace orvix::dialogs
