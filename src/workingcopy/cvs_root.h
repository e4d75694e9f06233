// The repository a working-copy folder belongs to, as its CVS/Root names it, and what kind
// of root that is. Plain functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvix::workingcopy {

// The CVSROOT of the folder: the first line of folder/CVS/Root without its line end and
// surrounding blanks. None when the file is missing, not a plain file, larger than a root
// can be, or holds no root.
std::optional<std::string> ReadCvsRoot(const std::string& folder);

// True for a root reached through the password server (":pserver:" or ":pserver;OPTIONS:",
// the method name without regard to case): the only kind that "cvs login" and "cvs logout"
// act on.
bool IsPserverRoot(std::string_view root);

} // namespace orvix::workingcopy
