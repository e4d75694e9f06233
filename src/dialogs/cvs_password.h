// The CVS password prompt (dialog 175, "Login"): asked when the client requests a
// password through the cvsgui protocol. The requested name is kept, not shown.
#pragma once

#include "platform/ui/dialog.h"

#include <string>

namespace orvix::dialogs {

class CCvsPassword : public platform::ui::CDialog {
public:
    static constexpr int IDD = 175;
    static constexpr int IDC_PASSWORD = 1111;

    explicit CCvsPassword(QWidget* parent = nullptr);

    std::string m_PromptText;
    std::string m_Password;

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
};

} // namespace orvix::dialogs
