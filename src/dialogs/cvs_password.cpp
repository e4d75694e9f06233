#include "dialogs/cvs_password.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

CCvsPassword::CCvsPassword(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Login"));
    auto* group = new QGroupBox(QStringLiteral("CVS is asking for &password:"), this);
    auto* edit = new QLineEdit(group);
    SetControlId(edit, IDC_PASSWORD);
    edit->setEchoMode(QLineEdit::Password);
    // Nothing may keep a copy of what is typed here.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 36);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(edit);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeButton(IDOK, QStringLiteral("OK"), true));
    buttons->addWidget(MakeButton(IDCANCEL, QStringLiteral("Cancel")));
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edit->setFocus();
}

void CCvsPassword::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PASSWORD, m_Password);
}

} // namespace orvix::dialogs
