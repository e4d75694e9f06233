// An option page on Qt: a property page whose fields are bound to settings by the binding
// core. OK and Apply run the core's Apply (controls into fields with validation, fields
// into settings); Cancel runs its Cancel. A page fills its controls and reads them in
// DoDataExchange, as a dialog does.
#pragma once

#include "platform/ui/data_exchange.h"
#include "platform/ui/property_sheet.h"
#include "settings/auto_prop_page.h"

namespace orvix::settings::ui {

class COptionPage : public platform::ui::CPropertyPage, public settings::CAutoPropPage {
public:
    COptionPage(int resourceId, const QString& title);

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    void OnCancel() override;

protected:
    virtual void DoDataExchange(platform::ui::CDataExchange& dx) = 0;
    // After Apply took the settings over (the remembering boxes forget their pending entry).
    virtual void OnApplied() {}

    bool ControlsToFields() override;
    void FieldsToControls() override;
    bool FrameworkApply() override;
};

} // namespace orvix::settings::ui
