// orvix_pserver_listener ROOT [CVS]: listens on a free port of 127.0.0.1, writes the port
// number and a line end on standard output, and runs `CVS -f --allow-root=ROOT pserver`
// (CVS defaults to "cvs") for every connection, with the connection as its standard input
// and output, as inetd would. Ends on SIGTERM or when standard input closes; every child
// is reaped. A test peer, not a server for real use: it only listens on the loopback.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvix_pserver_listener ROOT [CVS]\n");
        return 2;
    }
    const std::string allowRoot = std::string("--allow-root=") + argv[1];
    const char* cvs = argc > 2 ? argv[2] : "cvs";
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        ::listen(listener, 16) ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length)) {
        std::perror("orvix_pserver_listener");
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(ntohs(address.sin_port)));
    std::fflush(stdout);

    while (true) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        pollfd fds[2] = {{listener, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int r = ::poll(fds, 2, 200);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            break; // the test went away
        if (!(fds[0].revents & POLLIN))
            continue;
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(connection, 0);
            ::dup2(connection, 1);
            ::execlp(cvs, cvs, "-f", allowRoot.c_str(), "pserver", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(connection);
    }
    ::close(listener);
    while (::wait(nullptr) > 0) {
    }
    return 0;
}
