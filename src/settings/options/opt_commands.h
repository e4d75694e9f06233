// The "Commands" page (dialog 177): which commands skip their settings dialog.
#pragma once

#include "settings/options/option_page_model.h"

namespace orvix::settings::options {

// The modified rules are overridden here, while HistoryBoxes keeps the base version, which returns
// an empty list, so code that asks the pages for their remembering combo boxes gets none from this
// one.
class COptCommands final : public COptionPageModel {
public:
    static constexpr int IDD = 177;
    static constexpr int IDC_SKIP_DIFF = 1073;
    static constexpr const char* kExplanation =
        "Select 'Skip dialogs' to avoid displaying settings dialogs for listed commands.\nTo "
        "force those dialogs press the Shift key when invoking command.";

    COptCommands();
    std::span<const ModifiedRule> ModifiedRules() const override;

    int skipDiff = -1;
};

} // namespace orvix::settings::options
