#include "dialogs/cvs_password.h"

#include "platform/ui/dialog_views.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
std::unique_ptr<CDialog> MakeView(platform::DialogModel& model, QWidget* parent) {
    return std::make_unique<CCvsPassword>(static_cast<CvsPasswordModel&>(model), parent);
}
const DialogViewRegistration kView{CCvsPassword::IDD, &MakeView};

QLabel* DetailLabel(const QString& text, int id, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    SetControlId(label, id);
    label->setTextFormat(Qt::PlainText);
    // Each line whole: a root or a key's path broken across lines is hard to read.
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setVisible(!text.isEmpty());
    return label;
}
} // namespace

CCvsPassword::CCvsPassword(CvsPasswordModel& model, QWidget* parent)
    : CDialog(IDD, parent), model_(model) {
    setWindowTitle(QString::fromUtf8(CvsPasswordModel::kCaption));
    auto* group = new QGroupBox(QString::fromUtf8(CvsPasswordModel::kGroupText), this);
    // The refusal is the last detail line; it gets a label of its own to stand out.
    std::string details = model_.DetailText();
    std::string refusal;
    if (model_.ShowsRefusal()) {
        const std::size_t cut = details.rfind('\n');
        refusal = cut == std::string::npos ? details : details.substr(cut + 1);
        details = cut == std::string::npos ? std::string() : details.substr(0, cut);
    }
    auto* detailLabel = DetailLabel(QString::fromStdString(details), IDC_DETAILS, group);
    auto* refusedLabel = DetailLabel(QString::fromStdString(refusal), IDC_REFUSED, group);
    QFont bold = refusedLabel->font();
    bold.setBold(true);
    refusedLabel->setFont(bold);
    auto* edit = new QLineEdit(group);
    SetControlId(edit, IDC_PASSWORD);
    edit->setEchoMode(QLineEdit::Password);
    // Nothing may keep a copy of what is typed here.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 36);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(detailLabel);
    groupLayout->addWidget(refusedLabel);
    groupLayout->addWidget(edit);

    LayOutBesideOkCancel(group);
    edit->setFocus();
}

void CCvsPassword::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PASSWORD, model_.m_Password);
}

} // namespace orvix::dialogs
