// The Wizard's toolbar (resource 396): nineteen command buttons in five groups, each with
// its command id, the command kind it runs, its tool tip and the rule that enables it for
// the current selection. Plain data; any thread.
#pragma once

#include "base/command_kind.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::wizard {

inline constexpr int kWizardToolbarId = 396;

// Which selections enable a button.
enum class ButtonRule {
    UnderCvs,      // a selection without unknown files
    AddCandidates, // a selection of unknown or removed files only
    Removable,     // a selection without unknown or removed files
};

struct WizardButton {
    int commandId;
    CommandKind kind;
    std::string_view text; // "cvs commit\nCommit": the CVS command, then the tool tip
    ButtonRule rule;
    int group;    // 0 ... 4; a gap separates the groups
    int bitmapId; // its 16x16 image
};

// The nineteen buttons in toolbar order.
std::span<const WizardButton> WizardButtons();
// Null for an id that is no toolbar button.
const WizardButton* FindWizardButton(int commandId);

// The tool tip: the text after the first line break, at most 79 characters.
std::string ButtonToolTip(const WizardButton& button);

// Whether the button is enabled for the status flags of the selected rows.
bool IsButtonEnabled(const WizardButton& button, const std::vector<unsigned>& selectedFlags);

} // namespace orvix::wizard
