// The view of the no-selection dialog (168) over its model (wizard/no_selection.h). "&No"
// is the default button; "&Yes" refuses an empty start folder with an error box.
#pragma once

#include "platform/ui/dialog.h"
#include "wizard/no_selection.h"

namespace orvix::wizard::ui {

class CCmdNoSelView : public platform::ui::CDialog {
public:
    CCmdNoSelView(CCmdNoSel& model, QWidget* parent = nullptr);

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void OnOK() override;

private:
    void OnBrowse();

    CCmdNoSel& model_;
};

} // namespace orvix::wizard::ui
