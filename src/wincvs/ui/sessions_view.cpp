// Registers the sessions dialog's view for ShowDialog.
#include "platform/ui/dialog_views.h"
#include "wincvs/ui/sessions_dialog.h"

namespace orvix::wincvs_ui {
namespace {

// The downcast is unchecked: it holds only for a CWinCvsSessionsModel, whose ResourceId is the id
// registered below.
std::unique_ptr<platform::ui::CDialog> MakeSessionsView(platform::DialogModel& model,
                                                        QWidget* parent) {
    return std::make_unique<CWinCvsSessions>(static_cast<CWinCvsSessionsModel&>(model), parent);
}
// A namespace-scope object, so its constructor runs during static initialisation without a call
// from elsewhere.
const platform::ui::DialogViewRegistration kSessionsView{CWinCvsSessionsModel::IDD,
                                                         &MakeSessionsView};

} // namespace
} // namespace orvix::wincvs_ui
