#include "integration/wwhiz/wwhiz_info.h"

#include "integration/wwhiz/wwhiz_loader.h"
#include "platform/prompts/prompts.h"

namespace orvix {

void ShowWWhizInterfaceInfo() {
    WWhizInfoModel model(WWhizInterfaceLoadReport());
    if (platform::DialogHostRunning()) {
        (void)platform::ShowDialog(model);
        return;
    }
    // A host without a user interface (orvix on a terminal) gets the same texts as a
    // message box.
    std::string text = std::string(kWWhizInfoNotFound) + "\n\n" + kWWhizInfoHeading + "\n" +
                       kWWhizInfoExplanation + "\n\n" + kWWhizInfoFree;
    if (!model.LoadReport().empty())
        text += "\n\n" + model.LoadReport();
    platform::MessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Information,
                         kWWhizInfoCaption);
}

} // namespace orvix
