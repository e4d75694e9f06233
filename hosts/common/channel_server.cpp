/*
 * Listens on a Unix socket and answers requests line by line, one client at a time, on a single
 * worker thread. Start does each step that can fail on the caller's thread and creates the worker
 * last, so the worker finds its descriptors and handler in place. Stop writes to a wake pipe,
 * joins the worker, and only then removes the socket file and closes the descriptors.
 */
#include "hosts/common/channel_server.h"

#include "platform/posix/io.h"
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvix::hosting {

namespace {
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with the 108 bytes Linux gives sun_path, 107 characters
    // pass and 108 are refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when a host answers on the socket.
bool SomebodyListens(const sockaddr_un& address) {
    // A socket file outlives its process, so its presence proves nothing; connecting succeeds only
    // while some process listens on it.
    platform::UniqueFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return probe &&
           connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

ChannelServer::~ChannelServer() {
    Stop();
}

bool ChannelServer::Start(const std::string& socketPath, Handler handler, std::string& error) {
    if (running()) {
        error = "The host channel is open already.";
        return false;
    }
    if (!ide::PrepareHostChannelFolder(socketPath, error))
        return false;
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) {
        error = "The socket path " + socketPath + " is too long.";
        return false;
    }
    platform::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        error = platform::FormatSystemError(errno, "socket");
        return false;
    }
    // EADDRINUSE says only that the path is taken; the checks below tell a live host, a dead
    // host's socket and anything else apart.
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE) {
            error = platform::FormatSystemError(errno, socketPath.c_str());
            return false;
        }
        if (SomebodyListens(address)) {
            error = "Another host listens on " + socketPath + ".";
            return false;
        }
        // Only a socket left by a dead host is ours to replace; anything else there (a file
        // of the user's, a folder) stays as it is.
        struct stat st {};
        // lstat does not follow links, so a symbolic link counts as no socket even when it points
        // to one.
        if (lstat(socketPath.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
            error = "The socket path " + socketPath +
                    " holds something that is not a socket; it was left as it is.";
            return false;
        }
        unlink(socketPath.c_str());
        if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            error = platform::FormatSystemError(errno, socketPath.c_str());
            return false;
        }
    }
    // The file on disk is ours from here on, so each failure below removes it again.
    if (listen(fd.get(), 4) != 0) {
        error = platform::FormatSystemError(errno, socketPath.c_str());
        unlink(socketPath.c_str());
        return false;
    }
    if (!platform::MakePipe(wakeRead_, wakeWrite_)) {
        error = platform::FormatSystemError(errno, "pipe");
        unlink(socketPath.c_str());
        return false;
    }
    // The identity is read from the path, since fstat on the descriptor would describe the socket
    // object and not the file.
    struct stat bound {};
    if (lstat(socketPath.c_str(), &bound) == 0) {
        boundDevice_ = bound.st_dev;
        boundInode_ = bound.st_ino;
    }
    path_ = socketPath;
    handler_ = std::move(handler);
    listener_ = std::move(fd);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void ChannelServer::Stop() {
    if (!thread_.joinable())
        return;
    char byte = 1;
    // Serve does not read this byte, so the pipe stays readable and a wake-up sent while a client
    // is being served is not lost.
    ssize_t ignored = write(wakeWrite_.get(), &byte, 1);
    (void)ignored;
    // The worker uses the descriptors and the handler until it ends. Stop must therefore not be
    // called from inside a handler, where it would join its own thread.
    thread_.join();
    // Our socket only: another host may have replaced it since.
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == boundDevice_ &&
        st.st_ino == boundInode_)
        unlink(path_.c_str());
    listener_.reset();
    wakeRead_.reset();
    wakeWrite_.reset();
}

void ChannelServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
        const int r = platform::PollWithDeadline(fds, std::nullopt);
        if (r < 0 || (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        platform::UniqueFd client(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client)
            continue;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != getuid())
            continue; // only our own user may change this host
        ServeClient(client.get());
    }
}

void ChannelServer::ServeClient(int fd) {
    std::string buffer, line;
    while (ide::ReadChannelLine(fd, wakeRead_.get(), buffer, line)) {
        ide::HostRequest request = ide::ParseHostRequest(line);
        // An unknown request gets an error line but keeps the connection open for the next one.
        if (!ide::SendChannelLine(fd, request.kind == ide::HostRequest::Unknown
                                          ? "error unknown request"
                                          : handler_(request)))
            return;
    }
}

} // namespace orvix::hosting
