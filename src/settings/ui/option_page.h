// The Qt view of an option page: a property page over a page model (the binding core and
// the page's rules). OK and Apply run the model's Apply (controls into fields with the
// range checks, fields into settings), Cancel its Cancel; the remembering boxes forget the
// entry they added once an Apply took it. The page marks itself modified as its model's
// rules say. A page moves its controls and fields in DoDataExchange. UI thread only; the
// model outlives the view.
#pragma once

#include "platform/ui/data_exchange.h"
#include "platform/ui/property_sheet.h"
#include "settings/options/option_page_model.h"

namespace orvix::settings::ui {

class COptionPage : public platform::ui::CPropertyPage, public options::IPageControls {
public:
    explicit COptionPage(options::COptionPageModel& model);
    ~COptionPage() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    void OnCancel() override;

    bool ControlsToFields() override;
    void FieldsToControls() override;

protected:
    virtual void DoDataExchange(platform::ui::CDataExchange& dx) = 0;
    // The enabling rules, after the controls were filled and after a change that affects them.
    virtual void UpdateControls() {}

    // The text and the list of each of the model's remembering boxes.
    void ExchangeHistory(platform::ui::CDataExchange& dx);
    // A change of a control: marks the page modified when the model's rules say so.
    void Changed(int controlId, options::ControlChange change);
    // True while the controls are being filled from the fields.
    [[nodiscard]] bool Filling() const { return filling_; }

    options::COptionPageModel& model_;

private:
    void ConnectModifiedRules();

    bool filling_ = false;
};

} // namespace orvix::settings::ui
