// The Wizard's dialogs as ShowDialog finds them: the Wizard (188), the command templates
// (167) and the no-selection dialog (168).
#include "platform/ui/dialog_views.h"
#include "wizard/ui/command_template_view.h"
#include "wizard/ui/no_selection_view.h"
#include "wizard/ui/wizard_view.h"

namespace orvix::wizard::ui {

namespace {
using platform::DialogModel;
using platform::ui::CDialog;

// The downcast is unchecked, so it holds because the registration below pairs this factory with
// CWizardModel::IDD. The view keeps a reference to the model, which must therefore outlive it.
std::unique_ptr<CDialog> MakeWizardView(DialogModel& model, QWidget* parent) {
    return std::make_unique<CWizardView>(static_cast<CWizardModel&>(model), parent);
}
std::unique_ptr<CDialog> MakeTemplateView(DialogModel& model, QWidget* parent) {
    return std::make_unique<CCommandTemplateView>(static_cast<CCommandTemplate&>(model), parent);
}
std::unique_ptr<CDialog> MakeNoSelectionView(DialogModel& model, QWidget* parent) {
    return std::make_unique<CCmdNoSelView>(static_cast<CCmdNoSel&>(model), parent);
}

// Id and factory belong together: a factory listed under another dialog's IDD would cast the model
// to the wrong class without an error. The objects are constructed during static initialization.
const platform::ui::DialogViewRegistration kWizardView{CWizardModel::IDD, &MakeWizardView};
const platform::ui::DialogViewRegistration kTemplateView{CCommandTemplate::IDD, &MakeTemplateView};
const platform::ui::DialogViewRegistration kNoSelectionView{CCmdNoSel::IDD, &MakeNoSelectionView};
} // namespace

} // namespace orvix::wizard::ui
