// Starting the graphical CVS client (WinCvsPath, "tkcvs -log" on Linux) on a file, or
// bringing forward the one already open for that file or its group, and the sessions dump.
// IDE thread only.
#pragma once

#include "wincvs/process_manager.h"

#include <functional>
#include <span>
#include <string>

namespace orvix {

// Saves all documents (the IDE's "FileSaveAll").
using SaveAllDocumentsFunction = std::function<void()>;

// Saves first when saveFirst and OrvixSaveB4RunWinCvs are set; purges ended sessions;
// reuses a live session of the file (OrvixReuseWinCvs) or of its group
// (OrvixReuseWinCvs4Groups); otherwise starts "WinCvsPath FILE" in WinCvsWorkingDir with
// the WinCvsRunStyle and records the session. A start that fails writes three lines to the
// pane. file may be empty (a start without a file), or a file text as a session holds it.
// False when the client could not be started. Without reuse a new client is always
// started (the sessions dialog's Open new).
bool RunWinCvs(CProcessManager& manager, const std::string& file, bool saveFirst,
               const SaveAllDocumentsFunction& saveAllDocuments, bool reuse = true);


// The file text a session of this file records: the file itself, in double quotes when it
// holds a blank (a quote inside doubled, so that the command line gives the name back
// unchanged). A text that already is such a quoted file stays as it is.
[[nodiscard]] std::string SessionFileText(const std::string& file);

// How a session's file text is shown: itself, or "[* Session with no file *]".
[[nodiscard]] std::string SessionDisplayText(const std::string& file);
inline constexpr const char* kSessionWithNoFile = "[* Session with no file *]";
inline constexpr const char* kNoActiveSessions = "No WinCvs Active Sessions.";

// Writes the live sessions to the pane, oldest first, under "WinCvs Active Sessions[N]:",
// or "No WinCvs Active Sessions.".
void DumpSessions(CProcessManager& manager);

} // namespace orvix
