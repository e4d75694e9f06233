/*
 * Picks a private folder for the host's socket, carries requests to the host over it and holds the
 * line reading and writing under that exchange. Both the path search and the explanation of its
 * failure walk the same candidate list, so they agree on what was tried. A client run checks the
 * folder, connects, checks the peer's user and only then sends, taking one answer per request
 * before the next goes out. Bytes received past a line's end stay in the caller's buffer, which
 * must therefore live as long as the connection.
 */
#include "platform/ide/host_channel.h"

#include "platform/posix/io.h"
#include "platform/runtime_folder.h"
#include "platform/system_error.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace orvix::ide {

namespace {
// A socket directly under the root, "/ide.sock", leaves an empty prefix, which stands for "/".
std::string FolderOf(const std::string& socketPath) {
    std::string folder = socketPath.substr(0, socketPath.rfind('/'));
    return folder.empty() ? std::string("/") : folder;
}

bool CheckFolder(const std::string& folder, std::string& error) {
    return platform::CheckRuntimeFolder(folder, error);
}

// Makes the folder and the missing ones above it, each mode 0700.
void MakeFolders(const std::string& folder) {
    // The search starts at 1 to skip the root's slash: "/home/u/.cache" makes "/home", then
    // "/home/u", and the call after the loop makes the last. Results are ignored because an
    // existing folder is no error here; CheckFolder decides afterwards.
    for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        (void)mkdir(folder.substr(0, at).c_str(), 0700);
    (void)mkdir(folder.c_str(), 0700);
}

struct Candidate {
    std::string socket;
    bool ours; // a folder this code makes, rather than one the session provides
};

// In order of preference: the session's runtime folder, /tmp/orvix-<uid>, and the user's
// cache folder, for when another user holds the name in /tmp.
std::vector<Candidate> Candidates() {
    std::vector<Candidate> candidates;
    // A relative value is ignored, since the socket would then depend on the current directory of
    // each process.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        candidates.push_back({std::string(runtime) + "/orvix-ide.sock", false});
    candidates.push_back({"/tmp/orvix-" + std::to_string(getuid()) + "/ide.sock", true});
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    // Stays empty when neither variable holds an absolute path; the list then ends with the /tmp
    // entry.
    if (!cache.empty())
        candidates.push_back({cache + "/orvix/ide.sock", true});
    return candidates;
}
} // namespace

std::string HostChannelPath() {
    std::string ignored;
    for (const Candidate& c : Candidates()) {
        // Equality is refused too, because sun_path must also hold the terminating NUL.
        if (c.socket.size() >= sizeof(sockaddr_un::sun_path))
            continue;
        // Must come before the check, which would otherwise refuse a folder that is merely missing
        // on first use.
        if (c.ours)
            MakeFolders(FolderOf(c.socket));
        if (CheckFolder(FolderOf(c.socket), ignored))
            return c.socket;
    }
    return {};
}

// Makes no folders itself, so it is meant to follow HostChannelPath. One candidate that passes
// makes the result empty, discarding the reasons gathered before it.
std::string HostChannelFolderProblem() {
    std::string problems;
    for (const Candidate& c : Candidates()) {
        std::string error;
        if (c.socket.size() >= sizeof(sockaddr_un::sun_path))
            error = c.socket + " is too long for a socket name.";
        else if (CheckFolder(FolderOf(c.socket), error))
            return {};
        problems += (problems.empty() ? "" : " ") + error;
    }
    return problems;
}

bool PrepareHostChannelFolder(const std::string& socketPath, std::string& error) {
    if (socketPath.empty()) {
        error = "No private folder for the host channel: " + HostChannelFolderProblem();
        return false;
    }
    return CheckFolder(FolderOf(socketPath), error);
}

HostRequest ParseHostRequest(const std::string& line) {
    HostRequest request;
    // Needs the verb, one space and at least one more character: "open-file /a" gives the name
    // "/a", while "open-file " stays Unknown. The name is the whole rest of the line, so paths
    // with blanks survive.
    auto take = [&](const char* verb, HostRequest::Kind kind) {
        std::size_t n = std::strlen(verb);
        if (line.compare(0, n, verb) == 0 && line.size() > n + 1 && line[n] == ' ') {
            request.kind = kind;
            request.name = line.substr(n + 1);
            return true;
        }
        return false;
    };
    // Takes no name, so only the exact word matches.
    if (line == "raise") {
        request.kind = HostRequest::Raise;
        return request;
    }
    constexpr std::pair<const char*, HostRequest::Kind> kVerbs[] = {
        {"delete-command", HostRequest::DeleteCommand},
        {"delete-bar", HostRequest::DeleteBar},
        {"open-workspace", HostRequest::OpenWorkspace},
        {"open-file", HostRequest::OpenFile},
    };
    for (const auto& [verb, kind] : kVerbs)
        if (take(verb, kind))
            break;
    return request;
}

bool SendHostRequests(const std::vector<std::string>& requests, std::vector<HostReply>& replies,
                      std::string& error, int timeoutMs) {
    replies.clear();
    const std::string path = HostChannelPath();
    if (path.empty()) {
        error = "No private folder for the host channel: " + HostChannelFolderProblem();
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        error = "The socket path " + path + " is too long.";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!CheckFolder(FolderOf(path), error))
        return false;
    platform::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        error = platform::FormatSystemError(errno, "socket");
        return false;
    }
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = platform::FormatSystemError(errno, path.c_str());
        return false;
    }
    // The kernel supplies these credentials, so the check does not rely on anything the peer says.
    // It comes before the first request is sent.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
        error = "The host at " + path + " does not belong to this user.";
        return false;
    }
    // Shared by all the reads below; a fresh buffer per request would drop bytes that arrived
    // together with an earlier answer.
    std::string buffer;
    for (const std::string& request : requests) {
        std::string line;
        // A newline inside would reach the host as two requests and shift every later answer by
        // one. Such a request is answered here without being sent, and the rest still go out.
        if (request.size() > kMaxLineLength || request.find('\n') != std::string::npos) {
            replies.push_back({request, "error request too long"});
            continue;
        }
        if (!SendChannelLine(fd.get(), request) || !ReadChannelLine(fd.get(), -1, buffer, line, timeoutMs)) {
            error = "The host at " + path + " hung up.";
            return false;
        }
        replies.push_back({request, line});
    }
    return true;
}

bool ReadChannelLine(int fd, int wakeFd, std::string& buffer, std::string& line,
                     int timeoutMs) {
    // The buffer is searched before waiting, so a line left over from an earlier call is returned
    // without touching the socket.
    for (;;) {
        std::size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        // Stops a peer that never sends a newline from growing the buffer without end.
        if (buffer.size() > kMaxLineLength)
            return false;
        // The silence allowed starts again with every chunk.
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int r = platform::PollWithDeadline(
            std::span(fds, wakeFd >= 0 ? 2 : 1),
            timeoutMs < 0 ? platform::Deadline()
                          : platform::DeadlineIn(std::chrono::milliseconds(timeoutMs)));
        // A wake-up wins over data that arrived at the same moment. A hang-up on fd passes through
        // to recv, which reports it.
        if (r <= 0 || (wakeFd >= 0 && (fds[1].revents & POLLIN)))
            return false;
        char chunk[512];
        const ssize_t n = platform::RetryOnEintr([&] { return recv(fd, chunk, sizeof chunk, 0); });
        // Zero is the end of the stream; an unfinished last line stays in buffer and is not
        // returned.
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

bool SendChannelLine(int fd, std::string_view text) {
    std::string data(text);
    data += '\n';
    std::size_t done = 0;
    while (done < data.size()) {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, a peer that
        // has closed would raise SIGPIPE, which by default ends the process.
        const ssize_t n = platform::RetryOnEintr(
            [&] { return send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL); });
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace orvix::ide
