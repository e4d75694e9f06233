// The client program of the prompt tests. orvix starts it as the CVS client with the cvsgui
// arguments ("-cvsgui R W") followed by the cvs command; it becomes the cvsgui test peer on
// the same protocol descriptors, playing the script that $ORVIX_E2E_PEER_SCRIPT names, and
// leaves the cvs words out (the peer would read them as commands). With
// $ORVIX_E2E_PEER_PIDFILE set it first writes its process id (the peer's too) there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* script = std::getenv("ORVIX_E2E_PEER_SCRIPT");
    if (argc < 4 || std::strcmp(argv[1], "-cvsgui") != 0 || !script || !*script) {
        std::fprintf(stderr, "peer_launcher: needs -cvsgui R W and $ORVIX_E2E_PEER_SCRIPT\n");
        return 2;
    }
    if (const char* pidFile = std::getenv("ORVIX_E2E_PEER_PIDFILE"); pidFile && *pidFile) {
        if (std::FILE* f = std::fopen(pidFile, "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(getpid()));
            std::fclose(f);
        }
    }
    char peer[] = ORVIX_CVSGUI_PEER;
    char cvsgui[] = "-cvsgui";
    char scriptCommand[] = "script";
    char* peerArgv[] = {peer,   cvsgui, argv[2], argv[3], scriptCommand, const_cast<char*>(script),
                        nullptr};
    execv(peer, peerArgv);
    std::perror("peer_launcher: " ORVIX_CVSGUI_PEER);
    return 127;
}
