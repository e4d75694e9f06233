/*
 * Asks the user a question and turns the clicked button into a MessageAnswer, from whichever
 * thread the call comes. ShowMessageBox runs ShowOnUiThread directly or through CallOnUiThread.
 * That function tries the automation hook, then the no-display rule, then a withdrawn request, and
 * only then opens the box from CreateMessageBox. Where no button gives the answer, ClosedAnswer
 * does.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui_thread.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include <cstdio>

namespace orvix::platform::ui {

namespace {
// Parallel lists: answers[i] is what a click on buttons[i] means, so both must have the same
// length and order.
struct ButtonSet {
    std::vector<QMessageBox::StandardButton> buttons;
    std::vector<MessageAnswer> answers;
};

ButtonSet ButtonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return {{QMessageBox::Ok}, {MessageAnswer::Ok}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, QMessageBox::Cancel}, {MessageAnswer::Ok, MessageAnswer::Cancel}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, QMessageBox::No}, {MessageAnswer::Yes, MessageAnswer::No}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
                {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel}};
    }
    // Reached only by a value outside the enumerators; it keeps the set from being empty, which
    // CreateMessageBox relies on.
    return {{QMessageBox::Ok}, {MessageAnswer::Ok}};
}

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

const char* AnswerName(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return "OK";
    case MessageAnswer::Cancel:
        return "Cancel";
    case MessageAnswer::Yes:
        return "Yes";
    case MessageAnswer::No:
        return "No";
    }
    return "?";
}

// The hook comes before the display check, so a script can answer even where nothing can be shown.
MessageAnswer ShowOnUiThread(const MessageBoxRequest& request, QWidget* parent) {
    if (IUiAutomation* automation = UiAutomation())
        if (auto answer = automation->OnMessageBox(request))
            return *answer;

    if (!HasDisplay()) {
        const MessageAnswer answer = ClosedAnswer(request.buttons);
        QString text = QString::fromStdString(request.text);
        // Keeps the notice on one line: a text of two lines "a" and "b" is written as "a / b".
        text.replace(QLatin1Char('\n'), QLatin1String(" / "));
        std::fprintf(
            stderr,
            "orvix: message box \"%s\" has nobody to answer it (no display), answered %s: %s\n",
            request.caption.c_str(), AnswerName(answer), text.toUtf8().constData());
        std::fflush(stderr);
        return answer;
    }

    const ButtonSet set = ButtonsOf(request.buttons);
    if (request.withdrawal && request.withdrawal->IsWithdrawn())
        return ClosedAnswer(request.buttons); // taken back before it could open
    const std::unique_ptr<QMessageBox> box = CreateMessageBox(request, parent);
    // A question taken back closes the box, on this thread; its answer is not used.
    Withdrawal::Subscription closing;
    if (request.withdrawal) {
        QMessageBox* shown = box.get();
        // The listener may run on another thread, so done() is queued to the box's thread. Queuing
        // also covers a withdrawal just before exec(): the call waits and is handled by exec's
        // event loop.
        closing = request.withdrawal->Listen([shown] {
            QMetaObject::invokeMethod(
                shown, [shown] { shown->done(QMessageBox::Cancel); }, Qt::QueuedConnection);
        });
    }
    box->exec();
    // Ends the listening while the box still exists, since the listener holds a bare pointer to
    // it.
    closing.Reset();
    // A withdrawal outweighs a click: even if Yes was pressed, a withdrawn Yes/No question gives
    // No.
    if (request.withdrawal && request.withdrawal->IsWithdrawn())
        return ClosedAnswer(request.buttons);
    // Without a clicked button this is NoButton, which matches no entry below and so ends in
    // ClosedAnswer.
    const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
    for (std::size_t i = 0; i < set.buttons.size(); ++i)
        if (clicked == set.buttons[i])
            return set.answers[i];
    return ClosedAnswer(request.buttons);
}
} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const MessageBoxRequest& request, QWidget* parent) {
    const ButtonSet set = ButtonsOf(request.buttons);
    auto box = std::make_unique<QMessageBox>(
        IconOf(request.icon), QString::fromStdString(request.caption),
        QString::fromStdString(request.text), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("messagebox"));
    // Otherwise Qt would guess the format and could render a text with tags as rich text.
    box->setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> pushButtons;
    for (QMessageBox::StandardButton b : set.buttons)
        pushButtons.push_back(box->addButton(b));
    const std::size_t def = static_cast<std::size_t>(request.defaultButton);
    // An index past the set falls back to the first button: for Yes/No, 1 makes No the default and
    // 2 makes it Yes.
    box->setDefaultButton(pushButtons[def < pushButtons.size() ? def : 0]);
    // Ties Escape and the window's close button to the button whose answer is ClosedAnswer, so
    // both ways of closing agree.
    const MessageAnswer closed = ClosedAnswer(request.buttons);
    for (std::size_t i = 0; i < set.answers.size(); ++i)
        if (set.answers[i] == closed)
            box->setEscapeButton(pushButtons[i]);
    return box;
}
// The result must be an answer the set offers, or CreateMessageBox finds no escape button; Yes/No
// has no Cancel and therefore gives No.
MessageAnswer ClosedAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        break;
    }
    return MessageAnswer::Cancel;
}

MessageAnswer ShowMessageBox(const MessageBoxRequest& request, QWidget* parent) {
    if (IsUiThread())
        return ShowOnUiThread(request, parent);
    // Stays the result when the call cannot be brought to the UI thread.
    MessageAnswer answer = ClosedAnswer(request.buttons);
    // A parent belongs to the UI thread's caller; a worker's box has none.
    if (!CallOnUiThread([&] { answer = ShowOnUiThread(request, nullptr); })) {
        std::fprintf(stderr, "orvix: message box \"%s\" could not be shown (no user interface)\n",
                     request.caption.c_str());
        std::fflush(stderr);
    }
    return answer;
}

} // namespace orvix::platform::ui
