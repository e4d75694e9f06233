#include "dialogs/files_warning.h"

#include "dialogs/files_list_ctrl.h"
#include "dialogs/view_helpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace orvix::dialogs {

using namespace platform::ui;

CFilesWarning::CFilesWarning(const CFilesWarningModel& model, QWidget* parent)
    : CDialog(IDD, parent), model_(model) {
    setWindowTitle(QString::fromStdString(model_.Caption()));
    auto* info = new QLabel(Q(model_.Info()), this);
    SetControlId(info, IDC_INFO);
    info->setWordWrap(true);
    list_ = new CFilesListCtrl(this);
    SetControlId(list_, IDC_LIST);
    int width = 0;
    for (const FilesListColumn& column : kFilesListColumns)
        width += column.width;
    list_->setMinimumSize(width + 8, list_->fontMetrics().lineSpacing() * 8);
    auto* question = new QLabel(Q(model_.Question()), this);
    SetControlId(question, IDC_QUESTION);

    QPushButton* yes = MakeButton(IDOK, QStringLiteral("&Yes"));
    QPushButton* no = MakeButton(IDCANCEL, QStringLiteral("&No"), true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(question, 1);
    buttons->addWidget(yes);
    buttons->addWidget(no);

    LayOutWarningList(*this, info, list_, buttons);
    no->setFocus();
}

void CFilesWarning::OnInitDialog() {
    CDialog::OnInitDialog();
    list_->SetRows(model_.List());
}

} // namespace orvix::dialogs
