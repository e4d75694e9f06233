// CRedirect runs one command line as a child process whose standard streams are pipes held
// by the add-in, hands everything the child writes to the derived class as it arrives,
// records the exit code and can stop the child. CCvsRedirect forwards the output and the
// error texts to the runner's ConsoleCallbacks.
//
// Without standard pipes (the TTY flag) the child either shares our terminal, which it gets
// as its foreground for the run, or runs on a pseudo-terminal of ours (UsePseudoTerminal).
//
// Threads: StartAndWait runs on the runner's worker thread, which also reads the child's
// output (both pipes, or the pseudo-terminal); Kill, IsRunning and WriteStdIn may be
// called from any other thread.
#pragma once

#include "engine/console_callbacks.h"
#include "engine/pty_run.h"
#include "platform/spawn.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace orvix {

class CRedirect {
public:
    // Show values and start-up flags as the child's console is described; Linux has no
    // console window, so only the "use standard handles" flag changes anything.
    static constexpr int kShowHidden = 0;
    static constexpr int kShowNormal = 5;
    static constexpr int kShowMinimizedNoActivate = 7;
    static constexpr int kStartfUseShowWindow = 0x1;
    static constexpr int kStartfUseStdHandles = 0x100;

    // How long Kill waits after asking the child to end before it forces it.
    static constexpr int kKillWaitMs = 3000;

    // Owns one descriptor cell: its own, or a field of the redirector it is bound to. The
    // name appears in error texts ("CloseHandle (child stdin)"). Closes on destruction.
    class CSmartHandle {
    public:
        CSmartHandle(const char* name, CRedirect* owner, int* cell = nullptr);
        virtual ~CSmartHandle();
        CSmartHandle(const CSmartHandle&) = delete;
        CSmartHandle& operator=(const CSmartHandle&) = delete;

        int Get() const { return cell_ ? *cell_ : -1; }
        void Set(int fd);
        // "<operation> (<name>)".
        std::string Describe(const char* operation) const;
        // Closes the descriptor; a failure is reported and leaves the cell unchanged.
        bool Close();

    private:
        int* cell_ = nullptr;
        std::unique_ptr<int> ownCell_;
        const char* name_;
        CRedirect* owner_;
    };

    enum class KillResult {
        NotRunning, // the child had ended (or never started); nothing was done
        Stopped,    // the child was running and has been ended
        Failed,     // the child would not end
    };

    CRedirect(std::string commandLine, const std::string* startDirectory);
    // The child's arguments as they are, the program first.
    CRedirect(std::vector<std::string> argv, const std::string* startDirectory);
    virtual ~CRedirect();
    CRedirect(const CRedirect&) = delete;
    CRedirect& operator=(const CRedirect&) = delete;

    // Starts the child and returns once it has ended and its output is drained, or once
    // starting failed (the error went to OnError). Runs once; later calls do nothing.
    virtual void StartAndWait();
    // Asks the child's process group to end (SIGTERM), waits up to kKillWaitMs, then
    // forces it (SIGKILL). True when the child has ended. A child that has not been started
    // yet will not be started.
    virtual bool Kill();
    // The child's process id; 0 when no child is held.
    virtual pid_t GetProcessHandle() const;
    // The child's exit code (128 + N after a death by signal N); 127 when the program was
    // not found and 126 when it could not be started otherwise; 0 until the child has
    // ended, and when Kill ended it.
    virtual std::uint32_t GetExitCode() const { return exitCode_.load(); }
    virtual int GetShowWindow() const { return kShowHidden; }
    virtual int GetStartupFlags() const { return kStartfUseShowWindow | kStartfUseStdHandles; }
    virtual void OnStdOut(const char* text, std::size_t length) = 0;
    virtual void OnStdErr(const char* text, std::size_t length) = 0;
    // The chunks of one read (each zero-terminated, at most 8191 bytes); the default
    // passes them to OnStdOut or OnStdErr one by one.
    virtual void OnReadChunks(std::span<const std::string_view> chunks, bool error);
    // Writes to the child's standard input (a negative length: up to the terminating
    // zero). Bytes written, or -1 after reporting "Write StdIn".
    virtual int WriteStdIn(const char* data, int length);
    virtual void OnError(const std::string& text) = 0;

    // Runs a child without standard pipes on a pseudo-terminal of ours instead of our own
    // standard streams; its questions are answered through questions (borrowed, may be
    // null). Called before StartAndWait.
    void UsePseudoTerminal(TerminalQuestions* questions);

    // With standard pipes: the child's standard input is at its end from the start (our end
    // is closed once it runs) and the child has a session of its own without a terminal,
    // so that a client that would ask for something reads end of file and fails with its
    // own message, instead of waiting for an answer that nobody sees. WriteStdIn then
    // fails. Called before StartAndWait.
    void GiveStdInEndOfFile() { stdinAtEnd_ = true; }

    // The child's environment in place of the ChildEnvironment snapshot ("NAME=value").
    // Called before StartAndWait.
    void SetEnvironment(std::vector<std::string> environment) {
        environment_ = std::move(environment);
    }

    // Kill with its outcome told apart.
    KillResult KillChild();
    // True while a started child has not ended.
    bool IsChildRunning() const;
    // True once the child was ended by Kill.
    bool WasKilled() const { return killed_.load(); }

protected:
    // Makes a pipe: the end named by childRead or childWrite (exactly one) is the child's,
    // the other end goes into target. Both ends are close-on-exec.
    static bool CreatePipe(CRedirect* owner, CSmartHandle* childRead, CSmartHandle* childWrite,
                           CSmartHandle& target);

private:
    class ProcessGuard;
    enum class State { NotStarted, Running, Finished };

    // The body of StartAndWait; the exit code, or -1 after a failure.
    int OpenProcess();
    int OpenProcessBody();
    // Delivers both streams until each is at its end of file, or until the child has ended
    // and the pipe is empty; -1 for a stream that is not read.
    void ReadPipes(int outFd, int errFd, int pidfd, pid_t pid);
    bool ChildEnded() const; // needs mutex_
    void ForceEnd();         // SIGKILL to the group of a running child

    // The child on a pseudo-terminal: one reader converses with it.
    void ConverseOnTerminal(int master, const std::string& slavePath, int pidfd, pid_t pid);

    std::vector<std::string> argv_;
    const std::string* startDirectory_;
    std::optional<std::vector<std::string>> environment_;
    bool pseudoTerminal_ = false;
    bool stdinAtEnd_ = false;
    TerminalQuestions* questions_ = nullptr;

    mutable std::mutex mutex_; // guards process_, state_, stdinWriter_
    platform::ProcessHandle process_;
    State state_ = State::NotStarted;
    std::atomic<std::uint32_t> exitCode_{0};
    std::atomic<bool> killed_{false};
    int stdinWriter_ = -1;
    int stdoutReader_ = -1;
    int stderrReader_ = -1;
};

class CCvsRedirect : public CRedirect {
public:
    // callbacks may be null: the output is then dropped.
    CCvsRedirect(ConsoleCallbacks* callbacks, std::string commandLine, bool dialUp,
                 const std::string* startDirectory, bool tty);
    CCvsRedirect(ConsoleCallbacks* callbacks, std::vector<std::string> argv, bool dialUp,
                 const std::string* startDirectory, bool tty);

    int GetShowWindow() const override;
    int GetStartupFlags() const override;
    void OnStdOut(const char* text, std::size_t length) override;
    void OnStdErr(const char* text, std::size_t length) override;
    void OnReadChunks(std::span<const std::string_view> chunks, bool error) override;
    void OnError(const std::string& text) override;

    bool IsRunning() const { return IsChildRunning(); }

private:
    ConsoleCallbacks* callbacks_;
    bool tty_;
    bool dialUp_; // kept for the show value; a Linux child has no console window to minimise
};

} // namespace orvix
