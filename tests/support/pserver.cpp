/*
 * Runs the listener as a child tied to the object by two pipes: its first output line is the port
 * that Root puts into the address, and closing its input ends it. AddUser appends accounts to the
 * repository's password file.
 */
#include "support/pserver.h"

#include "support/test_support.h"

#include <crypt.h>
#include <unistd.h>

namespace orvix::test {

Pserver::Pserver(const std::string& root) : root_(root) {
    platform::UniqueFd inRead, outWrite;
    if (!platform::MakePipe(inRead, stdinWrite_) || !platform::MakePipe(stdoutRead_, outWrite))
        return;
    platform::SpawnRequest request;
    request.argv = {ORVIX_PSERVER_LISTENER, root};
    request.stdinFd = inRead.get();
    request.stdoutFd = outWrite.get();
    if (platform::Spawn(request, listener_) != 0)
        return;
    // With the parent's copy closed, the loop below gets end of file, not an endless wait, if the
    // listener dies before printing its line.
    outWrite.reset();
    std::string line;
    char c;
    while (::read(stdoutRead_.get(), &c, 1) == 1 && c != '\n')
        line += c;
    port_ = line;
}

Pserver::~Pserver() {
    stdinWrite_.reset(); // the listener ends when its input closes
    listener_.WaitFor(5000);
}

std::string Pserver::Root(const std::string& user) const {
    return ":pserver:" + user + "@127.0.0.1:" + port_ + root_;
}

void Pserver::AddUser(const std::string& user, const std::string& password) {
    crypt_data data{};
    // "$1$" selects the MD5 scheme; a null result is stored as "*", which matches no password.
    const char* hash = crypt_r(password.c_str(), "$1$orvixslt$", &data);
    const std::string file = root_ + "/CVSROOT/passwd";
    const std::string before = FileExists(file) ? ReadFile(file) : std::string();
    WriteFile(file, before + user + ":" + (hash ? hash : "*") + ":nobody\n");
}

} // namespace orvix::test
