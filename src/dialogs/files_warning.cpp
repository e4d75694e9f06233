/*
 * Asks whether to go on with files that drew a warning, listing each with its remark. The
 * constructor reads the caption, information and question from the model once, while the rows are
 * copied into the list in OnInitDialog. The model is kept by reference and must live at least
 * until then. Yes and No carry the ids IDOK and IDCANCEL, so callers see an ordinary OK or Cancel
 * result.
 */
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
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* info = new QLabel(Q(model_.Info()), this);
    SetControlId(info, IDC_INFO);
    info->setWordWrap(true);
    list_ = new CFilesListCtrl(this);
    SetControlId(list_, IDC_LIST);
    int width = 0;
    for (const FilesListColumn& column : kFilesListColumns)
        width += column.width;
    // Wide enough for the default column widths plus 8 pixels, and eight text lines high.
    list_->setMinimumSize(width + 8, list_->fontMetrics().lineSpacing() * 8);
    auto* question = new QLabel(Q(model_.Question()), this);
    SetControlId(question, IDC_QUESTION);

    QPushButton* yes = MakeButton(IDOK, QStringLiteral("&Yes"));
    QPushButton* no = MakeButton(IDCANCEL, QStringLiteral("&No"), true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(question, 1);
    buttons->addWidget(yes);
    buttons->addWidget(no);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(info, 0, 1);
    layout->addWidget(list_, 1, 0, 1, 2);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    // Extra height goes to the list's row; the icon and button rows keep their own.
    layout->setRowStretch(1, 1);
    // Focus starts on No, so a stray key press does not confirm the warning.
    no->setFocus();
}

void CFilesWarning::OnInitDialog() {
    CDialog::OnInitDialog();
    list_->SetRows(model_.List());
}

} // namespace orvix::dialogs
