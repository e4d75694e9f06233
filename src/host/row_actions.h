// The actions that command-table rows name. They reach the process-wide objects of a
// connection (the executor, the workspace interface); without a connection they do
// nothing. IDE thread only.
#pragma once

namespace orvix {

class CCommands;
struct CommandRow;

// The Options sheet, with this connection's toolbar and the AIC Integration dialog.
void ShowOptionsAction(CCommands& commands, const CommandRow& row);
// The executor with the row's kind, the current file (nothing for Stop) and CVSShowTTY.
void RunKindAction(CCommands& commands, const CommandRow& row);
// The Check Out dialog and its run; the checked-out folder opens as the workspace once
// the run has ended well (see OpenCheckedOutFolder).
void CheckoutAction(CCommands& commands, const CommandRow& row);
// Annotate on the current file: into the pane, or beside the text where the IDE shows
// annotations; with the arguments "diff OLDER NEWER" the diff of two of its revisions.
void AnnotateAction(CCommands& commands, const CommandRow& row);
// The Wizard dialog.
void OpenWizardAction(CCommands& commands, const CommandRow& row);
// The graphical client: RunWinCvs (by the modifier keys), the sessions dialog, the
// sessions dump, and the client without a file.
void RunWinCvsAction(CCommands& commands, const CommandRow& row);
void WinCvsSessionsManagerAction(CCommands& commands, const CommandRow& row);
void WinCvsSessionsDumpAction(CCommands& commands, const CommandRow& row);
void RunWinCvsNoFileAction(CCommands& commands, const CommandRow& row);

} // namespace orvix
