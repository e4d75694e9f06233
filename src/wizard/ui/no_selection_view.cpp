/*
 * Builds the warning dialog and holds it open while the start folder is empty. The command and the
 * folder travel between the edits and the model in DoDataExchange. OnOK runs that exchange before
 * it asks the model for an error, so the check sees what the user typed. OnBrowse writes just the
 * folder edit, and its choice reaches the model by the same path.
 */
#include "wizard/ui/no_selection_view.h"

#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvix::wizard::ui {

using namespace platform::ui;
using platform::MessageBoxRequest;
using platform::MessageButtons;
using platform::MessageIcon;

CCmdNoSelView::CCmdNoSelView(CCmdNoSel& model, QWidget* parent)
    : CDialog(CCmdNoSel::IDD, parent), model_(model) {
    setWindowTitle(QStringLiteral("No selection cvs command"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* title = new QLabel(QStringLiteral("No selection!"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* question = new QLabel(QStringLiteral("Do you want to execute command anyway?"), this);

    auto* group = new QGroupBox(QStringLiteral("Command details"), this);
    auto* command = new QLineEdit(group);
    SetControlId(command, CCmdNoSel::IDC_COMMAND);
    // Read-only rather than disabled, so the command can still be selected and copied.
    command->setReadOnly(true);
    command->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto* folder = new QLineEdit(group);
    SetControlId(folder, CCmdNoSel::IDC_START_DIR);
    auto* browse = new QPushButton(QStringLiteral("&..."), group);
    SetControlId(browse, CCmdNoSel::IDC_BROWSE);
    // A push button in a dialog is auto-default unless told otherwise and would take over Enter
    // while it has the focus.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* commandLabel = new QLabel(QStringLiteral("&Command:"), group);
    commandLabel->setBuddy(command);
    auto* folderLabel = new QLabel(QStringLiteral("&Start in:"), group);
    folderLabel->setBuddy(folder);
    auto* grid = new QGridLayout(group);
    grid->addWidget(commandLabel, 0, 0);
    grid->addWidget(command, 0, 1, 1, 2);
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(folder, 1, 1);
    grid->addWidget(browse, 1, 2);

    auto* yes = MakeButton(IDOK, QStringLiteral("&Yes"));
    auto* no = MakeButton(IDCANCEL, QStringLiteral("&No"), true);
    // With auto-default off, a focused Yes does not become the default button in place of No.
    yes->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(question);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for, and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    no->setFocus();
}

void CCmdNoSelView::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, CCmdNoSel::IDC_COMMAND, model_.m_command);
    DDX_Text(dx, CCmdNoSel::IDC_START_DIR, model_.m_startDir);
}

void CCmdNoSelView::OnOK() {
    // A failed exchange leaves the dialog open before anything is checked.
    if (!UpdateData(true))
        return;
    if (const std::string error = model_.ValidateOk(); !error.empty()) {
        MessageBoxRequest request;
        request.text = error;
        request.buttons = MessageButtons::Ok;
        request.icon = MessageIcon::Error;
        ShowMessageBox(request, this);
        return;
    }
    // The qualified call goes straight to QDialog and bypasses virtual dispatch, so no override of
    // accept runs here.
    QDialog::accept();
}

void CCmdNoSelView::OnBrowse() {
    auto* edit = FindControl<QLineEdit>(*this, CCmdNoSel::IDC_START_DIR);
    // The string goes in with the edit's present text and comes back as the chosen folder. When
    // the call returns false the edit is left as it was.
    std::string folder = edit->text().toStdString();
    if (!BrowseForFolder(this, std::string(CCmdNoSel::kBrowseTitle), folder))
        return;
    edit->setText(QString::fromStdString(folder));
    edit->setFocus();
}

} // namespace orvix::wizard::ui
