// The prompts of the add-in on Qt: message boxes and the CVS password dialog, shown on the
// UI thread whichever thread asks (the protocol reader asks from its own thread and waits
// for the answer). A UI thread that waits for a run meanwhile must pump the requests
// (platform/ui/ui_thread.h: WaitWhilePumping).
#pragma once

#include "platform/prompts/prompts.h"

namespace orvix::dialogs {

class QtPrompts final : public platform::IPrompts {
public:
    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;
    bool AskPasswordFor(const platform::PasswordRequest& request, std::string& password) override;
};

// Installs QtPrompts as the process-wide prompts for its lifetime (a host's main).
class ScopedQtPrompts {
public:
    ScopedQtPrompts();
    ~ScopedQtPrompts();
    ScopedQtPrompts(const ScopedQtPrompts&) = delete;
    ScopedQtPrompts& operator=(const ScopedQtPrompts&) = delete;

private:
    QtPrompts prompts_;
    platform::IPrompts* previous_;
};

} // namespace orvix::dialogs
