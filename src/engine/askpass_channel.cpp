/*
 * Serves a local socket through which an askpass helper gets its answers from this process. Open
 * prepares the runtime folder, sweeps leftovers, binds the socket and starts a thread on Serve,
 * which handles one client after another in ServeClient. The child learns the socket's path and a
 * random token from Environment, and a client is answered only if it runs under our user id and
 * sends that token. The destructor stops and joins the thread before it closes the listener and
 * removes the socket.
 */
#include "engine/askpass_channel.h"

#include "engine/cvsgui_wire.h"
#include "platform/askpass_wire.h"
#include "platform/child_environment.h"
#include "platform/runtime_folder.h"
#include "platform/system_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace orvix {

namespace {

// Covers the arrival of the whole request, not each read, and not the time the answer takes.
constexpr auto kRequestTimeout = std::chrono::seconds(5);
constexpr std::size_t kTokenBytes = 32;
constexpr std::string_view kSocketPrefix = "orvix-askpass-";
constexpr std::string_view kSocketSuffix = ".sock";
// A socket whose name does not say whose it is counts as left behind only after this long.
constexpr std::time_t kUnownedAge = 60;

bool RandomHex(std::size_t bytes, std::string& out) {
    unsigned char raw[64];
    // The callers ask for 8 and 32 bytes, which give 16 and 64 hex digits; more than the buffer
    // holds is refused.
    if (bytes > sizeof raw)
        return false;
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::getrandom(raw + got, bytes - got, 0);
        // getrandom may be interrupted or deliver less than asked, so the loop goes on until all
        // bytes are there.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    static const char kDigits[] = "0123456789abcdef";
    out.clear();
    for (std::size_t i = 0; i < bytes; ++i) {
        // The high half comes first: the byte 0xA7 becomes "a7".
        out += kDigits[raw[i] >> 4];
        out += kDigits[raw[i] & 15];
    }
    return true;
}

// The kernel recorded these credentials when the peer connected, so they do not depend on anything
// the peer sends.
bool PeerIsOurUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

// The pid in "orvix-askpass-<pid>-<random>.sock"; none for an older name without one.
std::optional<pid_t> OwnerOf(std::string_view name) {
    // The name must already be known to start with the prefix. For "orvix-askpass-4711-ab.sock"
    // the dash is then found at 4 and the result is 4711. At most nine digits are taken, so the
    // sum cannot overflow a 32-bit pid_t.
    name.remove_prefix(kSocketPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9)
        return std::nullopt;
    pid_t pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// Nobody listens on the socket at path any more.
bool NobodyAnswers(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that does not fit cannot be probed, so its socket counts as in use and stays.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    platform::UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe)
        return false;
    const int rc = platform::RetryOnEintr(
        [&] { return ::connect(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address); });
    // Only a refused connection proves that no listener is left; other errors, such as a full
    // queue or a missing permission, keep the socket.
    return rc != 0 && errno == ECONNREFUSED;
}

} // namespace

// Returns how many sockets were removed, and 0 as well when the folder fails its check or cannot
// be opened. A file goes only if its name, type and owner fit, its process is gone or its age is
// sufficient, and nobody answers on it.
int RemoveStaleAskpassSockets(const std::string& folder) {
    std::string error;
    if (!platform::CheckRuntimeFolder(folder, error))
        return 0;
    platform::UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd)
        return 0;
    // The listing owns a copy of the descriptor; the checks and removals go through ours.
    const int listFd = ::fcntl(folderFd.get(), F_DUPFD_CLOEXEC, 0);
    DIR* listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        // fdopendir takes the descriptor over only on success; after a failure it is still ours to
        // close.
        if (listFd >= 0)
            ::close(listFd);
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // Requires at least one character between prefix and suffix, so the two cannot overlap and
        // OwnerOf can cut the prefix off.
        if (name.size() <= kSocketPrefix.size() + kSocketSuffix.size() ||
            !name.starts_with(kSocketPrefix) || !name.ends_with(kSocketSuffix))
            continue;
        struct stat st {};
        // A symbolic link is judged as the link itself, so it fails the socket test whatever it
        // points to.
        if (::fstatat(folderFd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (const std::optional<pid_t> owner = OwnerOf(name)) {
            // A pid in use (perhaps by another process since) keeps its socket: only a
            // certainly gone owner lets it go.
            if (::kill(*owner, 0) == 0 || errno != ESRCH)
                continue;
        } else if (now - st.st_mtime < kUnownedAge) {
            // A socket changed 50 seconds ago is kept, as it may be between bind and listen; one
            // of 70 seconds goes on to the probe.
            continue;
        }
        if (!NobodyAnswers(folder + "/" + std::string(name)))
            continue;
        if (::unlinkat(folderFd.get(), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

void RemoveStaleAskpassSocketsOnce() {
    // One sweep per process; threads that arrive during it wait until it is done.
    static std::once_flag swept;
    std::call_once(swept, [] { RemoveStaleAskpassSockets(platform::UserRuntimeFolder()); });
}

bool UserChoseAskpass() {
    return platform::ChildEnvironment::Instance().Get("SSH_ASKPASS").has_value();
}

std::vector<std::string> EnvironmentWith(const AskpassChannel& channel) {
    std::vector<std::string> environment = platform::ChildEnvironment::Instance().Snapshot();
    const std::vector<std::string> added = channel.Environment();
    // Drops inherited entries that the channel sets itself, so no variable appears twice. The
    // comparison includes the "=", so "SSH_ASKPASS=" does not match "SSH_ASKPASS_REQUIRE=".
    std::erase_if(environment, [&](const std::string& entry) {
        for (const std::string& add : added)
            if (entry.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0)
                return true;
        return false;
    });
    environment.insert(environment.end(), added.begin(), added.end());
    return environment;
}

std::unique_ptr<AskpassChannel> AskpassChannel::Open(const std::string& helper, Answer answer,
                                                     std::string& error) {
    // Each early return destroys this half-built channel, so the destructor has to cope with a
    // thread that never started and an empty path.
    std::unique_ptr<AskpassChannel> channel(new AskpassChannel);
    channel->helper_ = helper;
    channel->answer_ = std::move(answer);
    const std::string folder = platform::UserRuntimeFolder();
    if (!platform::PrepareRuntimeFolder(folder, error))
        return nullptr;
    // What killed processes left there goes first.
    RemoveStaleAskpassSocketsOnce();
    std::string name;
    if (!RandomHex(8, name) || !RandomHex(kTokenBytes, channel->token_)) {
        error = platform::FormatSystemError(errno, "getrandom");
        return nullptr;
    }
    // The owner's pid in the name tells a later process whether the socket is left over.
    channel->path_ = folder + "/" + std::string(kSocketPrefix) + std::to_string(::getpid()) + "-" +
                     name + std::string(kSocketSuffix);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, because the copy below includes the terminating zero.
    if (channel->path_.size() >= sizeof address.sun_path) {
        error = "The socket path " + channel->path_ + " is too long.";
        return nullptr;
    }
    std::memcpy(address.sun_path, channel->path_.c_str(), channel->path_.size() + 1);
    // Non-blocking, so that accept cannot hang the thread when a client has gone between poll and
    // accept.
    channel->listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!channel->listener_ || !channel->stop_.valid()) {
        error = platform::FormatSystemError(errno, "socket");
        return nullptr;
    }
    if (::bind(channel->listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address)) {
        error = platform::FormatSystemError(errno, channel->path_.c_str());
        return nullptr;
    }
    // Nobody can connect before listen: the mode is right before anyone can.
    if (::chmod(channel->path_.c_str(), 0600) != 0 || ::listen(channel->listener_.get(), 4)) {
        error = platform::FormatSystemError(errno, channel->path_.c_str());
        ::unlink(channel->path_.c_str());
        return nullptr;
    }
    try {
        // Started last, because the thread reads the listener, token and callback without a lock;
        // they must be complete by now and stay unchanged.
        channel->thread_ = std::thread(&AskpassChannel::Serve, channel.get());
    } catch (const std::system_error& e) {
        error = platform::FormatSystemError(e.code().value(), "CreateThread askpass");
        ::unlink(channel->path_.c_str());
        return nullptr;
    }
    return channel;
}

AskpassChannel::~AskpassChannel() {
    // The signal wakes the polls in Serve and ServeClient. The listener is closed only after the
    // join, as the thread could otherwise poll a descriptor number already reused.
    stop_.Signal();
    if (thread_.joinable())
        thread_.join();
    listener_.reset();
    if (!path_.empty())
        ::unlink(path_.c_str());
    cvsgui::WipeText(token_);
}

namespace {
// ssh's "prefer" uses the askpass program only where a display is named; without one it
// would go for a terminal the run does not have (or the one that started a window), so
// there it has to be "force".
std::string RequireValue() {
    auto& environment = platform::ChildEnvironment::Instance();
    // A variable that is set but empty names no display and counts as missing.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (!environment.Get(name).value_or(std::string()).empty())
            return "prefer";
    return "force";
}
} // namespace

std::vector<std::string> AskpassChannel::Environment() const {
    return {"SSH_ASKPASS=" + helper_, "SSH_ASKPASS_REQUIRE=" + RequireValue(),
            std::string(platform::kAskpassSocketVariable) + "=" + path_,
            std::string(platform::kAskpassTokenVariable) + "=" + token_};
}

void AskpassChannel::Serve() {
    while (true) {
        pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
        // Waits without a time limit; any event on the stop descriptor, even an error, ends the
        // thread.
        if (platform::PollWithDeadline(fds, std::nullopt) < 0 || fds[1].revents != 0)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        platform::UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client)
            continue;
        // A peer of another user gets no reply; its connection closes when client goes out of
        // scope.
        if (PeerIsOurUser(client.get()))
            ServeClient(client.get());
    }
}

void AskpassChannel::ServeClient(int fd) {
    std::string buffer, token, prompt;
    bool malformed = false;
    const platform::Deadline deadline = platform::DeadlineIn(kRequestTimeout);
    char chunk[4096];
    // A request may arrive in pieces, so decoding is tried again after each read until it is
    // complete.
    while (!platform::DecodeAskpassRequest(buffer, token, prompt, malformed)) {
        // The extra 512 bytes leave room beside the longest prompt for the rest of the request,
        // including the 64-digit token.
        if (malformed || buffer.size() > platform::kMaxAskpassPrompt + 512)
            return;
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
        // A timeout, a poll error and a stop all drop the client without a reply.
        if (platform::PollWithDeadline(fds, deadline) <= 0 || fds[1].revents != 0)
            return;
        const ssize_t n = platform::ReadSome(fd, chunk, sizeof chunk);
        if (n <= 0)
            return;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    // Checked before the callback runs, so a client without the token cannot cause a question.
    if (!platform::SameSecret(token, token_))
        return;
    // Runs on the channel's thread: later clients wait meanwhile, and the destructor's join lasts
    // until the callback returns.
    std::optional<std::string> answer = answer_(prompt);
    std::string reply = platform::EncodeAskpassReply(answer);
    if (answer)
        cvsgui::WipeText(*answer);
    {
        platform::SigpipeGuard guard; // the helper may be gone with a stopped run
        (void)platform::WriteAll(fd, reply.data(), reply.size());
    }
    // The encoded reply holds the answer too, so it is wiped like the answer itself, whether or
    // not the write succeeded.
    cvsgui::WipeText(reply);
}

} // namespace orvix
