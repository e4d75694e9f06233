/*
 * Shows the check-out dialog and, once it is accepted, starts the command its model describes in
 * the folder the model names.
 */
#include "commands/checkout_command.h"

#include "dialogs/models/checkout_model.h"
#include "platform/dialog_host.h"
#include "settings/settings.h"
#include "workingcopy/cvs_root.h"

namespace orvix {

std::string RunCheckout(CCmdExec& exec) {
    // A run going: only the busy message, no dialog.
    if (exec.CheckBusy(false))
        return {};
    dialogs::CCheckoutModel model;
    if (platform::ShowDialog(model) != platform::DialogResult::Ok)
        return {};
    // Other kinds of root pass an empty login root to the run.
    const std::string loginRoot =
        workingcopy::IsPserverRoot(model.m_cvsRoot) ? model.m_cvsRoot : std::string();
    if (!exec.RunInFolder(model.RunFolder(), model.Command(), loginRoot, settings::CVSShowTTY))
        return {};
    return model.ResultFolder();
}

} // namespace orvix
