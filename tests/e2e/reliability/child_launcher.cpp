// The client program of the reliability tests. orvix starts it as the CVS client with the
// cvs words after it; it becomes the scripted test child with the flags that
// $ORVIX_E2E_CHILD_FLAGS holds (separated by the unit separator, code 31) and leaves the
// cvs words out. With $ORVIX_E2E_CHILD_PIDFILE set it first writes its process id there
// (the child keeps it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main() {
    const char* flags = std::getenv("ORVIX_E2E_CHILD_FLAGS");
    if (!flags) {
        std::fprintf(stderr, "child_launcher: needs $ORVIX_E2E_CHILD_FLAGS\n");
        return 2;
    }
    if (const char* pidFile = std::getenv("ORVIX_E2E_CHILD_PIDFILE"); pidFile && *pidFile) {
        if (std::FILE* f = std::fopen(pidFile, "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(getpid()));
            std::fclose(f);
        }
    }
    std::vector<std::string> words{ORVIX_TEST_CHILD};
    std::string word;
    for (const char* p = flags;; ++p) {
        if (*p == '\x1f' || *p == '\0') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*p == '\0')
                break;
        } else {
            word += *p;
        }
    }
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::perror("child_launcher: " ORVIX_TEST_CHILD);
    return 127;
}
