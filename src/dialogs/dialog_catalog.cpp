#include "dialogs/dialog_catalog.h"

#include "dialogs/aic_integration.h"
#include "dialogs/cvs_password.h"
#include "dialogs/wwhiz_interface_info.h"

namespace orvix::dialogs {

namespace {
// Opens the dialog's initialisation without running it.
class PreviewPassword final : public CCvsPassword {
public:
    PreviewPassword() { OnInitDialog(); }
};
class PreviewAic final : public CAICIntegrationDlg {
public:
    PreviewAic() : CAICIntegrationDlg({}) { OnInitDialog(); }
};
class PreviewWWhiz final : public CWWhizInterfaceInfo {
public:
    PreviewWWhiz() { OnInitDialog(); }
};
} // namespace

std::vector<int> PreviewDialogIds() {
    return {CAICIntegrationDlg::IDD, CCvsPassword::IDD, CWWhizInterfaceInfo::IDD};
}

std::unique_ptr<QDialog> CreatePreviewDialog(int id) {
    switch (id) {
    case CAICIntegrationDlg::IDD:
        return std::make_unique<PreviewAic>();
    case CCvsPassword::IDD:
        return std::make_unique<PreviewPassword>();
    case CWWhizInterfaceInfo::IDD:
        return std::make_unique<PreviewWWhiz>();
    default:
        return nullptr;
    }
}

} // namespace orvix::dialogs
