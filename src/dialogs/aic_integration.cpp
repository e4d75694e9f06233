/*
 * Builds the dialog's controls and fills the list of add-ins from a model that it only reads. The
 * registration ties the dialog's id to MakeView, so the view can be made from the model alone. The
 * constructor leaves the list empty; OnInitDialog finds it again by its control id and adds the
 * lines.
 */
#include "dialogs/aic_integration.h"

#include "platform/ui/controls.h"
#include "platform/ui/dialog_views.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
std::unique_ptr<CDialog> MakeView(platform::DialogModel& model, QWidget* parent) {
    // The cast is unchecked: this id must be used by no other model type.
    return std::make_unique<CAICIntegrationDlg>(static_cast<AicIntegrationModel&>(model), parent);
}
const DialogViewRegistration kView{CAICIntegrationDlg::IDD, &MakeView};
} // namespace

CAICIntegrationDlg::CAICIntegrationDlg(const AicIntegrationModel& model, QWidget* parent)
    : CDialog(IDD, parent), model_(model) {
    setWindowTitle(QString::fromUtf8(AicIntegrationModel::kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8(AicIntegrationModel::kGroupText), this);
    auto* list = new QListWidget(group);
    SetControlId(list, IDC_ADDINS);
    // Measured in the dialog's font, about 40 characters by 6 lines.
    list->setMinimumSize(fontMetrics().averageCharWidth() * 40, fontMetrics().height() * 6);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list);
    layout->addWidget(group, 1);

    auto* bottom = new QHBoxLayout;
    auto* link = new CHyperLink(QString::fromUtf8(AicIntegrationModel::kLinkText),
                                QString::fromUtf8(AicIntegrationModel::kLinkUrl), this);
    SetControlId(link, IDC_STATIC);
    bottom->addWidget(link);
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(IDOK, QStringLiteral("OK"), true));
    layout->addLayout(bottom);
}

void CAICIntegrationDlg::OnInitDialog() {
    auto* list = FindControl<QListWidget>(*this, IDC_ADDINS);
    // Clearing first keeps a repeated call from doubling the lines.
    list->clear();
    for (const std::string& line : model_.DetectedAddins())
        list->addItem(QString::fromStdString(line));
    CDialog::OnInitDialog();
}

} // namespace orvix::dialogs
