// orvix-askpass PROMPT: ssh starts it (as SSH_ASKPASS) when it needs a password, a
// passphrase or an answer to its host-key question. It hands the prompt to the Orvix run
// that started ssh, through the run's socket named in ORVIX_ASKPASS_SOCKET with the run's
// token from ORVIX_ASKPASS_TOKEN, and prints the answer for ssh. Exit status: 0 with the
// answer printed, 1 when the user cancelled or no run can be reached.
#include "platform/askpass_wire.h"
#include "platform/posix/io.h"
#include "platform/runtime_folder.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "orvix-askpass: %s\n", message);
    return 1;
}

// The socket of the run, only in a folder of ours that nobody else can write to.
orvix::platform::UniqueFd Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string folder = path.substr(0, path.rfind('/'));
    std::string error;
    if (path.empty() || path[0] != '/' || path.size() >= sizeof address.sun_path ||
        !orvix::platform::CheckRuntimeFolder(folder.empty() ? "/" : folder, error))
        return {};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    orvix::platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || orvix::platform::RetryOnEintr([&] {
                   return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address),
                                    sizeof address);
               }) != 0)
        return {};
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    using namespace orvix::platform;
    const char* socketPath = std::getenv(kAskpassSocketVariable);
    const char* token = std::getenv(kAskpassTokenVariable);
    if (!socketPath || !token)
        return Fail("not started by an Orvix run (no channel in the environment)");
    const std::string prompt = argc > 1 ? argv[1] : "";

    UniqueFd channel = Connect(socketPath);
    if (!channel)
        return Fail("the Orvix run cannot be reached");
    {
        SigpipeGuard guard;
        const std::string request = EncodeAskpassRequest(token, prompt);
        if (!WriteAll(channel.get(), request.data(), request.size()))
            return Fail("the Orvix run hung up");
    }
    ::shutdown(channel.get(), SHUT_WR);

    // The user may take as long as they like to answer.
    std::string reply;
    std::optional<std::string> answer;
    bool malformed = false;
    char buffer[1024];
    while (!DecodeAskpassReply(reply, answer, malformed)) {
        if (malformed)
            return Fail("the Orvix run answered something else");
        const ssize_t n = ReadSome(channel.get(), buffer, sizeof buffer);
        if (n <= 0)
            return Fail("the Orvix run hung up");
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxAskpassAnswer + 32)
            return Fail("the Orvix run answered something else");
    }
    std::fill(reply.begin(), reply.end(), '\0');
    if (!answer)
        return 1; // cancelled
    std::string out = *answer + "\n";
    std::fill(answer->begin(), answer->end(), '\0');
    const bool written = WriteAll(STDOUT_FILENO, out.data(), out.size());
    std::fill(out.begin(), out.end(), '\0');
    return written ? 0 : 1;
}
