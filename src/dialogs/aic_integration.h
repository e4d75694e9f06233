// The "AIC Integration" dialog (162): the add-ins found through the add-in communication
// entry points, one line "name version" each. Without an AIC library the list is empty.
#pragma once

#include "platform/ui/dialog.h"

#include <string>
#include <vector>

namespace orvix::dialogs {

class CAICIntegrationDlg : public platform::ui::CDialog {
public:
    static constexpr int IDD = 162;
    static constexpr int IDC_ADDINS = 1220;

    // detected: the lines to list, in order (see FormatDetectedAddin).
    explicit CAICIntegrationDlg(std::vector<std::string> detected, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    std::vector<std::string> detected_;
};

// "%s %s" of the partner's name and version text.
[[nodiscard]] std::string FormatDetectedAddin(const std::string& name, const std::string& version);

} // namespace orvix::dialogs
