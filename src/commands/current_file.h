// The file that is current in the IDE, as the workspace-indexing module reports it: the
// argument of every file command. The connect object's GetCurrentFile calls this.
#pragma once

#include <string>

namespace orvix::wwhiz {
class WWhizInterface;
} // namespace orvix::wwhiz

namespace orvix {

// The full path of the file active in the editor; empty without the module's interface
// object or without an active file.
std::string GetCurrentFile(wwhiz::WWhizInterface* workspace);

} // namespace orvix
