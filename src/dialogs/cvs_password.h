// The view of the CVS password prompt (dialog 175, "Login") on its model. Registered for
// ShowDialog; QtPrompts shows it for the protocol client's password request.
#pragma once

#include "dialogs/models/cvs_password_model.h"
#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CCvsPassword : public platform::ui::CDialog {
public:
    static constexpr int IDD = CvsPasswordModel::kResourceId;
    static constexpr int IDC_PASSWORD = 1111;

    explicit CCvsPassword(CvsPasswordModel& model, QWidget* parent = nullptr);
    [[nodiscard]] const CvsPasswordModel& Model() const { return model_; }

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;

private:
    CvsPasswordModel& model_;
};

} // namespace orvix::dialogs
