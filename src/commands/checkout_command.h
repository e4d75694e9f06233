// The Check Out command: the Check Out dialog, then "cvs checkout" in the destination's
// parent folder with its output in the pane; a pserver root that asks for a login is
// offered one. UI thread.
#pragma once

#include "commands/cmd_exec.h"

#include <string>

namespace orvix {

// The folder the module lands in when the run started; empty when the dialog was cancelled
// or nothing could start (a run already going: the busy message is on the status bar).
std::string RunCheckout(CCmdExec& exec);

} // namespace orvix
