/*
 * Routes questions to one process-wide implementation, held in an atomic pointer. While the
 * pointer is null, Prompts returns a static object that declines, so callers need no null check.
 * SetPrompts swaps only the pointer: a question already running stays with the old object, which
 * must outlive it.
 */
#include "platform/prompts/prompts.h"

#include <atomic>

namespace orvix::platform {

namespace {
class NoPrompts final : public IPrompts {
public:
    MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override {
        switch (request.buttons) {
        // This set has no declining button, so Ok is the only answer that fits it.
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Cancel;
        }
    }
    bool AskPassword(const std::string&, std::string& password) override {
        password.clear();
        return false;
    }
};

NoPrompts gNoPrompts;
std::atomic<IPrompts*> gPrompts{nullptr};
} // namespace

IPrompts* SetPrompts(IPrompts* prompts) {
    return gPrompts.exchange(prompts);
}

IPrompts& Prompts() {
    IPrompts* p = gPrompts.load();
    return p ? *p : gNoPrompts;
}

MessageAnswer MessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                         const std::string& caption) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    return Prompts().ShowMessageBox(request);
}

} // namespace orvix::platform
