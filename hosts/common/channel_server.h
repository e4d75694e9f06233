// The host's end of the host channel (platform/ide/host_channel.h): a thread that listens
// on the user's socket and answers requests through a handler. The thread is owned by the
// server and joined by Stop or the destructor.
#pragma once

#include "platform/ide/host_channel.h"
#include "platform/unique_fd.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>

namespace orvix::hosting {

class ChannelServer {
public:
    // Answers one request: "ok", "missing" or "error TEXT". Called on the server's thread.
    using Handler = std::function<std::string(const ide::HostRequest&)>;

    ChannelServer() = default;
    ~ChannelServer();
    ChannelServer(const ChannelServer&) = delete;
    ChannelServer& operator=(const ChannelServer&) = delete;

    // Listens on the socket path. A stale socket left by a dead host is replaced; a live
    // one belongs to another host, and anything but a socket (a file, a folder) is left
    // alone: Start then fails with a message. Stop removes the socket it made, nothing else.
    [[nodiscard]] bool Start(const std::string& socketPath, Handler handler, std::string& error);
    void Stop();
    bool running() const { return thread_.joinable(); }

private:
    void Serve();
    void ServeClient(int fd);

    std::string path_;
    dev_t boundDevice_ = 0; // the socket Start made, so that Stop removes only that one
    ino_t boundInode_ = 0;
    Handler handler_;
    platform::UniqueFd listener_;
    platform::UniqueFd wakeRead_, wakeWrite_;
    std::thread thread_;
};

} // namespace orvix::hosting
