/*
 * Runs the program picker on a copy of the start name and hands back only a path that
 * RefuseNonProgram did not object to.
 */
#include "settings/ui/options/program_picker.h"

#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "settings/options/program_path.h"

namespace orvix::settings::ui {

bool ChooseProgram(QWidget* parent, const std::string& startName, std::string& chosen) {
    std::string path = startName;
    if (!platform::ui::BrowseForProgram(parent, path))
        return false;
    // A refusal shows its reason and ends the pick; chosen keeps the caller's value, just as on
    // cancel.
    if (auto refusal = options::RefuseNonProgram(path)) {
        platform::MessageBoxRequest request;
        request.text = *refusal;
        request.icon = platform::MessageIcon::Error;
        platform::ui::ShowMessageBox(request, parent);
        return false;
    }
    chosen = path;
    return true;
}

} // namespace orvix::settings::ui
