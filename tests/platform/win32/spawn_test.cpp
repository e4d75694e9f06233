// Starting children on Windows: the command line the child splits back into the same
// argv, its folder and environment, its standard handles, the 127/126 rules, the console
// flags, and the job that ends what it started.
#include "platform/spawn.h"

#include "platform/path_style.h"
#include "platform/unique_fd.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace orvix::platform {
namespace {

// Runs a small child program through Spawn and judges it by what arrives over pipes, by its exit
// code and by the state of its ProcessHandle. Tests whose child runs to its end go through
// RunChild, which makes the pipes, starts the child, closes the parent's write ends, reads both
// streams and then waits. Tests that need a failing start or a child that is still running call
// Spawn themselves.
const std::string kChild = ORVIX_TEST_CHILD;

// Lends the handle to a Win32 call; the UniqueFd still owns it, so the result must not be closed
// or kept beyond it.
HANDLE H(const UniqueFd& handle) {
    return reinterpret_cast<HANDLE>(handle.get());
}

// Everything until the writer's end is closed (everywhere).
std::string ReadToEnd(const UniqueFd& readEnd) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    // Once the last write handle is closed and the pipe is empty, ReadFile fails with a broken
    // pipe, which is the normal way out of this loop. A write end left open in this process would
    // make it wait forever.
    while (::ReadFile(H(readEnd), buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// One line, without its line end.
std::string ReadLine(const UniqueFd& readEnd) {
    std::string line;
    char c;
    DWORD got = 0;
    // Reads a single byte at a time so that nothing after the line end is taken from the pipe; a
    // later ReadToEnd on the same pipe still gets the rest.
    while (::ReadFile(H(readEnd), &c, 1, &got, nullptr) && got == 1 && c != '\n')
        line += c;
    return line;
}

struct Output {
    // Stays -1 when Spawn fails, so a child that never started cannot pass for one that ended with
    // 0.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the test child with argv after its program name; standard output and error go to
// pipes of their own.
Output RunChild(const std::vector<std::string>& arguments, SpawnRequest request = {}) {
    UniqueFd outRead, outWrite, errRead, errWrite;
    EXPECT_TRUE(MakePipe(outRead, outWrite));
    EXPECT_TRUE(MakePipe(errRead, errWrite));
    request.argv = {kChild};
    request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
    request.stdoutFd = outWrite.get();
    request.stderrFd = errWrite.get();
    // A request that leaves standard input at kInherit gets the null device, so a child that reads
    // it meets the end at once instead of waiting on the test's own input. A pipe set by the
    // caller is kept.
    if (request.stdinFd == SpawnRequest::kInherit)
        request.stdinFd = SpawnRequest::kNull;
    ProcessHandle child;
    Output output;
    const int error = Spawn(request, child);
    EXPECT_EQ(error, 0);
    if (error != 0)
        return output;
    // Our write ends go, so that the pipes end when the child's do.
    outWrite.reset();
    errWrite.reset();
    // The output is read before Wait: a child that writes more than the pipe holds blocks until
    // someone reads, and would never exit.
    output.out = ReadToEnd(outRead);
    output.err = ReadToEnd(errRead);
    output.exitCode = child.Wait();
    return output;
}

TEST(WindowsSpawnTest, ArgumentsArriveAsTheyWereGiven) {
    // Each word strains the quoting in its own way. For example, the one with a blank and a last
    // backslash needs quotes, and that backslash must be doubled or it would escape the closing
    // quote.
    const std::vector<std::string> arguments = {
        "--print-argv", "plain",         "two words",    "",          "a\"quote", "back\\slash",
        "trail\\",      "trail space\\", "\\\"both\\\"", "tab\there", "*?<>|&^%"};
    const Output output = RunChild(arguments);
    std::string expected;
    expected += "argv[0]=" + kChild + "\n";
    // The child counts its program name as argv[0], so arguments[0] is expected as argv[1].
    for (std::size_t i = 0; i < arguments.size(); ++i)
        expected += "argv[" + std::to_string(i + 1) + "]=" + arguments[i] + "\n";
    EXPECT_EQ(output.out, expected);
    // The words after the flag are no flags of the child's, which says so once it has printed.
    EXPECT_EQ(output.exitCode, 100);
}

TEST(WindowsSpawnTest, StartsInTheGivenFolderWithTheGivenEnvironment) {
    test::TempDir folder;
    SpawnRequest request;
    request.directory = folder.path();
    request.environment = std::vector<std::string>{"ORVIX_ONE=1", "SystemRoot=C:\\windows"};
    const Output output = RunChild({"--print-cwd"}, request);
    EXPECT_EQ(output.out, "cwd=" + folder.path() + "\n");
}

TEST(WindowsSpawnTest, StandardOutputAndErrorArriveApartAndTheExitCodeIsKept) {
    const Output output =
        RunChild({"--lines", "3", "out", "--err-lines", "2", "err", "--exit", "7"});
    EXPECT_EQ(output.out, "out 1\nout 2\nout 3\n");
    EXPECT_EQ(output.err, "err 1\nerr 2\n");
    EXPECT_EQ(output.exitCode, 7);
}

TEST(WindowsSpawnTest, StandardInputComesFromAPipeOrTheNullDevice) {
    EXPECT_EQ(RunChild({"--read-stdin"}).out, "stdin: 0 bytes\n");

    UniqueFd inRead, inWrite;
    ASSERT_TRUE(MakePipe(inRead, inWrite));
    const std::string data(100000, 'd');
    // The write needs its own thread: 100000 bytes may not fit the pipe, and WriteFile then blocks
    // until the child reads, which it can do only once RunChild below has started it.
    std::thread writer([&] {
        DWORD written = 0;
        ::WriteFile(H(inWrite), data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
        // Closing the write end gives the child its end of input; without it the child would go on
        // reading and RunChild would not return.
        inWrite.reset();
    });
    SpawnRequest request;
    request.stdinFd = inRead.get();
    const Output output = RunChild({"--read-stdin"}, request);
    writer.join();
    EXPECT_EQ(output.out, "stdin: 100000 bytes\n");
}

TEST(WindowsSpawnTest, StartFailuresFollowTheShellsCodes) {
    ProcessHandle child;
    SpawnStage stage = SpawnStage::Other;
    SpawnRequest missing;
    missing.argv = {"orvix-no-such-program-here"};
    int error = Spawn(missing, child, &stage);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(stage, SpawnStage::Program);
    EXPECT_EQ(StartFailureExitCode(error, stage), kExitProgramNotFound);
    EXPECT_FALSE(child.valid());

    test::TempDir folder;
    SpawnRequest noFolder;
    noFolder.argv = {kChild};
    noFolder.directory = folder / "missing";
    error = Spawn(noFolder, child, &stage);
    EXPECT_NE(error, 0);
    EXPECT_EQ(stage, SpawnStage::Folder);
    // The stage is passed along with the error: a missing folder has to count as "cannot execute",
    // unlike the missing program above.
    EXPECT_EQ(StartFailureExitCode(error, stage), kExitCannotExecute);

    // A file that is no program.
    const std::string text = folder / "notes.exe";
    test::WriteFile(text, "not a program\n");
    SpawnRequest notProgram;
    notProgram.argv = {text};
    error = Spawn(notProgram, child, &stage);
    EXPECT_NE(error, 0);
    EXPECT_EQ(StartFailureExitCode(error, stage), kExitCannotExecute);
    EXPECT_FALSE(child.valid());
}

TEST(WindowsSpawnTest, ProgramsAreFoundOnThePathOfTheChildEnvironment) {
    // Splits at the last backslash, so ORVIX_TEST_CHILD must use native separators: C:\b\child.exe
    // gives the folder C:\b, the name child.exe and the stem child.
    const std::string folder = kChild.substr(0, kChild.find_last_of('\\'));
    const std::string name = kChild.substr(kChild.find_last_of('\\') + 1);
    const std::string stem = name.substr(0, name.size() - 4); // without ".exe"
    // The variable must be found under the spelling Path, and the search must go on past the first
    // entry, which lacks the program, to the second.
    const std::vector<std::string> environment = {"Path=C:\\nowhere;" + folder};
    EXPECT_EQ(CompareNoCase(FindProgram(stem, environment), kChild), 0);
    EXPECT_EQ(CompareNoCase(FindProgram(name, environment), kChild), 0);
    EXPECT_EQ(FindProgram(stem, {"PATH=C:\\nowhere"}), "");
}

// The console of the child's own, as a redirected client gets it; its streams stay pipes.
TEST(WindowsSpawnTest, ANewHiddenConsoleKeepsThePipes) {
    SpawnRequest request;
    request.newConsole = true;
    request.showWindow = SW_HIDE;
    const Output output = RunChild({"--line", "through the pipe"}, request);
    EXPECT_EQ(output.out, "through the pipe\n");
}

TEST(WindowsSpawnTest, LettingGoOfARunningChildEndsWhatItStarted) {
    UniqueFd outRead, outWrite;
    ASSERT_TRUE(MakePipe(outRead, outWrite));
    SpawnRequest request;
    request.argv = {kChild, "--grandchild", "600000", "--sleep", "600000"};
    request.stdoutFd = outWrite.get();
    request.stdinFd = SpawnRequest::kNull;
    DWORD grandchild = 0;
    {
        // The end of this scope is the event under test: the handle goes while the child still
        // runs, and the grandchild has to end with it.
        ProcessHandle child;
        ASSERT_EQ(Spawn(request, child), 0);
        // Our own write end would keep the pipe open, and the last ReadToEnd would then never
        // finish.
        outWrite.reset();
        const std::string line = ReadLine(outRead);
        ASSERT_EQ(line.rfind("grandchild=", 0), 0u) << line;
        // The prefix "grandchild=" has 11 characters, so "grandchild=4321" gives the process id
        // 4321.
        grandchild = static_cast<DWORD>(std::stoul(line.substr(11)));
        EXPECT_FALSE(child.HasExited());
    }
    HANDLE process =
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, grandchild);
    // The grandchild may be gone completely by now, and OpenProcess then returns null; the pipe
    // check below still shows that nothing holds the write end.
    if (process) {
        EXPECT_EQ(::WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(::GetExitCodeProcess(process, &code));
        EXPECT_EQ(code, 1u); // ended with the job, not by its own end
        ::CloseHandle(process);
    }
    // Nothing holds the pipe any more.
    EXPECT_EQ(ReadToEnd(outRead), "");
}

TEST(WindowsSpawnTest, StopEndsARunningChildAndTellsWhenThereIsNone) {
    SpawnRequest request;
    request.argv = {kChild, "--sleep", "600000"};
    request.stdinFd = request.stdoutFd = request.stderrFd = SpawnRequest::kNull;
    ProcessHandle child;
    ASSERT_EQ(Spawn(request, child), 0);
    EXPECT_TRUE(child.Stop());
    EXPECT_EQ(child.Wait(), 1);
    // The child has ended, so Stop and Kill find nothing to end and return false, as Stop also
    // does on a handle that never had a child.
    EXPECT_FALSE(child.Stop());
    EXPECT_FALSE(child.Kill());
    EXPECT_FALSE(ProcessHandle().Stop());
}

} // namespace
} // namespace orvix::platform
