#include "dialogs/aic_integration.h"

#include "platform/ui/controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

std::string FormatDetectedAddin(const std::string& name, const std::string& version) {
    return name + " " + version;
}

CAICIntegrationDlg::CAICIntegrationDlg(std::vector<std::string> detected, QWidget* parent)
    : CDialog(IDD, parent), detected_(std::move(detected)) {
    setWindowTitle(QStringLiteral("AIC Integration"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Detected integrated Add-ins:"), this);
    auto* list = new QListWidget(group);
    SetControlId(list, IDC_ADDINS);
    list->setMinimumSize(fontMetrics().averageCharWidth() * 40, fontMetrics().height() * 6);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list);
    layout->addWidget(group, 1);

    auto* bottom = new QHBoxLayout;
    auto* link = new CHyperLink(QStringLiteral("Use AIC version 1.3.0 or later"),
                                QStringLiteral("https://www.wndtabs.com/"), this);
    SetControlId(link, IDC_STATIC);
    bottom->addWidget(link);
    bottom->addStretch(1);
    bottom->addWidget(MakeButton(IDOK, QStringLiteral("OK"), true));
    layout->addLayout(bottom);
}

void CAICIntegrationDlg::OnInitDialog() {
    auto* list = FindControl<QListWidget>(*this, IDC_ADDINS);
    list->clear();
    for (const std::string& line : detected_)
        list->addItem(QString::fromStdString(line));
    CDialog::OnInitDialog();
}

} // namespace orvix::dialogs
