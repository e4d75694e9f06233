/*
 * Runs dialogs modally in a way that also ends when no person can answer, and gives CDialog its
 * fill, validate and close cycle. DoModal fills the controls and then calls ExecDialog, which
 * cancels at once if there is neither a display nor automation. With automation it queues
 * Automate, which runs inside the dialog's own event loop. The OK button goes through accept to
 * OnOK, which closes the dialog only if UpdateData(true) succeeds; Cancel goes through reject to
 * OnCancel.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/application.h"
#include "platform/ui/automation.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace orvix::platform::ui {

namespace {
constexpr const char* kClosesItself = "orvixClosesItself";

void Report(const QString& line) {
    std::fprintf(stderr, "orvix: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}
// Lets the automation act on the shown dialog, once it has finished filling itself.
void Automate(const QPointer<QDialog>& guard, bool display) {
    // The dialog may have been destroyed between two timer steps; the QPointer is null then.
    if (!guard)
        return;
    // Looks again every 10 ms while the dialog is filling itself, so the hook never sees
    // half-loaded controls.
    if (guard->property(kDialogBusyProperty).toBool()) {
        QTimer::singleShot(10, guard, [guard, display] { Automate(guard, display); });
        return;
    }
    IUiAutomation* automation = UiAutomation();
    const bool handled = automation && automation->OnDialogShown(*guard);
    // The hook may have closed or even destroyed the dialog, so the guard is tested again before
    // it is used. With a display, an unanswered dialog stays open for the user.
    if (!guard || display || !guard->isVisible())
        return;
    Report(DescribeDialog(*guard) +
           (handled ? QStringLiteral(" is still open after its script step (no display); cancelled")
                    : QStringLiteral(" has no script step to answer it (no display); cancelled")));
    guard->reject();
}
} // namespace

QString ControlName(int id) {
    return QString::number(id);
}

void SetControlId(QWidget* widget, int id) {
    widget->setObjectName(ControlName(id));
}

QString DescribeDialog(const QDialog& dialog) {
    return QStringLiteral("dialog %1 \"%2\"").arg(dialog.objectName(), dialog.windowTitle());
}

void MarkClosesItself(QDialog& dialog) {
    dialog.setProperty(kClosesItself, true);
}

bool ClosesItself(const QDialog& dialog) {
    return dialog.property(kClosesItself).toBool();
}

int ExecDialog(QDialog& dialog) {
    // A dialog that closes itself counts as having a display, which keeps both this function and
    // Automate from cancelling it.
    const bool display = HasDisplay() || ClosesItself(dialog);
    if (!UiAutomation() && !display) {
        Report(DescribeDialog(dialog) +
               QStringLiteral(" has nobody to answer it (no display); cancelled"));
        return QDialog::Rejected;
    }
    // Must be queued before exec, which blocks until the dialog closes. The dialog is the timer's
    // context, so the call is dropped if the dialog is destroyed first.
    if (UiAutomation())
        QTimer::singleShot(0, &dialog, [guard = QPointer<QDialog>(&dialog), display] {
            Automate(guard, display);
        });
    return dialog.exec();
}

CDialog::CDialog(int resourceId, QWidget* parent) : QDialog(parent), resourceId_(resourceId) {
    SetControlId(this, resourceId);
    // No "?" button in the title bar; help comes from the dialogs' own buttons.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int CDialog::DoModal() {
    OnInitDialog();
    return ExecDialog(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx{*this, saveAndValidate};
    DoDataExchange(dx);
    return !dx.failed;
}

void CDialog::OnInitDialog() {
    UpdateData(false);
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnOK() {
    // The qualified call is needed: plain accept() is overridden to call OnOK and would recurse
    // without end. OnCancel does the same with reject.
    if (UpdateData(true))
        QDialog::accept();
}

void CDialog::OnCancel() {
    QDialog::reject();
}

void CDialog::accept() {
    OnOK();
}

void CDialog::reject() {
    OnCancel();
}

QPushButton* CDialog::MakeButton(int id, const QString& text, bool isDefault) {
    auto* button = new QPushButton(text, this);
    SetControlId(button, id);
    button->setDefault(isDefault);
    // Qt makes push buttons in a dialog auto-default, so a focused one would take the Enter key.
    // Switching that off leaves Enter with the default button.
    button->setAutoDefault(isDefault);
    if (id == IDOK)
        connect(button, &QPushButton::clicked, this, [this] { accept(); });
    // Buttons with other ids get no handler here; the caller connects them.
    if (id == IDCANCEL)
        connect(button, &QPushButton::clicked, this, [this] { reject(); });
    return button;
}

void CDialog::AddOkCancelColumn(QBoxLayout& layout) {
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MakeButton(IDOK, QStringLiteral("OK"), true));
    buttons->addWidget(MakeButton(IDCANCEL, QStringLiteral("Cancel")));
    buttons->addStretch(1);
    layout.addLayout(buttons);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout.setSizeConstraint(QLayout::SetFixedSize);
}

void CDialog::LayOutBesideOkCancel(QWidget* content) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(content, 1);
    AddOkCancelColumn(*layout);
}

void CDialog::LayOutBesideOkCancel(QLayout* content) {
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(content, 1);
    AddOkCancelColumn(*layout);
}

} // namespace orvix::platform::ui
