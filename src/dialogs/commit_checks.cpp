/*
 * Puts the findings of a CCommitChecksModel in a list above the two buttons. The constructor only
 * builds and sizes the widgets; OnInitDialog fills the rows from the model, which is read and not
 * changed and must outlive the dialog.
 */
#include "dialogs/commit_checks.h"

#include "dialogs/files_list_ctrl.h"
#include "dialogs/view_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
// The remarks are sentences, wider than the add warnings' one-word remarks.
constexpr int kRemarkWidth = 260;
} // namespace

CCommitChecks::CCommitChecks(const CCommitChecksModel& model, QWidget* parent)
    : CDialog(IDD, parent), model_(model) {
    setWindowTitle(Q(CCommitChecksModel::kCaption));
    auto* info = new QLabel(Q(CCommitChecksModel::kInfo), this);
    SetControlId(info, IDC_INFO);
    info->setWordWrap(true);
    list_ = new CFilesListCtrl(this);
    SetControlId(list_, IDC_LIST);
    // Starts with the remark's width and adds each column's: columns of 100 and 150, say, would
    // give 260 + 250 + 8 = 518.
    int width = kRemarkWidth;
    for (const FilesListColumn& column : kFilesListColumns)
        width += column.width;
    list_->setMinimumSize(width + 8, list_->fontMetrics().lineSpacing() * 8);

    QPushButton* commit = MakeButton(IDOK, Q(CCommitChecksModel::kCommitAnyway));
    QPushButton* cancel = MakeButton(IDCANCEL, Q(CCommitChecksModel::kCancel), true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(commit);
    buttons->addWidget(cancel);

    LayOutWarningList(*this, info, list_, buttons);
    // With the focus on Cancel, a stray Enter or Space does not commit.
    cancel->setFocus();
}

void CCommitChecks::OnInitDialog() {
    CDialog::OnInitDialog();
    list_->SetRows(model_.List());
}

} // namespace orvix::dialogs
