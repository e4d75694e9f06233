#include "wizard/ui/progress_dlg.h"

#include "wizard/wizard_texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvix::wizard::ui {

namespace {
// How often a load lets the event loop run: well inside the 100 ms a user notices.
constexpr qint64 kPumpIntervalMs = 15;
} // namespace

using platform::ui::SetControlId;

CProgressDlg::CProgressDlg(QWidget* owner) : CDialog(IDD, owner) {
    setWindowTitle(QStringLiteral("Progress"));
    // Shown without a modal loop of its own, yet blocking input to its owner.
    setWindowModality(Qt::WindowModal);
    text_ = new QLabel(this);
    SetControlId(text_, IDC_TEXT);
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    bar_ = new QProgressBar(this);
    SetControlId(bar_, IDC_BAR);
    bar_->setTextVisible(false);
    percent_ = new QLabel(QStringLiteral(" 0 %"), this);
    SetControlId(percent_, IDC_PERCENT);
    percent_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 8);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, platform::ui::IDCANCEL);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });

    auto* row = new QHBoxLayout;
    row->addWidget(bar_, 1);
    row->addWidget(percent_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CProgressDlg::OnCancel() {
    // Escape or the close box: the same as the button; the loader closes the dialog.
    cancelled_ = true;
}

void CProgressDlg::Open(std::string_view caption, int upper) {
    setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    upper_ = std::max(upper, 1);
    position_ = 0;
    cancelled_ = false;
    longestGap_ = 0;
    bar_->setRange(0, upper_);
    bar_->setValue(0);
    percent_->setText(QStringLiteral(" 0 %"));
    text_->clear();
    show();
    sincePump_.start();
    Pump(true);
}

void CProgressDlg::ShowPreview(const std::string& text, int position, int upper) {
    upper_ = upper;
    bar_->setRange(0, upper);
    bar_->setValue(position);
    text_->setText(QString::fromStdString(text));
    percent_->setText(QString::fromStdString(ProgressPercentText(position, 0, upper)));
}

void CProgressDlg::Pump(bool force) {
    const qint64 gap = sincePump_.elapsed();
    if (!force && gap < kPumpIntervalMs)
        return;
    longestGap_ = std::max(longestGap_, gap);
    QApplication::processEvents();
    sincePump_.restart();
}

bool CProgressDlg::Step(const std::string& text) {
    if (position_ < upper_)
        ++position_;
    const bool due = sincePump_.elapsed() >= kPumpIntervalMs;
    // The texts change only when they can be seen: setting them costs more than a step.
    if (due || position_ == upper_) {
        bar_->setValue(position_);
        text_->setText(QString::fromStdString(text));
        percent_->setText(QString::fromStdString(ProgressPercentText(position_, 0, upper_)));
    }
    Pump(false);
    return !TakeCancel();
}

bool CProgressDlg::TakeCancel() {
    return std::exchange(cancelled_, false);
}

void CProgressDlg::Close() {
    longestGap_ = std::max(longestGap_, sincePump_.elapsed());
    hide();
}

} // namespace orvix::wizard::ui
