// The view of the list shown before a commit (CCommitChecks, dialog 196): the findings of a
// CCommitChecksModel, file and remark per row, with "Commit anyway" and "Cancel", the
// default. UI thread.
#pragma once

#include "dialogs/models/commit_checks_model.h"
#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CFilesListCtrl;

class CCommitChecks : public platform::ui::CDialog {
public:
    static constexpr int IDD = CCommitChecksModel::IDD;
    static constexpr int IDC_INFO = 1250;
    static constexpr int IDC_LIST = 1251;

    CCommitChecks(const CCommitChecksModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    const CCommitChecksModel& model_;
    CFilesListCtrl* list_;
};

} // namespace orvix::dialogs
