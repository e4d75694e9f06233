// Helpers shared by the test suites: temporary folders, running programs, real CVS
// repositories made with the real client, and leak checks on descriptors and children.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvix::test {

// A fresh folder under $TMPDIR, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

struct RunResult {
    int exitCode = -1;
    std::string out; // standard output and standard error, interleaved
};

// Runs argv (no shell) in directory and waits; output is captured.
RunResult Run(const std::vector<std::string>& argv, const std::string& directory = {});
// Runs and fails the current test when the exit code is not 0.
std::string RunOk(const std::vector<std::string>& argv, const std::string& directory = {});

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirs(const std::string& path);

// A repository made with `cvs init`, a module imported from a file list and a working copy
// checked out of it.
class CvsFixture {
public:
    // files: relative path -> content. Folders are created as needed.
    explicit CvsFixture(const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& module = "proj");
    const std::string& root() const { return root_; } // the CVSROOT folder
    const std::string& work() const { return work_; } // the checked-out module
    std::string Path(const std::string& relative) const { return work_ + "/" + relative; }
    // Runs `cvs -d ROOT args...` in the working copy (or in dir).
    RunResult Cvs(const std::vector<std::string>& args, const std::string& dir = {}) const;
    // A second working copy of the module in a new folder; returns its path.
    std::string CheckoutAgain(const std::string& name) const;

private:
    TempDir temp_;
    std::string root_;
    std::string work_;
    std::string module_;
};

// The open descriptors of this process (from /proc/self/fd), sorted.
std::vector<int> OpenDescriptors();
// Child processes of this process that still exist (zombies included).
std::vector<int> ChildProcesses();
// Appends what fd delivers to out until `until` appears (empty: until end of file) or the
// time is up; true when it appeared (or the end came).
bool ReadUntil(int fd, std::string& out, const std::string& until, int limitMs = 60000);

// REGEDIT4 text that registers the folder of the workspace module file for the add-in
// (HKEY_LOCAL_MACHINE\SOFTWARE\WWhizInterface\NET "Path"); more keys may follow it.
std::string WorkspaceModuleRegistration(const std::string& moduleFile);

// Full path of a program on PATH, or empty.
std::string Which(const std::string& program);

// Sets (value) or removes (null) an environment variable of this process for its scope and
// puts the old state back. Only while no other thread reads the environment.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Whether the process exists and is not a zombie (one we did not start ourselves is reaped
// by whoever adopted it, maybe late).
bool ProcessRunning(int pid);

} // namespace orvix::test
