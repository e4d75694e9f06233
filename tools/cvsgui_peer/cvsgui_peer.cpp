// orvix_cvsgui_peer -cvsgui R W COMMAND...
//
// A scripted cvsgui client. R is the descriptor it reads answers from, W the one it writes
// messages to. The commands run in order; each takes the operands shown:
//   out TEXT | err TEXT      console text on standard output / standard error
//   env NAME                 ask for a variable; the answer comes back as console text
//                            "env NAME flag=F n=N value=V\n" (N: the string length field)
//   envprint NAME            ask and print "NAME=V" to standard output directly
//   envloop COUNT NAME       COUNT requests; sends "rtt count=C median_ns=M p90_ns=P\n"
//   quit CODE                MsgQuit with CODE (the script goes on)
//   kind K                   a message of kind K without payload
//   strlen N                 a console message whose string length field is N, no data
//   ignoreterm               ignore SIGTERM from now on
//   sleep MS                 pause
//   stdout TEXT | stderr TEXT  write to the standard stream directly
//   argv                     console text "argv[i]=ARG\n" for every argument
//   cwd                      console text "cwd=FOLDER\n"
//   fds                      console text "fds=a,b,...\n": the open descriptors
//   flood BYTES CHUNK        console messages of CHUNK bytes until BYTES were sent
//   rawflood BYTES CHUNK     the same amount written raw to standard output
//   waitclose                block until the add-in closes its end of the protocol
//   script FILE              run the commands in FILE: one a line, "COMMAND OPERAND",
//                            with \n in the operand standing for a line feed
// Exits 0 at the end of the script, 2 on a usage error, 3 when the add-in went away.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int gRead = -1;
int gWrite = -1;

[[noreturn]] void Gone() {
    std::_Exit(3);
}

void PutInt(std::string& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<char>(u >> 24));
    out.push_back(static_cast<char>(u >> 16));
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u));
}

void PutString(std::string& out, const std::string& text) {
    PutInt(out, static_cast<std::int32_t>(text.size() + 1));
    out += text;
    out.push_back('\0');
}

void Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::write(gWrite, bytes.data() + done, bytes.size() - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            Gone();
        done += static_cast<std::size_t>(r);
    }
}

bool ReadFull(char* data, std::size_t size) {
    while (size > 0) {
        ssize_t r = ::read(gRead, data, size);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        data += r;
        size -= static_cast<std::size_t>(r);
    }
    return true;
}

std::int32_t GetInt() {
    unsigned char b[4];
    if (!ReadFull(reinterpret_cast<char*>(b), 4))
        Gone();
    return static_cast<std::int32_t>((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                     (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]});
}

std::string ConsoleMessage(const std::string& text, bool error) {
    std::string m;
    PutInt(m, 2);
    m.push_back(error ? 1 : 0);
    PutInt(m, static_cast<std::int32_t>(text.size()));
    PutString(m, text);
    return m;
}

void Console(const std::string& text, bool error) {
    Send(ConsoleMessage(text, error));
}

struct Answer {
    int kind = -1;
    bool empty = false;
    std::int32_t n = 0;
    std::string value;
};

Answer AskEnv(const std::string& name) {
    std::string m;
    PutInt(m, 1);
    m.push_back(0);
    PutString(m, name);
    Send(m);
    Answer a;
    a.kind = GetInt();
    char flag = 0;
    if (!ReadFull(&flag, 1))
        Gone();
    a.empty = flag != 0;
    a.n = GetInt();
    if (a.n < 0 || a.n > (1 << 20))
        Gone();
    a.value.resize(static_cast<std::size_t>(a.n));
    if (!ReadFull(a.value.data(), a.value.size()))
        Gone();
    if (!a.value.empty() && a.value.back() == '\0')
        a.value.pop_back();
    return a;
}

std::string OpenDescriptors() {
    std::vector<int> fds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != own)
                fds.push_back(std::atoi(e->d_name));
        ::closedir(dir);
    }
    std::sort(fds.begin(), fds.end());
    std::string text;
    for (int fd : fds) {
        if (!text.empty())
            text += ',';
        text += std::to_string(fd);
    }
    return text;
}

void WriteRaw(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t r = ::write(fd, text.data() + done, text.size() - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return;
        done += static_cast<std::size_t>(r);
    }
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

long Number(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

int Run(const std::vector<std::string>& words, const std::vector<std::string>& argv);

// Runs one command; i points at its first operand and is advanced past the operands.
bool Command(const std::string& cmd, const std::vector<std::string>& ops, std::size_t& i,
             const std::vector<std::string>& argv) {
    auto op = [&]() -> std::string {
        if (i >= ops.size()) {
            std::fprintf(stderr, "cvsgui_peer: %s needs an operand\n", cmd.c_str());
            std::exit(2);
        }
        return ops[i++];
    };
    if (cmd == "out" || cmd == "err") {
        Console(op(), cmd == "err");
    } else if (cmd == "env") {
        const std::string name = op();
        Answer a = AskEnv(name);
        Console("env " + name + " flag=" + (a.empty ? "1" : "0") + " n=" + std::to_string(a.n) +
                    " value=" + a.value + "\n",
                false);
    } else if (cmd == "envprint") {
        const std::string name = op();
        Answer a = AskEnv(name);
        WriteRaw(1, name + "=" + a.value + "\n");
    } else if (cmd == "envloop") {
        const long count = Number(op());
        const std::string name = op();
        std::vector<long long> ns;
        for (long k = 0; k < count; ++k) {
            auto start = std::chrono::steady_clock::now();
            (void)AskEnv(name);
            ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count());
        }
        std::sort(ns.begin(), ns.end());
        long long median = ns.empty() ? 0 : ns[ns.size() / 2];
        long long p90 = ns.empty() ? 0 : ns[ns.size() * 9 / 10];
        Console("rtt count=" + std::to_string(ns.size()) + " median_ns=" + std::to_string(median) +
                    " p90_ns=" + std::to_string(p90) + "\n",
                false);
    } else if (cmd == "quit") {
        std::string m;
        PutInt(m, 0);
        PutInt(m, static_cast<std::int32_t>(Number(op())));
        Send(m);
    } else if (cmd == "kind") {
        std::string m;
        PutInt(m, static_cast<std::int32_t>(Number(op())));
        Send(m);
    } else if (cmd == "strlen") {
        std::string m;
        PutInt(m, 2);
        m.push_back(0);
        PutInt(m, 5);
        PutInt(m, static_cast<std::int32_t>(std::strtoll(op().c_str(), nullptr, 10)));
        Send(m);
    } else if (cmd == "ignoreterm") {
        std::signal(SIGTERM, SIG_IGN);
    } else if (cmd == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(Number(op())));
    } else if (cmd == "stdout" || cmd == "stderr") {
        WriteRaw(cmd == "stdout" ? 1 : 2, op());
    } else if (cmd == "argv") {
        for (std::size_t k = 0; k < argv.size(); ++k)
            Console("argv[" + std::to_string(k) + "]=" + argv[k] + "\n", false);
    } else if (cmd == "cwd") {
        char buffer[4096];
        Console(std::string("cwd=") + (::getcwd(buffer, sizeof buffer) ? buffer : "?") + "\n",
                false);
    } else if (cmd == "fds") {
        Console("fds=" + OpenDescriptors() + "\n", false);
    } else if (cmd == "flood" || cmd == "rawflood") {
        const long long total = std::strtoll(op().c_str(), nullptr, 10);
        const long chunk = std::max(1L, Number(op()));
        const std::string block(static_cast<std::size_t>(chunk), 'x');
        const std::string message = ConsoleMessage(block, false);
        for (long long sent = 0; sent < total; sent += chunk) {
            if (cmd == "flood")
                Send(message);
            else
                WriteRaw(1, block);
        }
    } else if (cmd == "waitclose") {
        char c;
        while (ReadFull(&c, 1)) {
        }
    } else if (cmd == "script") {
        std::ifstream in(op());
        std::vector<std::string> words;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t blank = line.find(' ');
            const std::string name = line.substr(0, blank);
            words.push_back(name);
            if (blank == std::string::npos)
                continue;
            const std::string rest = line.substr(blank + 1);
            if (name == "out" || name == "err" || name == "stdout" || name == "stderr") {
                words.push_back(Unescape(rest)); // the rest of the line is the text
                continue;
            }
            std::size_t start = 0;
            while (start < rest.size()) {
                std::size_t end = rest.find(' ', start);
                if (end == std::string::npos)
                    end = rest.size();
                if (end > start)
                    words.push_back(rest.substr(start, end - start));
                start = end + 1;
            }
        }
        Run(words, argv);
    } else {
        std::fprintf(stderr, "cvsgui_peer: unknown command %s\n", cmd.c_str());
        std::exit(2);
    }
    return true;
}

int Run(const std::vector<std::string>& words, const std::vector<std::string>& argv) {
    std::size_t i = 0;
    while (i < words.size()) {
        const std::string cmd = words[i++];
        Command(cmd, words, i, argv);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (argc < 4 || args[1] != "-cvsgui") {
        std::fprintf(stderr, "usage: %s -cvsgui R W COMMAND...\n", argv[0]);
        return 2;
    }
    gRead = static_cast<int>(Number(args[2]));
    gWrite = static_cast<int>(Number(args[3]));
    std::vector<std::string> words(args.begin() + 4, args.end());
    return Run(words, args);
}
