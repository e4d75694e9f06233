// What the diff builder (CCmdBatch::Diff) keeps between diffs and how it reaches the user:
// the remembered choices of the last confirmed Diff dialog, in memory for the life of the
// module, and the two questions it asks the UI: show the dialog, and is Shift held.
// IDE thread only.
#pragma once

#include "dialogs/models/diff_model.h"

#include <functional>

namespace orvix {

// The choices the next Diff dialog opens with.
dialogs::RememberedDiff& RememberedDiffState();

struct DiffUi {
    // Shows the dialog modally; true when it ended with OK (its view has then run Ok).
    std::function<bool(dialogs::DiffModel&)> showDialog;
    // Whether Shift is held at this moment.
    std::function<bool()> shiftHeld;
};
// Replaces the UI for tests; a member left empty goes back to the add-in's own.
void SetDiffUi(DiffUi ui);

// The add-in's own: the dialog through the UI seam, the keys asked of the host.
bool ShowDiffDialog(dialogs::DiffModel& dialog);
bool DiffShiftHeld();

} // namespace orvix
