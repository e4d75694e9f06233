// The channel through which ssh's questions reach the user during one run. ssh runs the
// orvix-askpass helper (SSH_ASKPASS, with SSH_ASKPASS_REQUIRE=prefer so that ssh uses it
// even where it has a terminal, "force" where no display is named, since "prefer" then
// leaves the helper out); the helper connects to this run's socket and hands over
// ssh's prompt; the run asks the user and sends the answer back (askpass_wire.h).
//
// The socket lives in the user's runtime folder under a random name, mode 0600, only for
// the run: the destructor closes and removes it. A client must be of our own user (its
// peer credentials) and must know the run's random token, which only the run's children
// have in their environment. The answer is wiped once sent.
//
// One thread per channel serves one client at a time; Answer runs on it and may block as
// long as the user takes. The destructor stops the thread (waiting for an answer that is
// being asked). Create and destroy on one thread (the runner's worker).
#pragma once

#include "platform/posix/io.h"
#include "platform/unique_fd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvix {

class AskpassChannel {
public:
    // The answer to ssh's prompt; none for Cancel.
    using Answer = std::function<std::optional<std::string>(const std::string& prompt)>;

    // Opens the socket and starts serving; null with the reason when it cannot.
    static std::unique_ptr<AskpassChannel> Open(const std::string& helper, Answer answer,
                                                std::string& error);
    ~AskpassChannel();
    AskpassChannel(const AskpassChannel&) = delete;
    AskpassChannel& operator=(const AskpassChannel&) = delete;

    // "NAME=value" entries for the child: SSH_ASKPASS, SSH_ASKPASS_REQUIRE (prefer, or
    // force without a display), the socket's path and the token.
    std::vector<std::string> Environment() const;
    const std::string& SocketPath() const { return path_; }

private:
    AskpassChannel() = default;
    void Serve();
    void ServeClient(int fd);

    std::string helper_;
    std::string path_;
    std::string token_;
    Answer answer_;
    platform::UniqueFd listener_;
    platform::EventFd stop_;
    std::thread thread_;
};

// Removes the channel sockets that earlier processes of this user left in folder when they
// were killed: only names of our own pattern, only sockets owned by this user, only when the
// process named in the socket's name is gone (an older name without one: when it is more
// than a minute old) and nobody answers on the socket; folder must pass the runtime
// folder's check. Returns how many were removed. Open does it once per process.
int RemoveStaleAskpassSockets(const std::string& folder);
// The same in the user's runtime folder, once per process (the runner does it when it is
// made, the first channel at the latest).
void RemoveStaleAskpassSocketsOnce();

// True when the user set SSH_ASKPASS in the environment our children get: the runs then
// leave ssh's questions to the user's own program.
bool UserChoseAskpass();

// The environment our children get, with the channel's entries in place of any earlier
// SSH_ASKPASS_REQUIRE and channel entries.
std::vector<std::string> EnvironmentWith(const AskpassChannel& channel);

} // namespace orvix
