// The folder of this user's run-time files (sockets): $XDG_RUNTIME_DIR when that names an
// absolute folder, else /tmp/orvix-<uid>. A socket is only safe in a folder of this user
// that nobody else can write to; PrepareRuntimeFolder makes the private folder (0700) when
// needed and checks that.
#pragma once

#include <string>

namespace orvix::platform {

std::string UserRuntimeFolder();
// The folder /tmp/orvix-<uid> used when there is no runtime folder.
std::string PrivateRuntimeFolder();
// Creates folder (mode 0700) when it is the private one; checks that it is a folder of
// this user that nobody else can write to. False with a message otherwise.
bool PrepareRuntimeFolder(const std::string& folder, std::string& error);
// The check alone.
bool CheckRuntimeFolder(const std::string& folder, std::string& error);

} // namespace orvix::platform
