/*
 * Runs several pages as one dialog. A change of tab reaches Activate, which asks the old page for
 * leave and then runs the new page's hooks; Apply commits the pages shown so far, and OK closes
 * the sheet only after that succeeds. current_ is the page that Activate accepted and can briefly
 * differ from the tab widget's own index. switching_ mutes the tab signal while the sheet itself
 * moves tabs.
 */
#include "platform/ui/property_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvix::platform::ui {

CPropertyPage::CPropertyPage(int resourceId, const QString& title) : title_(title) {
    SetControlId(this, resourceId);
}

void CPropertyPage::SetModified(bool modified) {
    if (modified && sheet_)
        sheet_->PageModified();
}

CPropertySheet::CPropertySheet(const QString& caption, bool withApply, QWidget* parent)
    : CDialog(0, parent), tabs_(new QTabWidget(this)) {
    setObjectName(caption);
    setWindowTitle(caption);
    SetControlId(tabs_, 12320); // the tab control of a property sheet
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(IDOK, QStringLiteral("OK"), true));
    buttons->addWidget(MakeButton(IDCANCEL, QStringLiteral("Cancel")));
    if (withApply) {
        apply_ = MakeButton(ID_APPLY_NOW, QStringLiteral("&Apply"));
        apply_->setEnabled(false);
        connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
        buttons->addWidget(apply_);
    }
    layout->addLayout(buttons);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { Activate(index); });
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    page->sheet_ = this;
    pages_.push_back(page);
    // The tab widget sends currentChanged for its first page; that page is then not yet
    // meant to be shown: OnInitDialog decides which page opens.
    switching_ = true;
    tabs_->addTab(page, page->Title());
    switching_ = false;
}

void CPropertySheet::SetActivePage(int index) {
    if (index >= 0 && index < static_cast<int>(pages_.size()))
        tabs_->setCurrentIndex(index);
}

int CPropertySheet::ActiveIndex() const {
    return current_;
}

void CPropertySheet::OnInitDialog() {
    // SetActivePage may already have activated a page through the tab signal before the dialog
    // opens; Activate then finds index equal to current_ and does nothing. Otherwise the first
    // page is activated here.
    const int wanted = tabs_->currentIndex();
    Activate(wanted < 0 ? 0 : wanted);
}

void CPropertySheet::Activate(int index) {
    if (switching_ || index < 0 || index >= static_cast<int>(pages_.size()) || index == current_)
        return;
    // The widget has already moved to the new tab when its signal arrives, so a refusal has to
    // turn it back to current_.
    if (current_ >= 0 && !pages_[static_cast<std::size_t>(current_)]->OnKillActive()) {
        switching_ = true;
        tabs_->setCurrentIndex(current_);
        switching_ = false;
        return;
    }
    current_ = index;
    CPropertyPage* page = pages_[static_cast<std::size_t>(index)];
    if (!page->shown_) {
        page->shown_ = true;
        page->OnInitDialog();
    }
    page->OnSetActive();
    // A tab click has already moved the widget, but a call from Apply has not, so the tab is
    // brought into line here.
    if (tabs_->currentIndex() != index) {
        switching_ = true;
        tabs_->setCurrentIndex(index);
        switching_ = false;
    }
}

void CPropertySheet::PageModified() {
    if (apply_)
        apply_->setEnabled(true);
}

bool CPropertySheet::Apply() {
    if (current_ >= 0 && !pages_[static_cast<std::size_t>(current_)]->OnKillActive())
        return false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        CPropertyPage* page = pages_[i];
        if (!page->shown_)
            continue;
        if (!page->OnApply()) {
            // Pages before this one have already stored their values and are not rolled back.
            // Apply stays enabled, since the code that disables it is not reached.
            Activate(static_cast<int>(i));
            return false;
        }
    }
    if (apply_)
        apply_->setEnabled(false);
    OnApplied();
    return true;
}

void CPropertySheet::OnOK() {
    if (Apply())
        QDialog::accept();
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* page : pages_)
        if (page->shown_)
            page->OnCancel();
    QDialog::reject();
}

} // namespace orvix::platform::ui
