// The view of the "AIC Integration" dialog (162) on its model: the partner add-ins found,
// one line each, and the link to the AIC library. Registered for ShowDialog.
#pragma once

#include "integration/aic_integration_model.h"
#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CAICIntegrationDlg : public platform::ui::CDialog {
public:
    static constexpr int IDD = AicIntegrationModel::kResourceId;
    static constexpr int IDC_ADDINS = 1220;

    explicit CAICIntegrationDlg(const AicIntegrationModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    const AicIntegrationModel& model_;
};

} // namespace orvix::dialogs
