/*
 * Runs a listener process for one repository and adds users to its passwd file. The constructor
 * connects two pipes to the child: its output brings the port as one line, and its input stays
 * open for as long as it should run. Root builds connection strings from that port, so port() must
 * not be empty when it is used. AddUser and AddWorkingUser both end in AddUserAs and differ in the
 * system user they map to.
 */
#include "support/pserver.h"

#include "support/test_support.h"

#include <crypt.h>
#include <filesystem>
#include <pwd.h>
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
    // While this process held a write end, the loop below would never see end of file if the
    // listener died before printing its port.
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
    AddUserAs(user, password, "nobody");
}

void Pserver::AddWorkingUser(const std::string& user, const std::string& password) {
    if (::geteuid() != 0) {
        const passwd* self = ::getpwuid(::geteuid());
        AddUserAs(user, password, self ? self->pw_name : "nobody");
        return;
    }
    AddUserAs(user, password, "nobody");
    namespace fs = std::filesystem;
    std::error_code ec;
    // Reaching the repository takes search permission on every folder above it: for /tmp/x/repo
    // the loop adds it to /tmp/x and /tmp and stops before the root.
    for (fs::path up = fs::path(root_).parent_path(); !up.empty() && up != up.root_path();
         up = up.parent_path())
        fs::permissions(up, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add,
                        ec);
    const auto all = fs::perms::all;
    fs::permissions(root_, all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec))
        fs::permissions(entry.path(),
                        entry.is_directory() ? all
                                             : fs::perms::owner_read | fs::perms::group_read |
                                                   fs::perms::others_read | fs::perms::owner_write |
                                                   fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::add, ec);
}

void Pserver::AddUserAs(const std::string& user, const std::string& password,
                        const std::string& systemUser) {
    crypt_data data{};
    const char* hash = crypt_r(password.c_str(), "$1$orvixslt$", &data);
    const std::string file = root_ + "/CVSROOT/passwd";
    const std::string before = FileExists(file) ? ReadFile(file) : std::string();
    // A failed hash is stored as "*", which no password matches.
    WriteFile(file, before + user + ":" + (hash ? hash : "*") + ":" + systemUser + "\n");
}

} // namespace orvix::test
