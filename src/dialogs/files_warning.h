// The add-warnings dialog's view (CFilesWarning, dialog 172): the suspicious files of a
// CFilesWarningModel with their remarks and the question; "&No" is the default. UI thread.
#pragma once

#include "dialogs/models/files_warning_model.h"
#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CFilesListCtrl;

class CFilesWarning : public platform::ui::CDialog {
public:
    static constexpr int IDD = CFilesWarningModel::IDD;
    static constexpr int IDC_INFO = 1119;
    static constexpr int IDC_LIST = 1127;
    static constexpr int IDC_QUESTION = 1136;

    CFilesWarning(const CFilesWarningModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    const CFilesWarningModel& model_;
    CFilesListCtrl* list_;
};

} // namespace orvix::dialogs
