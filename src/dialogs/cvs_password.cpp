/*
 * Builds a prompt with one masked line edit beside OK and Cancel, and registers a factory that
 * makes it from a model. The typed text reaches m_Password through DoDataExchange. The view keeps
 * only a reference to the model, so the model has to outlive it.
 */
#include "dialogs/cvs_password.h"

#include "platform/ui/dialog_views.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
std::unique_ptr<CDialog> MakeView(platform::DialogModel& model, QWidget* parent) {
    // The cast is unchecked: whoever asks for this id must pass a CvsPasswordModel.
    return std::make_unique<CCvsPassword>(static_cast<CvsPasswordModel&>(model), parent);
}
const DialogViewRegistration kView{CCvsPassword::IDD, &MakeView};
} // namespace

CCvsPassword::CCvsPassword(CvsPasswordModel& model, QWidget* parent)
    : CDialog(IDD, parent), model_(model) {
    setWindowTitle(QString::fromUtf8(CvsPasswordModel::kCaption));
    auto* group = new QGroupBox(QString::fromUtf8(CvsPasswordModel::kGroupText), this);
    auto* edit = new QLineEdit(group);
    SetControlId(edit, IDC_PASSWORD);
    edit->setEchoMode(QLineEdit::Password);
    // Nothing may keep a copy of what is typed here.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 36);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(edit);

    LayOutBesideOkCancel(group);
    edit->setFocus();
}

void CCvsPassword::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PASSWORD, model_.m_Password);
}

} // namespace orvix::dialogs
