#include "dialogs/qt_prompts.h"

#include "dialogs/cvs_password.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_thread.h"

#include <QMetaObject>

#include <cstdio>

namespace orvix::dialogs {

platform::MessageAnswer QtPrompts::ShowMessageBox(const platform::MessageBoxRequest& request) {
    return platform::ui::ShowMessageBox(request);
}

bool QtPrompts::AskPassword(const std::string& name, std::string& password) {
    platform::PasswordRequest request;
    request.name = name;
    return AskPasswordFor(request, password);
}

bool QtPrompts::AskPasswordFor(const platform::PasswordRequest& request, std::string& password) {
    password.clear();
    bool confirmed = false;
    const bool ran = platform::ui::CallOnUiThread([&] {
        platform::Withdrawal* withdrawal = request.withdrawal;
        if (withdrawal && withdrawal->IsWithdrawn())
            return; // the client went on before the dialog could open
        CvsPasswordModel model(request);
        CCvsPassword dialog(model);
        // A question taken back closes the dialog as Cancel would, on this thread.
        platform::Withdrawal::Subscription closing;
        if (withdrawal)
            closing = withdrawal->Listen([&dialog] {
                QMetaObject::invokeMethod(
                    &dialog, [&dialog] { dialog.done(QDialog::Rejected); }, Qt::QueuedConnection);
            });
        if (dialog.DoModal() == platform::ui::IDOK && !(withdrawal && withdrawal->IsWithdrawn())) {
            password = model.TakePassword();
            confirmed = true;
        }
    });
    if (!ran) {
        std::fputs("orvix: the password prompt could not be shown (no user interface); cancelled\n",
                   stderr);
        std::fflush(stderr);
    }
    return confirmed;
}

ScopedQtPrompts::ScopedQtPrompts() : previous_(platform::SetPrompts(&prompts_)) {
    platform::ui::InstallUiRequestPump();
}

ScopedQtPrompts::~ScopedQtPrompts() {
    // Done before the cancel, so a prompt asked from here on goes to the earlier prompts.
    platform::SetPrompts(previous_);
    // A worker still waiting for an answer gets Cancel rather than a prompt that is gone.
    platform::ui::CancelUiRequests();
}

} // namespace orvix::dialogs
