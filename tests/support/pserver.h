// A real `cvs pserver` for the login tests: tools/pserver_listener on a free loopback port,
// for as long as the object lives, and the password entries of its CVSROOT/passwd.
#pragma once

#include "platform/spawn.h"
#include "platform/unique_fd.h"

#include <string>

namespace orvix::test {

class Pserver {
public:
    // root: the repository (its CVSROOT folder gets the passwd file).
    explicit Pserver(const std::string& root);
    ~Pserver();
    Pserver(const Pserver&) = delete;
    Pserver& operator=(const Pserver&) = delete;

    // Empty when the listener did not start.
    const std::string& port() const { return port_; }
    // ":pserver:USER@127.0.0.1:PORT/ROOT".
    std::string Root(const std::string& user) const;
    // A pserver user with the password (crypt(3)), mapped to the unprivileged system user.
    void AddUser(const std::string& user, const std::string& password);
    // A pserver user whose runs work on the repository, not only log in: mapped to the
    // user the test runs as, or, for root (whom cvs refuses), to "nobody", the repository
    // and the folders above it then opened to everybody.
    void AddWorkingUser(const std::string& user, const std::string& password);

private:
    void AddUserAs(const std::string& user, const std::string& password,
                   const std::string& systemUser);

    std::string root_;
    platform::UniqueFd stdinWrite_, stdoutRead_;
    platform::ProcessHandle listener_;
    std::string port_;
};

} // namespace orvix::test
