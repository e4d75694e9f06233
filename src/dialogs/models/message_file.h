// Reading a log message from a file (a CVS/Template, the external editor's file): the file's
// lines, the first as it is and every further one after a CR LF, so that the text replaces
// the message. Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace orvix::dialogs {

// The largest file read: far above any log message (cvs takes at most 128 KiB as one
// argument), so that only a runaway file is refused.
inline constexpr std::size_t kMaxMessageFileBytes = 4 * 1024 * 1024;

// False when the file cannot be opened or read, is no plain file or is larger than
// kMaxMessageFileBytes; message is then left alone, and why (when given) says which.
[[nodiscard]] bool ReadMessageFile(const std::string& path, std::string& message,
                                   std::string* why = nullptr);

// The message's lines with LF line ends, for an editor widget, and back with CR LF.
[[nodiscard]] std::string MessageToDisplay(const std::string& message);
[[nodiscard]] std::string MessageFromDisplay(const std::string& text);

} // namespace orvix::dialogs
