// A child process whose behaviour the engine's tests script from the command line. The
// flags run in order, so one run can combine them:
//
//   --lines N [TEXT]     N lines "TEXT <i>" (TEXT defaults to "line") on standard output
//   --err-lines N [TEXT] the same on standard error
//   --bytes N            N bytes on standard output: 'x', with a line end after every 99
//   --err-bytes N        the same on standard error
//   --blob N             N bytes of 80-byte lines on standard output, written from one
//                        ready buffer in writes of about 1 MiB, so that the child costs
//                        next to nothing per byte
//   --unended N          N bytes 'y' on standard output and no line end at all
//   --write TEXT         TEXT on standard output, "\n" and "\r" written as escapes
//   --write-err TEXT     the same on standard error
//   --line TEXT          TEXT and a line end on standard output
//   --sleep MS           sleeps
//   --exit K             exits with code K at once
//   --ignore-term        ignores SIGTERM from now on
//   --read-stdin         reads standard input to its end, then writes "stdin: N bytes"
//   --print-argv         writes "argv[i]=..." for every argument
//   --print-cwd          writes "cwd=<working folder>"
//   --die SIG            kills itself with signal SIG
//   --grandchild MS      starts a grandchild that keeps the standard streams open and
//                        sleeps MS milliseconds; writes "grandchild=<pid>"
//   --session-grandchild MS  the same, but the grandchild leaves for a session of its own
//                        and lets go of the standard streams (a daemon of the client)
//   --read-bytes N       reads N bytes of standard input, then writes "stdin: N bytes"
//   --write-file PATH TEXT  writes TEXT (escapes as --write) into PATH
//   --ask TEXT           writes TEXT (escapes as --write), reads a line of standard input
//                        and writes "answer=<line>"
//   --ask-within MS TEXT writes TEXT and waits up to MS for a line of standard input: writes
//                        "answer=<line>" when one comes, nothing when none does
//   --ask-poll TEXT      as --ask, but waits in poll(2) for the input before it reads it
//   --ask-secret TEXT EXPECTED  turns the terminal's echo off, writes TEXT, reads a line,
//                        turns echo on again and writes "secret matches" or "secret differs"
//                        (never the secret itself)
//   --print-tty          writes "tty=<0|1> foreground=<0|1> leader=<0|1>": standard input
//                        is a terminal, our group is its foreground, we lead our session
//   --editor             (first flag only) acts as an editor: the last argument is the
//                        file being edited, not a flag
//   --write-edited TEXT  writes TEXT (escapes as --write) into that file
//
// Output goes straight to the descriptors; only --lines and --bytes buffer, and they
// flush before the next flag runs.
//
// The Windows build has no signals, sessions or terminal modes: --die,
// --session-grandchild, --ask-within, --ask-poll, --ask-secret and --print-tty exit with 121
// there, and --ignore-term does nothing.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/time.h>
#include <string>
#include <string_view>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
ssize_t ReadFd(int fd, void* buffer, size_t size) {
    return ::_read(fd, buffer, static_cast<unsigned>(size));
}
ssize_t WriteFd(int fd, const void* data, size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size));
}
void SleepMs(long ms) {
    ::Sleep(static_cast<DWORD>(ms));
}
[[noreturn]] void NotOnThisSystem(const char* flag) {
    std::fprintf(stderr, "%s is not available on Windows\n", flag);
    std::exit(121);
}
#else
ssize_t ReadFd(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}
ssize_t WriteFd(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
void SleepMs(long ms) {
    ::usleep(static_cast<useconds_t>(ms) * 1000);
}
#endif

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t w = WriteFd(fd, data, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            std::_Exit(120);
        data += w;
        size -= static_cast<size_t>(w);
    }
}

void WriteAll(int fd, std::string_view text) {
    WriteAll(fd, text.data(), text.size());
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Buffered writer for the bulk flags.
class Buffer {
public:
    explicit Buffer(int fd) : fd_(fd) {}
    ~Buffer() { Flush(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    void Add(const char* data, size_t size) {
        if (used_ + size > sizeof data_)
            Flush();
        std::memcpy(data_ + used_, data, size);
        used_ += size;
    }
    void Flush() {
        WriteAll(fd_, data_, used_);
        used_ = 0;
    }

private:
    int fd_;
    size_t used_ = 0;
    char data_[65536];
};

void Lines(int fd, long count, const std::string& text) {
    Buffer buffer(fd);
    char line[256];
    for (long i = 1; i <= count; ++i) {
        int n = std::snprintf(line, sizeof line, "%s %ld\n", text.c_str(), i);
        buffer.Add(line, static_cast<size_t>(n));
    }
}

void Bytes(int fd, long count) {
    Buffer buffer(fd);
    for (long i = 1; i <= count; ++i) {
        char c = i % 100 == 0 ? '\n' : 'x';
        buffer.Add(&c, 1);
    }
}

void Blob(int fd, long count) {
    constexpr std::size_t kLine = 80;
    std::string chunk(kLine * 13107, 'x'); // just under 1 MiB of whole lines
    for (std::size_t end = kLine - 1; end < chunk.size(); end += kLine)
        chunk[end] = '\n';
    auto left = static_cast<std::size_t>(count > 0 ? count : 0);
    while (left > 0) {
        const std::size_t n = std::min(left, chunk.size());
        WriteAll(fd, chunk.data(), n);
        left -= n;
    }
}

long Number(int argc, char** argv, int& i) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "missing number after %s\n", argv[i]);
        std::exit(100);
    }
    return std::strtol(argv[++i], nullptr, 10);
}

std::string Text(int argc, char** argv, int& i) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "missing text after %s\n", argv[i]);
        std::exit(100);
    }
    return argv[++i];
}

// An optional text argument: the next word when it is not a flag.
std::string OptionalText(int argc, char** argv, int& i, const char* fallback) {
    if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
        return argv[++i];
    return fallback;
}

// One line of standard input without its line end; what there is at end of input.
std::string ReadLine() {
    std::string line;
    char c;
    while (true) {
        const ssize_t r = ReadFd(0, &c, 1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

bool WriteFileText(const std::string& path, const std::string& text) {
#ifdef _WIN32
    int fd = ::_open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0644);
#else
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
#endif
    if (fd < 0)
        return false;
    WriteAll(fd, text);
    ::close(fd);
    return true;
}

int main(int argc, char** argv) {
#ifdef _WIN32
    // Bytes as they are, no line ends added.
    for (int fd = 0; fd <= 2; ++fd)
        ::_setmode(fd, _O_BINARY);
#endif
    std::string edited;
    int first = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--editor") {
        edited = argv[--argc];
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--lines" || flag == "--err-lines") {
            long n = Number(argc, argv, i);
            Lines(flag == "--lines" ? 1 : 2, n, OptionalText(argc, argv, i, "line"));
        } else if (flag == "--bytes" || flag == "--err-bytes") {
            Bytes(flag == "--bytes" ? 1 : 2, Number(argc, argv, i));
        } else if (flag == "--blob") {
            Blob(1, Number(argc, argv, i));
        } else if (flag == "--unended") {
            Buffer buffer(1);
            const char c = 'y';
            for (long n = Number(argc, argv, i); n > 0; --n)
                buffer.Add(&c, 1);
        } else if (flag == "--write" || flag == "--write-err") {
            WriteAll(flag == "--write" ? 1 : 2, Unescape(Text(argc, argv, i)));
        } else if (flag == "--line") {
            WriteAll(1, Text(argc, argv, i) + "\n");
        } else if (flag == "--sleep") {
            SleepMs(Number(argc, argv, i));
        } else if (flag == "--exit") {
            return static_cast<int>(Number(argc, argv, i));
        } else if (flag == "--ignore-term") {
#ifndef _WIN32
            std::signal(SIGTERM, SIG_IGN);
#endif
        } else if (flag == "--read-stdin") {
            char buffer[4096];
            long total = 0;
            ssize_t r;
            while ((r = ReadFd(0, buffer, sizeof buffer)) != 0) {
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0)
                    break;
                total += r;
            }
            WriteAll(1, "stdin: " + std::to_string(total) + " bytes\n");
        } else if (flag == "--print-argv") {
            for (int a = 0; a < argc; ++a)
                WriteAll(1, "argv[" + std::to_string(a) + "]=" + argv[a] + "\n");
        } else if (flag == "--print-cwd") {
            char cwd[4096];
#ifdef _WIN32
            const char* folder = ::_getcwd(cwd, sizeof cwd);
#else
            const char* folder = ::getcwd(cwd, sizeof cwd);
#endif
            WriteAll(1, std::string("cwd=") + (folder ? folder : "?") + "\n");
        } else if (flag == "--die") {
#ifdef _WIN32
            NotOnThisSystem("--die");
#else
            int sig = static_cast<int>(Number(argc, argv, i));
            std::signal(sig, SIG_DFL);
            ::raise(sig);
            ::pause();
#endif
        } else if (flag == "--grandchild") {
            long ms = Number(argc, argv, i);
#ifdef _WIN32
            // Ourselves again, sleeping, with our standard streams.
            wchar_t self[MAX_PATH];
            ::GetModuleFileNameW(nullptr, self, MAX_PATH);
            std::wstring line = L"\"" + std::wstring(self) + L"\" --sleep " + std::to_wstring(ms);
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process{};
            if (!::CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &process))
                return 102;
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
            WriteAll(1, "grandchild=" + std::to_string(process.dwProcessId) + "\n");
#else
            pid_t pid = ::fork();
            if (pid == 0) {
                ::usleep(static_cast<useconds_t>(ms) * 1000);
                std::_Exit(0);
            }
            WriteAll(1, "grandchild=" + std::to_string(pid) + "\n");
#endif
        } else if (flag == "--session-grandchild") {
            long ms = Number(argc, argv, i);
#ifdef _WIN32
            (void)ms;
            NotOnThisSystem("--session-grandchild");
#else
            pid_t pid = ::fork();
            if (pid == 0) {
                ::setsid();
                const int devNull = ::open("/dev/null", O_RDWR);
                for (int fd = 0; fd < 3; ++fd)
                    ::dup2(devNull, fd);
                ::usleep(static_cast<useconds_t>(ms) * 1000);
                std::_Exit(0);
            }
            WriteAll(1, "grandchild=" + std::to_string(pid) + "\n");
#endif
        } else if (flag == "--read-bytes") {
            long want = Number(argc, argv, i);
            long total = 0;
            char buffer[4096];
            while (total < want) {
                size_t chunk = static_cast<size_t>(std::min<long>(want - total, sizeof buffer));
                ssize_t r = ReadFd(0, buffer, chunk);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    break;
                total += r;
            }
            WriteAll(1, "stdin: " + std::to_string(total) + " bytes\n");
        } else if (flag == "--write-file") {
            std::string path = Text(argc, argv, i);
            if (!WriteFileText(path, Unescape(Text(argc, argv, i))))
                return 101;
        } else if (flag == "--write-edited") {
            std::string text = Unescape(Text(argc, argv, i));
            if (edited.empty() || !WriteFileText(edited, text))
                return 101;
        } else if (flag == "--ask") {
            WriteAll(1, Unescape(Text(argc, argv, i)));
            WriteAll(1, "answer=" + ReadLine() + "\n");
        } else if (flag == "--ask-poll") {
#ifdef _WIN32
            NotOnThisSystem("--ask-poll");
#else
            WriteAll(1, Unescape(Text(argc, argv, i)));
            pollfd input{0, POLLIN, 0};
            while (::poll(&input, 1, -1) < 0 && errno == EINTR) {
            }
            WriteAll(1, "answer=" + ReadLine() + "\n");
#endif
        } else if (flag == "--ask-within") {
#ifdef _WIN32
            NotOnThisSystem("--ask-within");
#else
            // Blocked in read(2), as a prompt is, until a timer interrupts it.
            const long ms = Number(argc, argv, i);
            WriteAll(1, Unescape(Text(argc, argv, i)));
            struct sigaction wake {};
            wake.sa_handler = [](int) {};
            ::sigaction(SIGALRM, &wake, nullptr); // no SA_RESTART: the read fails with EINTR
            itimerval timer{};
            timer.it_value.tv_sec = ms / 1000;
            timer.it_value.tv_usec = (ms % 1000) * 1000;
            ::setitimer(ITIMER_REAL, &timer, nullptr);
            std::string line;
            char c = 0;
            ssize_t r;
            while ((r = ::read(0, &c, 1)) == 1 && c != '\n')
                line += c;
            timer = {};
            ::setitimer(ITIMER_REAL, &timer, nullptr);
            if (r == 1)
                WriteAll(1, "answer=" + line + "\n");
#endif
        } else if (flag == "--ask-secret") {
#ifdef _WIN32
            NotOnThisSystem("--ask-secret");
#else
            const std::string prompt = Unescape(Text(argc, argv, i));
            const std::string expected = Text(argc, argv, i);
            termios modes{};
            const bool terminal = ::tcgetattr(0, &modes) == 0;
            termios quiet = modes;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            if (terminal)
                ::tcsetattr(0, TCSAFLUSH, &quiet);
            WriteAll(1, prompt);
            const std::string secret = ReadLine();
            if (terminal)
                ::tcsetattr(0, TCSAFLUSH, &modes);
            WriteAll(1, secret == expected ? "\nsecret matches\n" : "\nsecret differs\n");
#endif
        } else if (flag == "--print-tty") {
#ifdef _WIN32
            NotOnThisSystem("--print-tty");
#else
            const bool tty = ::isatty(0) == 1;
            const bool foreground = tty && ::tcgetpgrp(0) == ::getpgrp();
            const bool leader = ::getsid(0) == ::getpid();
            WriteAll(1, "tty=" + std::to_string(tty) + " foreground=" + std::to_string(foreground) +
                            " leader=" + std::to_string(leader) + "\n");
#endif
        } else {
            std::fprintf(stderr, "unknown flag %s\n", argv[i]);
            return 100;
        }
    }
    return 0;
}
