// The commands of the graphical CVS client: the RunWinCvs row, whose modifier keys pick
// between starting the client and the sessions functions, the three rows that reach those
// functions directly, and the Wizard's "Open With WinCvs..." on a list of files. IDE
// thread only.
#pragma once

#include "commands/cmd_exec.h"
#include "platform/key_modifiers.h"

#include <span>
#include <string>
#include <string_view>

namespace orvix {

// The RunWinCvs row: no key, the client on the current file; Shift, the client without a
// file; Ctrl, the sessions dialog; Ctrl+Shift, the sessions dump. Saving first is allowed.
void RunWinCvsCommand(CCmdExec& exec, const std::string& currentFile, platform::KeyModifiers keys);

// The sessions dialog (187); when no session is alive, only the message box
// "No WinCvs Active Sessions.".
void ShowWinCvsSessions(CCmdExec& exec);
// The sessions in the pane.
void DumpWinCvsSessions(CCmdExec& exec);

// The Wizard's "Open With WinCvs...": the client for each file in order (reusing what is
// open), allowing the save-first step for the first file only.
void OpenWithWinCvs(CCmdExec& exec, std::span<const std::string> files);

// The rows whose action is one of the functions above (the command table names them).
enum class WinCvsRow { RunWinCvs, SessionsManager, SessionsDump, RunWinCvsNoFile };
// A row's action on the executor, with the current file and the modifier keys held.
void RunWinCvsRow(CCmdExec& exec, WinCvsRow row, const std::string& currentFile);

} // namespace orvix
