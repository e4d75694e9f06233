// The state of the CVS password prompt (dialog 175, "Login"): the name the client asks the
// password for (kept, not shown), what the prompt shows besides its fixed texts (the
// client's own prompt, the run's CVSROOT, that an earlier answer was refused) and the
// password typed. The password is wiped when the model goes. Owned by the prompt that asks;
// its view fills it on the UI thread.
#pragma once

#include "platform/dialog_host.h"
#include "platform/prompts/prompts.h"

#include <string>
#include <utility>

namespace orvix::dialogs {

class CvsPasswordModel final : public platform::DialogModel {
public:
    static constexpr int kResourceId = 175;
    static constexpr const char* kCaption = "Login";
    static constexpr const char* kGroupText = "CVS is asking for &password:";

    explicit CvsPasswordModel(std::string promptText = {}) : m_PromptText(std::move(promptText)) {}
    explicit CvsPasswordModel(const platform::PasswordRequest& request);
    ~CvsPasswordModel() override;
    CvsPasswordModel(const CvsPasswordModel&) = delete;
    CvsPasswordModel& operator=(const CvsPasswordModel&) = delete;

    int ResourceId() const override { return kResourceId; }
    // Hands the password over and leaves none behind.
    [[nodiscard]] std::string TakePassword();
    // The lines shown under the group text; empty when there is nothing to add.
    std::string DetailText() const;
    // True when the last of them says the earlier answer was not accepted.
    bool ShowsRefusal() const { return m_Refused; }

    std::string m_PromptText;
    std::string m_ClientPrompt;
    std::string m_Cvsroot;
    bool m_Refused = false;
    std::string m_Password;
};

// Overwrites the text's characters before it is emptied.
void WipeText(std::string& text);

} // namespace orvix::dialogs
