/*
 * Runs real programs such as sh and sleep to check how processes are started, what they inherit
 * and how they end. Tests of direct children fill in a SpawnRequest, pass it to Spawn, often
 * through Capture, and judge the result by output and wait status. Programs started with
 * LaunchProcess are not children of the test, so they are observed through files and /proc
 * instead. The shared ChildEnvironment, the signal actions and the standard descriptors belong to
 * the whole process, so a test that changes them puts them back. An empty ChildProcesses list at
 * the end of a test shows that nothing was left unreaped.
 */
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/launch_process.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace orvix::platform {
namespace {

// Reads until end of file or an error. On a pipe, end of file comes only when every write end is
// closed, so callers close their own copy first.
std::string ReadAll(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    return out;
}

// Runs argv with standard output on a pipe; returns what it printed and its exit code.
std::pair<std::string, int> Capture(SpawnRequest request) {
    UniqueFd r, w;
    EXPECT_TRUE(MakePipe(r, w));
    // The request carries only the number; w still owns the descriptor and must stay open until
    // Spawn has returned.
    request.stdoutFd = w.get();
    ProcessHandle child;
    int err = Spawn(request, child);
    EXPECT_EQ(err, 0);
    // Without this our own write end would keep the pipe open and ReadAll would never return.
    w.reset();
    // Reading comes before waiting: a child that fills the pipe blocks until somebody reads, and
    // would never exit if we waited first.
    std::string out = ReadAll(r.get());
    return {out, child.Wait()};
}

TEST(SpawnTest, ArgumentsWithShellCharactersArriveAsOneEach) {
    const std::string name = R"(a;b $(x) `y` & "q" it's.c)";
    SpawnRequest request;
    // printf repeats its format for each argument, giving one line apiece. If the quoted name were
    // split or expanded on the way, the number or text of the lines would change.
    request.argv = SplitCommandLine("printf %s\\n " + QuoteArgument(name) + " second");
    auto [out, code] = Capture(request);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, name + "\nsecond\n");
}

TEST(SpawnTest, StartsInTheGivenFolderWithTheChildEnvironment) {
    test::TempDir dir;
    ChildEnvironment::Instance().Set("ORVIX_SPAWN_PROBE", "value 1");
    SpawnRequest request;
    request.argv = {"sh", "-c", "pwd; echo \"$ORVIX_SPAWN_PROBE\""};
    request.directory = dir.path();
    auto [out, code] = Capture(request);
    // Unset before the checks, so that the variable does not stay in the shared environment for
    // later tests.
    ChildEnvironment::Instance().Unset("ORVIX_SPAWN_PROBE");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, dir.path() + "\nvalue 1\n");
}

TEST(SpawnTest, ProgramsAreLookedUpOnThePathOfTheChildEnvironment) {
    test::TempDir dir;
    test::MakeDirs(dir / "bin");
    test::WriteFile(dir / "bin/orvix-path-probe", "#!/bin/sh\necho probe \"$1\"\n");
    ASSERT_EQ(::chmod((dir / "bin/orvix-path-probe").c_str(), 0755), 0);
    // This file gets no execute permission, so FindProgram must pass over it and return an empty
    // string although the name matches.
    test::WriteFile(dir / "bin/orvix-not-executable", "#!/bin/sh\n");

    auto& env = ChildEnvironment::Instance();
    // Empty when PATH was not set, in which case the variable is removed again below instead of
    // being restored.
    const auto savedPath = env.Get("PATH");
    // The first folder does not exist, so the lookup has to go on to the next entry.
    env.Set("PATH", "/nonexistent:" + dir.path() + "/bin:/usr/bin:/bin");
    SpawnRequest request;
    request.argv = {"orvix-path-probe", "x y"};
    request.directory = dir.path();
    auto [out, code] = Capture(request);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "probe x y\n");
    EXPECT_EQ(FindProgram("orvix-path-probe", env.Snapshot()), dir / "bin/orvix-path-probe");
    EXPECT_EQ(FindProgram("orvix-not-executable", env.Snapshot()), "");
    EXPECT_TRUE(LaunchProcess("orvix-path-probe", nullptr, kShowNormal, nullptr));

    // The add-in's own PATH is not consulted.
    if (savedPath)
        env.Set("PATH", *savedPath);
    else
        env.Unset("PATH");
    ProcessHandle child;
    // The very request that ran above now fails, because the probe's folder is no longer on the
    // child's PATH.
    EXPECT_EQ(Spawn(request, child), ENOENT);
    EXPECT_FALSE(LaunchProcess("orvix-path-probe", nullptr, kShowNormal, nullptr));
}

TEST(SpawnTest, StartFailuresAreReportedBeforeAnythingRuns) {
    test::TempDir dir;
    // Start failures come back as errno values from Spawn itself, not as exit codes of a child. An
    // empty argv counts as a missing program, and a program that exists still fails when its
    // folder does not.
    struct Case {
        std::vector<std::string> argv;
        std::optional<std::string> directory;
        int error;
    } cases[] = {
        {{"orvix-no-such-program"}, std::nullopt, ENOENT},
        {{"/no/such/dir/program"}, std::nullopt, ENOENT},
        {{"./relative-missing"}, std::nullopt, ENOENT},
        {{"true"}, dir / "missing", ENOENT},
        {{}, std::nullopt, ENOENT},
    };
    for (const auto& c : cases) {
        SpawnRequest request;
        request.argv = c.argv;
        request.directory = c.directory;
        ProcessHandle child;
        EXPECT_EQ(Spawn(request, child), c.error);
        EXPECT_FALSE(child.valid());
    }
    EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST(SpawnTest, OnlyTheGivenDescriptorsReachTheChild) {
    UniqueFd leakR, leakW;
    ASSERT_TRUE(MakePipe(leakR, leakW));
    // A descriptor without close-on-exec must not reach the child either.
    int plain = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(plain, 0);
    UniqueFd plainGuard(plain);
    UniqueFd passR, passW;
    ASSERT_TRUE(MakePipe(passR, passW));

    SpawnRequest request;
    request.argv = {"sh", "-c", "ls /proc/self/fd"};
    // The child sees this descriptor as 3 whatever its number is here. It cannot be 3 in the test,
    // since the descriptors opened before it are still open and hold lower numbers.
    request.inheritFds = {passW.get()};
    auto [out, code] = Capture(request);
    EXPECT_EQ(code, 0);
    // 0, 1, 2, the inherited 3, and the descriptor ls opens for the listing.
    std::vector<std::string> lines;
    // Splits the listing into lines. It relies on the newline after the last entry: start then
    // equals the size of out and the loop ends.
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(lines.size(), 5u) << out;
    EXPECT_EQ(lines[3], "3") << out;
}

// One of our standard descriptors stands in for something else while a test runs (closed,
// or a pipe end there); put back on destruction.
class DescriptorSwap {
public:
    // The copy is taken before fd is replaced, and at 3 or above so that it never lands on a
    // standard descriptor that another swap has closed. Close-on-exec keeps it out of started
    // programs. A negative replacement means that fd is simply closed.
    DescriptorSwap(int fd, int replacement) : fd_(fd), saved_(::fcntl(fd, F_DUPFD_CLOEXEC, 3)) {
        if (replacement >= 0)
            ::dup2(replacement, fd);
        else
            ::close(fd);
    }
    // Puts the old descriptor back first; saved_ closes its copy afterwards, when the members are
    // destroyed.
    ~DescriptorSwap() { ::dup2(saved_.get(), fd_); }
    DescriptorSwap(const DescriptorSwap&) = delete;
    DescriptorSwap& operator=(const DescriptorSwap&) = delete;

private:
    int fd_;
    UniqueFd saved_;
};

TEST(SpawnTest, StandardDescriptorsAsSourcesAreNotOverwritten) {
    // Our descriptor 0 (a pipe here) as the child's standard output, beside a standard
    // input on /dev/null that is mapped to 0 first.
    {
        UniqueFd r, w;
        ASSERT_TRUE(MakePipe(r, w));
        SpawnRequest request;
        request.argv = {"sh", "-c", "echo out"};
        request.stdinFd = SpawnRequest::kNull;
        request.stdoutFd = 0;
        ProcessHandle child;
        {
            // The swap lasts only for the call to Spawn. If the child's 0 were overwritten with
            // /dev/null before its 1 was made from it, "out" would vanish and the pipe would stay
            // empty.
            DescriptorSwap swap(0, w.get());
            ASSERT_EQ(Spawn(request, child), 0);
        }
        // With the swap undone, w is our last write end, and closing it lets ReadAll finish.
        w.reset();
        EXPECT_EQ(ReadAll(r.get()), "out\n");
        EXPECT_EQ(child.Wait(), 0);
    }
    // With our standard input closed, /dev/null must not land on 0 and be replaced there by
    // the child's standard input before it is mapped to standard output.
    {
        UniqueFd inR, inW, errR, errW;
        ASSERT_TRUE(MakePipe(inR, inW));
        ASSERT_TRUE(MakePipe(errR, errW));
        SpawnRequest request;
        // cat copies its input to standard output, which should be /dev/null. If the read end of
        // the input pipe were there instead, cat would complain on standard error and "done" would
        // not be the only text.
        request.argv = {"sh", "-c", "cat; echo done >&2"};
        request.stdinFd = inR.get();
        request.stdoutFd = SpawnRequest::kNull;
        request.stderrFd = errW.get();
        ProcessHandle child;
        {
            // With 0 closed, the next descriptor opened in this process gets number 0, which is
            // the collision being tested.
            DescriptorSwap swap(0, -1);
            ASSERT_EQ(Spawn(request, child), 0);
        }
        inR.reset();
        errW.reset();
        ASSERT_EQ(::write(inW.get(), "hello\n", 6), 6);
        // Gives cat its end of file. Otherwise cat would wait for input while ReadAll waits for
        // cat's shell to finish.
        inW.reset();
        EXPECT_EQ(ReadAll(errR.get()), "done\n");
        EXPECT_EQ(child.Wait(), 0);
    }
}

// A child that must not outlive its caller starts the same way: its folder, its
// environment, its descriptors and none of ours, its own group, start failures reported.
TEST(SpawnTest, AChildThatDiesWithItsCallerStartsAsAnyOther) {
    test::TempDir dir;
    UniqueFd passR, passW;
    ASSERT_TRUE(MakePipe(passR, passW));
    ChildEnvironment::Instance().Set("ORVIX_SPAWN_PROBE", "value 2");
    SpawnRequest request;
    // The script prints its folder, the variable, the number of open descriptors, "leader" if its
    // process group id equals its own pid, and "unblocked" if its signal mask is all zeros. The
    // dot in the grep pattern matches the tab after the field name. The last command decides the
    // exit code, so a blocked signal also makes it nonzero.
    request.argv = {"sh", "-c",
                    "pwd; echo \"$ORVIX_SPAWN_PROBE\"; ls /proc/self/fd | wc -l; "
                    "[ \"$(ps -o pgid= -p $$ | tr -d ' ')\" = $$ ] && echo leader; "
                    "grep -q 'SigBlk:.0000000000000000' /proc/self/status && echo unblocked"};
    request.directory = dir.path();
    request.inheritFds = {passW.get()};
    request.dieWithCaller = true;
    auto [out, code] = Capture(request);
    ChildEnvironment::Instance().Unset("ORVIX_SPAWN_PROBE");
    EXPECT_EQ(code, 0);
    // 0, 1, 2, the inherited 3 and the one ls lists with.
    EXPECT_EQ(out, dir.path() + "\nvalue 2\n5\nleader\nunblocked\n");

    // The last case names a folder as the program: it is found but cannot be executed, hence
    // EACCES and not ENOENT.
    for (const auto& [argv, directory, error] :
         std::vector<std::tuple<std::vector<std::string>, std::optional<std::string>, int>>{
             {{"orvix-no-such-program"}, std::nullopt, ENOENT},
             {{"true"}, dir / "missing", ENOENT},
             {{dir.path()}, std::nullopt, EACCES}}) {
        SpawnRequest failing;
        failing.argv = argv;
        failing.directory = directory;
        failing.dieWithCaller = true;
        ProcessHandle child;
        EXPECT_EQ(Spawn(failing, child), error) << argv[0];
        EXPECT_FALSE(child.valid());
    }
    EXPECT_TRUE(test::ChildProcesses().empty());
}

// The thread that started it ends, and the child with it (as it does when the host dies).
TEST(SpawnTest, AChildThatDiesWithItsCallerEndsWithTheStartingThread) {
    // Declared outside the thread so that the handle outlives it and can still be waited on.
    ProcessHandle child;
    std::thread starter([&] {
        SpawnRequest request;
        request.argv = {"sleep", "60"};
        request.dieWithCaller = true;
        EXPECT_EQ(Spawn(request, child), 0);
    });
    // Only the starting thread has ended here; the process goes on. The sleep is much longer than
    // the test, and the SIGKILL checked below tells a forced end from a normal one.
    starter.join();
    ASSERT_TRUE(child.valid());
    EXPECT_TRUE(child.WaitFor(10000));
    EXPECT_EQ(child.ExitSignal(), SIGKILL);
}

TEST(SpawnTest, ExitCodesAndSignals) {
    // A child ended by a signal reports 128 plus the signal number, as shells do: SIGTERM is 15,
    // so Wait gives 143.
    struct Case {
        const char* script;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + SIGTERM}};
    for (const auto& c : cases) {
        SpawnRequest request;
        request.argv = {"sh", "-c", c.script};
        ProcessHandle child;
        ASSERT_EQ(Spawn(request, child), 0);
        EXPECT_EQ(child.Wait(), c.code) << c.script;
    }
}

TEST(SpawnTest, SignalReachesTheWholeGroupAndDestructorReaps) {
    SpawnRequest request;
    // The shell has one sleep in the background and one in the foreground, so a signal sent to the
    // shell alone would leave both running.
    request.argv = {"sh", "-c", "sleep 30 & sleep 30; wait"};
    ProcessHandle child;
    ASSERT_EQ(Spawn(request, child), 0);
    // A wait that times out returns false and leaves the child running, with the handle still
    // usable.
    EXPECT_FALSE(child.WaitFor(50));
    EXPECT_TRUE(child.Signal(SIGKILL));
    EXPECT_TRUE(child.WaitFor(10000));
    EXPECT_EQ(child.ExitCode(), 128 + SIGKILL);
    // The background sleep was in the same group and goes too (its reaper is init).
    bool groupGone = false;
    // Signal 0 sends nothing and only asks whether the group still has a member; the negative pid
    // addresses the group. The killed sleeps are reaped by another process at its own pace, so
    // this polls for up to 1000 times 10 ms.
    for (int i = 0; i < 1000 && !groupGone; ++i) {
        groupGone = ::kill(-child.pid(), 0) != 0;
        if (!groupGone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(groupGone);

    {
        // Leaves the scope with its shell still running, so the destructor alone has to deal with
        // the child; otherwise it would show up in ChildProcesses.
        ProcessHandle running;
        ASSERT_EQ(Spawn(request, running), 0);
    }
    EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST(LaunchProcessTest, StartsDetachedAndReportsMissingPrograms) {
    test::TempDir dir;
    const std::string marker = dir / "started";
    std::string folder = dir.path();
    // The script writes to a relative name, so the marker appears in dir only if the program was
    // started in the given folder.
    const auto launched = LaunchProcess(
        "sh -c " + QuoteArgument("pwd > started; echo $$ >> started"), &folder, kShowNormal, nullptr);
    ASSERT_TRUE(launched);
    EXPECT_GT(launched->ProcessId(), 0);
    // The first and last newline are at the same place while the file has one line, and both
    // searches fail while it has none. The loop therefore waits for the second line, for at most
    // 500 times 10 ms.
    for (int i = 0;
         i < 500 && test::ReadFile(marker).find('\n', 0) == test::ReadFile(marker).rfind('\n'); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::ReadFile(marker).substr(0, folder.size()), folder);
    // Not our child: nothing to reap, no zombie.
    EXPECT_TRUE(test::ChildProcesses().empty());

    EXPECT_FALSE(LaunchProcess("orvix-no-such-program --x", nullptr, kShowNormal, nullptr));
    std::string missing = dir / "missing";
    EXPECT_FALSE(LaunchProcess("true", &missing, kShowNormal, nullptr));
    EXPECT_FALSE(LaunchProcess("   ", nullptr, kShowNormal, nullptr));
    EXPECT_TRUE(test::ChildProcesses().empty());
}

// The line of /proc/PID/status that begins with field ("SigBlk:"), without the field.
std::string StatusField(pid_t pid, const std::string& field) {
    const std::string status = test::ReadFile("/proc/" + std::to_string(pid) + "/status");
    // The leading newline ties the match to the start of a line. The very first line of the file
    // has none before it, so asking for that field gives "?".
    const size_t at = status.find("\n" + field);
    if (at == std::string::npos)
        return "?";
    const size_t begin = status.find_first_not_of(" \t", at + 1 + field.size());
    return status.substr(begin, status.find('\n', begin) - begin);
}

TEST(LaunchProcessTest, ProgramRunsAloneWithNullStreamsAndDefaultSignals) {
    // The caller blocks and ignores signals; the program must start with neither.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    std::optional<LaunchedProcess> launched;
    // The signal mask belongs to a thread, so blocking signals in a separate one leaves the test's
    // own mask alone.
    std::thread caller([&] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigaddset(&blocked, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        launched = LaunchProcess("sleep 60", nullptr, kShowNormal, nullptr);
    });
    caller.join();
    ::sigaction(SIGPIPE, &previous, nullptr);
    ASSERT_TRUE(launched);
    const pid_t pid = launched->ProcessId();
    ASSERT_GT(pid, 0);

    // Signals 32 and 33 belong to the C library, which lets nobody change them; whatever
    // state our own process was given for them is not ours to reset.
    auto signalSet = [](const std::string& hex) {
        // Signal n is bit n-1 in these masks, so 32 and 33 are bits 31 and 32.
        const std::uint64_t reserved = (std::uint64_t{1} << 31) | (std::uint64_t{1} << 32);
        return std::stoull(hex, nullptr, 16) & ~reserved;
    };
    EXPECT_EQ(signalSet(StatusField(pid, "SigBlk:")), 0u);
    EXPECT_EQ(signalSet(StatusField(pid, "SigIgn:")), 0u);
    EXPECT_NE(::getsid(pid), ::getsid(0));
    EXPECT_NE(::getpgid(pid), ::getpgid(0));
    // The program may hold a file of its own for a moment while it starts (its locale);
    // a descriptor of ours would stay for good.
    const std::vector<std::string> expected = {"0 /dev/null", "1 /dev/null", "2 /dev/null"};
    std::vector<std::string> fds;
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    // Tries up to 500 times, 10 ms apart. The entries are sorted because a directory lists them in
    // no fixed order. A descriptor closed between listing and reading yields an empty target
    // through ec instead of an exception, and the next round reads again.
    for (int attempt = 0; attempt < 500; ++attempt) {
        fds.clear();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(fdDir, ec))
            fds.push_back(entry.path().filename().string() + " " +
                          std::filesystem::read_symlink(entry.path(), ec).string());
        std::sort(fds.begin(), fds.end());
        if (fds == expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(fds, expected);
    EXPECT_TRUE(test::ChildProcesses().empty());
    // Nothing else ends this program early: it is no child of ours and would sleep on after the
    // test.
    EXPECT_TRUE(launched->Terminate());
}

TEST(LaunchProcessTest, AProgramThatCannotBeExecutedIsAFailure) {
    test::TempDir dir;
    const std::string bad = dir / "not-a-program";
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
    // escape. The length 19 is that one byte plus the 18 characters after it.
    test::WriteFile(bad, std::string("\x7f"
                                     "ELF but not really",
                                     19));
    ASSERT_EQ(::chmod(bad.c_str(), 0755), 0);
    // The file is found and has execute permission, so only the exec itself can fail, and that
    // failure must still reach the caller.
    EXPECT_FALSE(LaunchProcess(QuoteArgument(bad), nullptr, kShowNormal, nullptr));
    // Starts as true so that the call must change it. The result is checked after the block, when
    // standard output is back and a failure can be printed.
    bool started = true;
    {
        // With our standard input and output closed the report pipe would land on 0 and 1,
        // where the program's streams go.
        DescriptorSwap in(0, -1);
        DescriptorSwap out(1, -1);
        started = LaunchProcess(QuoteArgument(bad), nullptr, kShowNormal, nullptr).has_value();
    }
    EXPECT_FALSE(started);
    EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST(ChildEnvironmentTest, SetGetUnsetAndSnapshot) {
    ChildEnvironment env;
    env.Set("ORVIX_A", "1");
    env.Set("ORVIX_A", "2");
    // A name with an equals sign must be refused: as the entry BAD=NAME=x it would read back as a
    // variable BAD.
    env.Set("BAD=NAME", "x");
    EXPECT_EQ(env.Get("ORVIX_A").value_or(""), "2");
    // Names are compared whole; the beginning of an existing name is not a match.
    EXPECT_FALSE(env.Get("ORVIX_").has_value());
    EXPECT_FALSE(env.Get("BAD").has_value());
    auto snapshot = env.Snapshot();
    // Exactly one entry: the second Set replaced the first value instead of adding another line.
    EXPECT_EQ(std::count(snapshot.begin(), snapshot.end(), "ORVIX_A=2"), 1);
    env.Unset("ORVIX_A");
    EXPECT_FALSE(env.Get("ORVIX_A").has_value());
    // An empty value is still a set variable, distinct from one that was never set.
    env.Set("ORVIX_EMPTY", "");
    EXPECT_EQ(env.Get("ORVIX_EMPTY").value_or("unset"), "");
}

TEST(ChildEnvironmentTest, SafeFromManyThreads) {
    ChildEnvironment env;
    std::vector<std::thread> threads;
    // Each thread writes a name of its own while reading what all of them share. t is captured by
    // value because the loop goes on changing it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&env, t] {
            for (int i = 0; i < 500; ++i) {
                env.Set("ORVIX_T" + std::to_string(t), std::to_string(i));
                (void)env.Get("HOME");
                (void)env.Snapshot();
            }
        });
    for (auto& th : threads)
        th.join();
    // i runs from 0 to 499, so 499 is the last value each thread wrote, and no other thread may
    // have overwritten or lost it.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(env.Get("ORVIX_T" + std::to_string(t)).value_or(""), "499");
}

} // namespace
} // namespace orvix::platform
