#include "settings/ui/option_page.h"

namespace orvix::settings::ui {

COptionPage::COptionPage(int resourceId, const QString& title) : CPropertyPage(resourceId, title) {}

void COptionPage::OnInitDialog() {
    FieldsToControls();
}

bool COptionPage::OnKillActive() {
    // Leaving the page checks its values, as the sheet does before it applies.
    return ControlsToFields();
}

bool COptionPage::OnApply() {
    return Apply();
}

void COptionPage::OnCancel() {
    Cancel();
}

bool COptionPage::ControlsToFields() {
    platform::ui::CDataExchange dx{*this, true};
    DoDataExchange(dx);
    return !dx.failed;
}

void COptionPage::FieldsToControls() {
    platform::ui::CDataExchange dx{*this, false};
    DoDataExchange(dx);
}

bool COptionPage::FrameworkApply() {
    OnApplied();
    return true;
}

} // namespace orvix::settings::ui
