// Reading a log message from a file (a CVS/Template, the external editor's file): the file's
// lines, the first as it is and every further one after a CR LF, so that the text replaces
// the message. Any thread.
#pragma once

#include <string>

namespace orvix::dialogs {

// False when the file cannot be opened or read; message is then left alone.
[[nodiscard]] bool ReadMessageFile(const std::string& path, std::string& message);

// The message's lines with LF line ends, for an editor widget, and back with CR LF.
[[nodiscard]] std::string MessageToDisplay(const std::string& message);
[[nodiscard]] std::string MessageFromDisplay(const std::string& text);

} // namespace orvix::dialogs
