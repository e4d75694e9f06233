// The state of the CVS password prompt (dialog 175, "Login"): the name the client asks the
// password for (kept, not shown) and the password typed. The password is wiped when the
// model goes. Owned by the prompt that asks; its view fills it on the UI thread.
#pragma once

#include "platform/dialog_host.h"

#include <string>
#include <utility>

namespace orvix::dialogs {

class CvsPasswordModel final : public platform::DialogModel {
public:
    static constexpr int kResourceId = 175;
    static constexpr const char* kCaption = "Login";
    static constexpr const char* kGroupText = "CVS is asking for &password:";

    explicit CvsPasswordModel(std::string promptText = {}) : m_PromptText(std::move(promptText)) {}
    ~CvsPasswordModel() override;
    CvsPasswordModel(const CvsPasswordModel&) = delete;
    CvsPasswordModel& operator=(const CvsPasswordModel&) = delete;

    int ResourceId() const override { return kResourceId; }
    // Hands the password over and leaves none behind.
    [[nodiscard]] std::string TakePassword();

    std::string m_PromptText;
    std::string m_Password;
};

// Overwrites the text's characters before it is emptied.
void WipeText(std::string& text);

} // namespace orvix::dialogs
