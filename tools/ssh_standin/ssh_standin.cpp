// orvix_ssh_standin [-l USER] [-p PORT] [-o OPTION]... HOST COMMAND...: a stand-in for ssh
// as the CVS_RSH of an :ext: root. It behaves toward SSH_ASKPASS as OpenSSH does, then runs
// COMMAND (`cvs server`) in place of a remote shell:
// - it uses the askpass program when SSH_ASKPASS is set and either SSH_ASKPASS_REQUIRE is
//   "prefer" or "force", or it has no terminal and DISPLAY is set; otherwise it cannot ask
//   and fails as ssh does without a terminal ("Permission denied");
// - an unknown host (not a line of the file $ORVIX_SSH_KNOWN_HOSTS) first gets ssh's
//   host-key question; "yes" remembers the host, anything else fails with "Host key
//   verification failed.";
// - then "USER@HOST's password: " is asked up to three times; the right password is the
//   content of the file $ORVIX_SSH_PASSWORD_FILE (kept out of every environment). A failed
//   askpass program counts as a wrong answer.
// Exit status 255 for a failure, as ssh's. With ORVIX_SSH_REAL_OPTIONS it runs the real
// /usr/bin/ssh with the options of that file instead. A test peer only.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSshFailure = 255;

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path ? path : "");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the askpass program with the prompt; false when it failed. answer without line end.
bool Askpass(const std::string& program, const std::string& prompt, std::string& answer) {
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(program.c_str(), program.c_str(), prompt.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    answer.clear();
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool KnownHost(const char* file, const std::string& host) {
    std::istringstream lines(ReadWholeFile(file));
    for (std::string line; std::getline(lines, line);)
        if (line == host)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // With ORVIX_SSH_REAL_OPTIONS (a file of "-o" options, one a line) it is only a way to
    // give the real ssh its options, as CVS_RSH takes no arguments.
    if (const char* options = std::getenv("ORVIX_SSH_REAL_OPTIONS")) {
        std::vector<std::string> words = {"ssh", "-F", "/dev/null"};
        std::istringstream lines(ReadWholeFile(options));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.insert(words.end(), {"-o", line});
        words.insert(words.end(), argv + 1, argv + argc);
        std::vector<char*> args;
        for (auto& word : words)
            args.push_back(word.data());
        args.push_back(nullptr);
        ::execv("/usr/bin/ssh", args.data());
        return kSshFailure;
    }
    std::string user = std::getenv("USER") ? std::getenv("USER") : "user";
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string flag = argv[i];
        if ((flag == "-l" || flag == "-p" || flag == "-o") && i + 1 < argc) {
            if (flag == "-l")
                user = argv[i + 1];
            ++i;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: orvix_ssh_standin [-l USER] HOST COMMAND...\n");
        return kSshFailure;
    }
    const std::string host = argv[i++];

    // OpenSSH's rule: a display allows the askpass program; "force" uses it always,
    // "prefer" when allowed, "never" not at all; otherwise it is used when there is no
    // terminal and it is allowed.
    const char* program = std::getenv("SSH_ASKPASS");
    const char* require = std::getenv("SSH_ASKPASS_REQUIRE");
    const auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    bool allow = named("DISPLAY") || named("WAYLAND_DISPLAY");
    bool use = false;
    if (require && std::strcmp(require, "force") == 0)
        use = allow = true;
    else if (require && std::strcmp(require, "prefer") == 0)
        use = allow;
    else if (require && std::strcmp(require, "never") == 0)
        allow = false;
    const bool useAskpass = program && *program && allow && (use || !::isatty(0));
    if (!useAskpass) {
        std::fprintf(stderr, "%s@%s: Permission denied (publickey,password).\n", user.c_str(),
                     host.c_str());
        return kSshFailure;
    }

    const char* knownHosts = std::getenv("ORVIX_SSH_KNOWN_HOSTS");
    if (knownHosts && !KnownHost(knownHosts, host)) {
        const std::string question =
            "The authenticity of host '" + host +
            " (127.0.0.1)' can't be established.\n"
            "ED25519 key fingerprint is SHA256:orvixStandInFingerprintForTheTestsOnly0000.\n"
            "This key is not known by any other names.\n"
            "Are you sure you want to continue connecting (yes/no/[fingerprint])? ";
        std::string answer;
        if (!Askpass(program, question, answer) || answer != "yes") {
            std::fprintf(stderr, "Host key verification failed.\n");
            return kSshFailure;
        }
        std::ofstream(knownHosts, std::ios::app) << host << "\n";
        std::fprintf(stderr,
                     "Warning: Permanently added '%s' (ED25519) to the list of known "
                     "hosts.\n",
                     host.c_str());
    }

    const std::string expected = ReadWholeFile(std::getenv("ORVIX_SSH_PASSWORD_FILE"));
    bool accepted = false;
    for (int attempt = 0; attempt < 3 && !accepted; ++attempt) {
        std::string password;
        const bool answered = Askpass(program, user + "@" + host + "'s password: ", password);
        accepted = answered && !expected.empty() && password == expected;
        std::fill(password.begin(), password.end(), '\0');
        if (!accepted && attempt < 2)
            std::fprintf(stderr, "Permission denied, please try again.\n");
    }
    if (!accepted) {
        std::fprintf(stderr, "%s@%s: Permission denied (publickey,password).\n", user.c_str(),
                     host.c_str());
        return kSshFailure;
    }
    // ssh hands the remote shell one command text; its words are split at blanks here.
    std::string text;
    for (; i < argc; ++i)
        text += std::string(argv[i]) + " ";
    std::istringstream words(text);
    std::vector<std::string> command;
    for (std::string word; words >> word;)
        command.push_back(word);
    if (command.empty())
        return kSshFailure;
    std::vector<char*> args;
    for (auto& word : command)
        args.push_back(word.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    std::fprintf(stderr, "bash: %s: command not found\n", args[0]);
    return 127;
}
