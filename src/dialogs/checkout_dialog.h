// The Check Out dialog's view (CCheckout, dialog 195): CVSROOT, module, tag or branch,
// date and destination folder with its "..." picker, for a CCheckoutModel. OK asks the
// model's rules and points at the field they name. UI thread.
#pragma once

#include "dialogs/models/checkout_model.h"
#include "platform/ui/dialog.h"

class QLineEdit;
class QWidget;

namespace orvix::settings::ui {
class CMRUComboBox;
} // namespace orvix::settings::ui

namespace orvix::dialogs {

class CCheckout : public platform::ui::CDialog {
public:
    static constexpr int IDD = CCheckoutModel::IDD;
    static constexpr int IDC_CVSROOT = 1201;
    static constexpr int IDC_MODULE = 1202;
    static constexpr int IDC_REVISION = 1203;
    static constexpr int IDC_DATE = 1204;
    static constexpr int IDC_DESTINATION = 1205;
    static constexpr int IDC_BROWSE = 1206;

    CCheckout(CCheckoutModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void OnOK() override;

private:
    void Browse();
    QWidget* FieldControl(CCheckoutModel::Field field) const;

    CCheckoutModel& model_;
    settings::ui::CMRUComboBox* root_;
    QLineEdit* module_;
    settings::ui::CMRUComboBox* revision_;
    settings::ui::CMRUComboBox* date_;
    QLineEdit* destination_;
};

} // namespace orvix::dialogs
