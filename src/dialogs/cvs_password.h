// The view of the CVS password prompt (dialog 175, "Login") on its model. Registered for
// ShowDialog; QtPrompts shows it for every password question (a client on a terminal of
// ours, ssh through the askpass helper, a protocol client's request).
#pragma once

#include "dialogs/models/cvs_password_model.h"
#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CCvsPassword : public platform::ui::CDialog {
public:
    static constexpr int IDD = CvsPasswordModel::kResourceId;
    static constexpr int IDC_PASSWORD = 1111;
    // The client's prompt and the run's CVSROOT; hidden when there is neither.
    static constexpr int IDC_DETAILS = 1112;
    // That the answer given before was not accepted; hidden otherwise.
    static constexpr int IDC_REFUSED = 1113;

    explicit CCvsPassword(CvsPasswordModel& model, QWidget* parent = nullptr);
    [[nodiscard]] const CvsPasswordModel& Model() const { return model_; }

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;

private:
    CvsPasswordModel& model_;
};

} // namespace orvix::dialogs
