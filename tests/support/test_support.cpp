/*
 * Gives the tests temporary folders, child processes with captured output, a CVS repository with a
 * working copy, and views of running processes through /proc. Run is the base: RunOk adds a check
 * of the exit code, CvsFixture sets itself up with RunOk, and its Cvs method uses Run and leaves
 * the result to the caller. The lists of descriptors and children come back sorted, so two of them
 * can be compared directly.
 */
#include "support/test_support.h"

#include "platform/posix/io.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orvix::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvix-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    // Symbolic links are resolved, so that path_ matches the folder a child process reports as its
    // own.
    path_ = fs::canonical(buffer.data()).string();
}

RunResult Run(const std::vector<std::string>& argv, const std::string& directory) {
    RunResult result;
    platform::UniqueFd readEnd, writeEnd;
    if (!platform::MakePipe(readEnd, writeEnd))
        return result;
    platform::SpawnRequest request;
    request.argv = argv;
    if (!directory.empty())
        request.directory = directory;
    request.stdinFd = platform::SpawnRequest::kNull;
    // Both streams go into one pipe, so out holds normal output and errors together.
    request.stdoutFd = writeEnd.get();
    request.stderrFd = writeEnd.get();
    platform::ProcessHandle child;
    if (int err = platform::Spawn(request, child)) {
        result.out = "spawn failed: " + std::to_string(err);
        return result;
    }
    // Must happen before the loop: as long as this process keeps a write end, read never reports
    // end of file.
    writeEnd.reset();
    char buffer[8192];
    while (true) {
        ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.out.append(buffer, static_cast<size_t>(n));
    }
    // Waiting comes after reading, because a child with more output than the pipe can hold would
    // block until somebody empties it.
    result.exitCode = child.Wait();
    return result;
}

std::string RunOk(const std::vector<std::string>& argv, const std::string& directory) {
    RunResult r = Run(argv, directory);
    std::string joined;
    for (const auto& a : argv)
        joined += a + " ";
    // A failed command is recorded without ending the test, and its output is still returned.
    EXPECT_EQ(r.exitCode, 0) << joined << "\n" << r.out;
    return r.out;
}

CvsFixture::CvsFixture(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::string& module)
    : root_(temp_ / "repo"), work_(temp_ / ("wc/" + module)), module_(module) {
    RunOk({"cvs", "-d", root_, "init"});
    std::string import = temp_ / "import";
    MakeDirs(import);
    for (const auto& [name, content] : files)
        WriteFile(import + "/" + name, content);
    // cvs import takes the files of the current folder, so it runs inside import. The checkout
    // below then creates wc/MODULE, the folder work_ names.
    RunOk({"cvs", "-Q", "-d", root_, "import", "-m", "initial", module, "vendor", "start"}, import);
    MakeDirs(temp_ / "wc");
    RunOk({"cvs", "-Q", "-d", root_, "checkout", module}, temp_ / "wc");
}

RunResult CvsFixture::Cvs(const std::vector<std::string>& args, const std::string& dir) const {
    std::vector<std::string> argv = {"cvs", "-d", root_};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, dir.empty() ? work_ : dir);
}

std::string CvsFixture::CheckoutAgain(const std::string& name) const {
    std::string parent = temp_ / name;
    MakeDirs(parent);
    RunOk({"cvs", "-Q", "-d", root_, "checkout", module_}, parent);
    return parent + "/" + module_;
}

std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return fds;
    // Listing the folder opens a descriptor itself, which has to be left out of the result.
    int own = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        int fd = std::atoi(e->d_name);
        if (fd != own)
            fds.push_back(fd);
    }
    ::closedir(dir);
    std::sort(fds.begin(), fds.end());
    return fds;
}

std::vector<int> ChildProcesses() {
    std::vector<int> children;
    const std::string self = std::to_string(::getpid());
    std::ifstream in("/proc/self/task/" + self + "/children");
    int pid;
    while (in >> pid)
        children.push_back(pid);
    // Children of other threads show up under their own task.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        // The first thread's task has the process id as its number, and its children were read
        // above; reading them again would list them twice.
        if (task.path().filename() == self)
            continue;
        std::ifstream t(task.path() / "children");
        while (t >> pid)
            children.push_back(pid);
    }
    std::sort(children.begin(), children.end());
    return children;
}

bool ReadUntil(int fd, std::string& out, const std::string& until, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        // Looked for before waiting, so text that is already in out ends the call without a read.
        // The waits are cut into 100 ms so that the limit is checked regularly.
        if (!until.empty() && out.find(until) != std::string::npos)
            return true;
        if (!platform::WaitReadable(fd, platform::DeadlineIn(std::chrono::milliseconds(100))))
            continue;
        const ssize_t n = platform::ReadSome(fd, buffer, sizeof buffer);
        // End of input or an error: a success only for a caller that gave no text to wait for and
        // wanted everything up to the end.
        if (n <= 0)
            return until.empty();
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

std::string Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry in PATH, as in "/bin::/usr/bin", means the current folder.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Only the pointer to the name is kept, so that text must outlive the object. old_ stays unset
// when the variable did not exist, and the destructor then removes it again. A null value removes
// the variable for the object's lifetime.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_, old_->c_str(), 1);
    else
        ::unsetenv(name_);
}

bool ProcessRunning(int pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may contain ")" itself, so the last one counts:
    // in "12 (a) b) S 1" the state is the S two characters after it. A missing stat file or state
    // Z, a process that has ended but was not waited for, counts as not running.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

} // namespace orvix::test
