// Putting a dialog's text at the top of its remembered list when the dialog closes with OK,
// as a remembering combo box saves itself (settings/mru). Any thread.
#pragma once

#include <string>

namespace orvix::dialogs {

// The list text with text as its newest entry (an equal entry, compared without regard to
// case, moves up instead); an empty text changes nothing.
[[nodiscard]] std::string PutOnTop(const std::string& listText, const std::string& text);

} // namespace orvix::dialogs
