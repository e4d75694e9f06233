// What a client command line says about the repository it talks to: the CVSROOT of a run
// (its -d option, else the folder's CVS/Root, else $CVSROOT of the children's environment),
// shown by the password prompt, and the subcommand. Plain functions; any thread.
#pragma once

#include <string>
#include <vector>

namespace orvix {

// The root the client will use, with any password in it removed; empty when none is found.
std::string RunCvsroot(const std::vector<std::string>& argv, const std::string& directory);

// root without the password of a ":method:user:password@host:/path" form.
std::string WithoutPassword(const std::string& root);

// Whether the client reaches the root through ssh (CVS_RSH): an ":ext:" root, or a root
// that names a host without a method ("user@host:/path"). True also when no root is known,
// so that a run whose repository cannot be told still gets ssh's questions.
bool RootUsesSsh(const std::string& root);

// The first word after the program and its global options ("login" for "cvs -d R login");
// empty when there is none.
std::string CvsSubcommand(const std::vector<std::string>& argv);

} // namespace orvix
