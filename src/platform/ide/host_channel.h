// The channel through which a program reaches the running IDE host of its user: a local
// stream socket. Unregistering the add-in uses it to remove the add-in's commands and
// toolbar from a host that is running.
//
// Protocol: the client connects and sends one request per line (UTF-8, at most
// kMaxLineLength bytes, "\n" ends it); the host answers each with one line:
//   delete-command FULLNAME   ->  ok | missing | error TEXT
//   delete-bar NAME           ->  ok | missing | error TEXT
//   open-workspace PATH       ->  ok | error TEXT   (a second orvix-ide hands over its
//   open-file PATH            ->  ok | error TEXT    workspace and files; PATH absolute)
//   raise                     ->  ok                (brings the window to the front)
// Unknown requests get "error unknown request". The host serves one client at a time,
// only of its own user (checked on the socket's peer credentials), and hangs up after
// kTimeoutMs of silence. The client closes when done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvix::ide {

inline constexpr std::size_t kMaxLineLength = 4096;
inline constexpr int kTimeoutMs = 5000;

// The first of $XDG_RUNTIME_DIR/orvix-ide.sock (when that variable names an absolute
// folder), /tmp/orvix-<uid>/ide.sock and $XDG_CACHE_HOME/orvix/ide.sock (else
// ~/.cache/orvix/ide.sock) whose folder belongs to this user and nobody else can write to;
// the last two folders are made (mode 0700) when missing. Empty when there is none: then
// no channel can be had, and a host that must be the only one refuses to start.
std::string HostChannelPath();
// Why HostChannelPath found no folder (one reason per candidate); empty when it did.
std::string HostChannelFolderProblem();
// Checks that the socket's folder belongs to this user and nobody else can write to it.
// False with a message otherwise, and for an empty path.
bool PrepareHostChannelFolder(const std::string& socketPath, std::string& error);

struct HostRequest {
    enum Kind { DeleteCommand, DeleteBar, OpenWorkspace, OpenFile, Raise, Unknown } kind = Unknown;
    std::string name;
};
HostRequest ParseHostRequest(const std::string& line);

struct HostReply {
    std::string request;
    std::string answer; // "ok", "missing" or "error ..."
};

// Sends the requests to the running host of this user. False when no host listens (or
// it hangs up), or when the socket's folder or the process listening on it is not this
// user's, or when an answer takes longer than timeoutMs; replies holds the answers received
// so far.
bool SendHostRequests(const std::vector<std::string>& requests, std::vector<HostReply>& replies,
                      std::string& error, int timeoutMs = kTimeoutMs);

// The line exchange both ends share. ReadChannelLine takes the next line out of buffer,
// reading more from fd as needed; false at the end of the stream, on an error, after
// timeoutMs of silence, for a line longer than kMaxLineLength, or when wakeFd (ignored
// when negative) becomes readable. SendChannelLine writes the text and "\n".
bool ReadChannelLine(int fd, int wakeFd, std::string& buffer, std::string& line,
                     int timeoutMs = kTimeoutMs);
bool SendChannelLine(int fd, std::string_view text);

} // namespace orvix::ide
