/*
 * Shows which file an external editor holds and closes itself once the model reports that the
 * editor has ended. The constructor builds the widgets, OnInitDialog fills in the file name, and
 * showing the dialog starts a timer whose ticks poll the model. Acceptance by tick passes through
 * done(), which stops the timer. The model is held by reference, so it has to outlive the dialog.
 */
#include "dialogs/editor_monitor.h"

#include "dialogs/view_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;

CEditorMon::CEditorMon(const CEditorMonModel& model, QWidget* parent)
    : CDialog(IDD, parent), model_(model) {
    setWindowTitle(Q(CEditorMonModel::kCaption));
    auto* intro = new QLabel(Q(CEditorMonModel::kIntro), this);
    auto* instructions = new QLabel(Q(CEditorMonModel::kInstructions), this);
    auto* hint = new QLabel(Q(CEditorMonModel::kCancelHint), this);
    auto* fileLabel = new QLabel(QStringLiteral("&Editor's file:"), this);
    auto* file = new QLineEdit(this);
    SetControlId(file, IDC_FILE);
    file->setReadOnly(true);
    file->setMinimumWidth(file->fontMetrics().averageCharWidth() * 28);
    // The buddy link makes the label's mnemonic, Alt+E, move the focus to the read-only field.
    fileLabel->setBuddy(file);

    // OK exists for the dialog's own close, hidden and disabled.
    QPushButton* ok = MakeButton(IDOK, QStringLiteral("OK"));
    ok->setVisible(false);
    ok->setEnabled(false);
    QPushButton* cancel = MakeButton(IDCANCEL, QStringLiteral("Cancel"), true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(file, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(instructions);
    layout->addLayout(fileRow);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // It waits for the editor, not for a person: it may run where nobody can answer it.
    MarkClosesItself(*this);
}

void CEditorMon::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* file = FindControl<QLineEdit>(*this, IDC_FILE))
        file->setText(QString::fromStdString(model_.FileName()));
}

void CEditorMon::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    // A show event can come more than once; starting a running timer again would restart its
    // interval.
    if (!timer_.isActive())
        timer_.start(static_cast<int>(CEditorMonModel::kTick.count()), this);
}

void CEditorMon::timerEvent(QTimerEvent* event) {
    // Timers started elsewhere on this object also arrive here and belong to the base class.
    if (event->timerId() != timer_.timerId()) {
        CDialog::timerEvent(event);
        return;
    }
    // accept() ends in the virtual done(), so the override below stops the timer on this path too.
    if (model_.OnTick())
        QDialog::accept();
}

void CEditorMon::done(int result) {
    timer_.stop();
    CDialog::done(result);
}

} // namespace orvix::dialogs
