// A stand-in for the external diff program that records what it was given, for the diff
// tests:
//
//   orvix_diff_recorder RECORD FILE1 FILE2 ...
//
// writes to RECORD its working folder, its arguments after RECORD and the contents of the
// first two of them (read as files relative to that folder), each as "<length>\n<bytes>\n";
// a file that cannot be read has the length -1. The record appears at once and whole: it
// is written beside RECORD and linked into place. A record is never replaced: when RECORD
// exists the next free RECORD.2, RECORD.3, ... is taken, so programs started one after the
// other each leave their own.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Put(std::string& out, const std::string& text) {
    out += std::to_string(text.size()) + "\n" + text + "\n";
}

bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvix_diff_recorder RECORD FILE1 FILE2\n");
        return 2;
    }
    const std::string record = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);

    char cwd[4096];
    std::string out;
    Put(out, ::getcwd(cwd, sizeof cwd) ? cwd : "");
    out += std::to_string(args.size()) + "\n";
    for (const auto& arg : args)
        Put(out, arg);
    for (std::size_t i = 0; i < args.size() && i < 2; ++i) {
        std::string content;
        if (ReadWhole(args[i], content))
            Put(out, content);
        else
            out += "-1\n";
    }

    const std::string temporary = record + ".part." + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out;
        if (!file)
            return 1;
    }
    int result = 1;
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? record : record + "." + std::to_string(n);
        if (::link(temporary.c_str(), name.c_str()) == 0) {
            result = 0;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    ::unlink(temporary.c_str());
    return result;
}
