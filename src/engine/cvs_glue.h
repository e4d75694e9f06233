// CCvsGlue is the single runner of CVS client processes. It holds a queue of invocations
// (CvsInvocation), runs them one after another on a worker thread of its own,
// frames each run in the output pane with a header line and an exit line, routes the
// client's output to the pane (or standard output to a file) and can be stopped.
//
// Threads: the IDE's thread queues, starts, stops and asks IsActive; the worker runs the
// queue; the child-process layers' reader threads deliver console text through the
// ConsoleCallbacks entries. The line lock serialises line assembly and queues the lines in
// order; the pane is written after it is let go, so a slow pane never holds up Stop. The
// current run is guarded so that KillCurrent and the worker do not race.
#pragma once

#include "engine/console_callbacks.h"
#include "engine/cvs_invocation.h"
#include "engine/run_findings.h"
#include "engine/run_tail.h"
#include "platform/prompts/prompts.h"
#include "platform/unique_fd.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvix {

class AskpassChannel;
class ProtocolRun;

class CCvsGlue : public ConsoleCallbacks {
public:
    static constexpr std::chrono::milliseconds kDefaultRunPause{100};
    // A client's text without a line end is passed on in stretches of this many bytes, as
    // the start of its line (OutputServices::QueueFragment), rather than held back whole.
    static constexpr std::size_t kMaxUnfinishedLine = 1024 * 1024;
    // The exit code of a protocol client that was stopped without sending its quit.
    static constexpr int kEndedWithoutQuitCode = 1;
    // The exit code of a run stopped because its question was cancelled or could not be
    // answered: it failed, though its exit line says "killed".
    static constexpr int kQuestionUnansweredCode = 1;

    CCvsGlue();
    // Stops a running queue first, then joins the worker.
    ~CCvsGlue() override;
    CCvsGlue(const CCvsGlue&) = delete;
    CCvsGlue& operator=(const CCvsGlue&) = delete;

    // Index of the new entry. The run's loginRoot: the pserver root the run talks to; when
    // the run fails with cvs's request to log in, the user is asked "Log in to ROOT?" and,
    // after a login that succeeds, the run is made once more. Empty: never asked (a login
    // itself).
    int AddEntry(CvsInvocation run);
    // The same for a command line given as text, split once by InvocationFromText.
    int AddEntry(const std::string& commandLine, const std::string& directory,
                 const std::string& loginRoot = {});
    void ClearEntries();
    int GetEntryCount() const;
    // True while a queue runs or the current client is still alive.
    bool IsActive() const;
    // The number of queued commands when the worker started; 0 when it could not be
    // started; -1 when a queue is running or nothing is queued.
    int Start(bool useProtocol, int messagesLevel, bool dialUp, bool softWarnings, bool tty);
    // Ends the current client and skips the rest of the queue.
    bool Stop();
    // Ends the current client; true when one was ended (its "killed" line is written).
    bool KillCurrent();
    // The client's current question: the unfinished line of the run (a question normally
    // has no line end), else the run's last complete non-empty line; never text of an
    // earlier run.
    std::string GetQuestionText() const;
    // The unfinished line alone.
    std::string UnfinishedLine() const;

    // The current run's questions (any thread that asks them).
    // Its question was cancelled or could not be answered: the run counts as failed.
    void NoteQuestionUnanswered() { questionUnanswered_ = true; }
    // The run's CVSROOT, without any password; empty when unknown.
    std::string CurrentCvsroot() const;
    // A password question of this run, by key: given an answer before, and noting one.
    bool AnsweredBefore(const std::string& key) const;
    void NoteAnswered(const std::string& key);
    // Withdrawn once the current run has ended or been stopped: a protocol client's question
    // still open then closes by itself.
    std::shared_ptr<platform::Withdrawal> RunWithdrawal() const;
    // True once after a login was run again because its password was refused: its first
    // password question says so.
    bool TakeRefusedMark() { return refuseNextPassword_.exchange(false); }

    // How often a login whose password the server refused is asked in all.
    static constexpr int kLoginAttempts = 3;

    // ConsoleCallbacks.
    int consoleOut(const char* text, std::size_t length, CvsProcess* process) override;
    int consoleErr(const char* text, std::size_t length, CvsProcess* process) override;
    // All chunks of a read under one lock, and one delivery to the pane for them.
    void consoleChunks(std::span<const std::string_view> chunks, bool error,
                       CvsProcess* process) override;
    std::optional<std::string> getEnv(const std::string& name, CvsProcess* process) override;
    int onExit(int code, CvsProcess* process) override;

    // The latest lines of the runs and the current run's unfinished text, for a view that
    // covers the pane (any thread).
    RunOutput RecentOutput() const { return tail_.Take(); }

    // The exit code of the last run that ended (0 before any).
    int LastExitCode() const { return lastExitCode_.load(); }
    // Waits until no queue runs; true when idle within the timeout.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // The orvix-askpass helper that ssh started by a run uses for its questions (empty:
    // none). Set before Start.
    void SetAskpassHelper(std::string path) { askpassHelper_ = std::move(path); }
    // The pause after each run; tests and benchmarks shorten it.
    void SetRunPause(std::chrono::milliseconds pause) { runPauseMs_ = pause.count(); }

private:
    class RunnerQuestions;
    struct PlainRun;

    void RunQueue();
    // The channel for ssh's questions for a run; none for a run on the user's terminal,
    // where ssh asks there itself, or when the user chose an SSH_ASKPASS.
    void OpenAskpass(bool onUsersTerminal);
    // Withdraws a question of ssh's still open, then closes the channel.
    void CloseAskpass();
    // Clears what a run knows about its questions; the worker, before the run starts.
    void BeginRunQuestions(const std::vector<std::string>& argv, const std::string& directory);
    // The run is over or stopped: its open questions close.
    void WithdrawRunQuestions();
    bool RunOne(int index);
    // After a run that failed asking for a login: the question, the login and the run once
    // more. Worker thread.
    void LogInAndRetry(int index);
    // After a `cvs login` whose password the server refused: the login once more, its
    // password prompt saying that the answer was not accepted, up to kLoginAttempts in all.
    void RetryRefusedLogin(int index);
    bool RunCommand(const CvsInvocation& run, bool tty, int index);
    void WaitForCurrent();
    bool CurrentAlive() const;
    void ReportHeader(const std::string& commandLine, const std::string& directory,
                      const std::string& file, int index);
    void ReportExit(int code, bool killed);
    // ReportExit, at most once per run.
    void ReportExitOnce(int code, bool killed);
    void OnConsole(std::span<const std::string_view> chunks, bool error);
    void FlushLine();
    // Needs lineMutex_.
    void AppendConsole(std::string_view text, bool error);
    void CutLongLine();
    void RememberLastLine(std::string_view block);
    // Closes the output file; name is where the next run's standard output goes (empty:
    // the pane).
    void SetOutputFile(std::string name);
    void WriteToFile(const char* text, std::size_t length);
    void Pause(std::chrono::milliseconds duration) const;
    static bool HasIdeConnection();

    std::string askpassHelper_;
    std::unique_ptr<AskpassChannel> askpass_; // the worker's: the current run's channel
    // Takes back ssh's open questions when the run ends; lives as long as the channel.
    std::unique_ptr<platform::Withdrawal> askpassWithdrawal_;

    // The current run's questions.
    std::atomic<bool> questionUnanswered_{false};
    std::atomic<bool> loginRun_{false};      // the run is a `cvs login`
    std::atomic<bool> passwordGiven_{false}; // a password was answered in the run
    std::atomic<bool> refuseNextPassword_{false};
    bool loginRejected_ = false; // the server refused the password (under lineMutex_)
    struct LastRun {
        CvsInvocation run;
        bool tty = false;
    } lastRun_; // the worker's: the run started last
    mutable std::mutex questionMutex_;
    std::string runCvsroot_;
    std::shared_ptr<platform::Withdrawal> runWithdrawal_;
    std::vector<std::string> answeredKeys_;

    mutable std::mutex queueMutex_;
    std::vector<CvsInvocation> entries_;

    std::thread worker_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopRequested_{false};
    // A protocol client is being opened, and a kill asked for meanwhile (both set under
    // currentMutex_ where they meet the current run).
    std::atomic<bool> opening_{false};
    std::atomic<bool> killPending_{false};
    std::atomic<int> queueSize_{0}; // entries queued when the queue started
    std::mutex idleMutex_;
    std::condition_variable idle_;

    // Copies of the settings taken at Start.
    std::atomic<bool> useProtocol_{false};
    std::atomic<int> messagesLevel_{0};
    std::atomic<bool> dialUp_{false};
    std::atomic<bool> softWarnings_{false};
    std::atomic<bool> tty_{false};
    std::atomic<long long> runPauseMs_{kDefaultRunPause.count()};

    // The run in progress; shared so that KillCurrent can use it while the worker lets go.
    mutable std::mutex currentMutex_;
    std::shared_ptr<PlainRun> currentRedirector_;
    std::shared_ptr<ProtocolRun> currentProtocol_;
    std::atomic<bool> exitReported_{false};
    std::atomic<int> lastExitCode_{0};
    std::mutex killMutex_; // one KillCurrent at a time

    RunTail tail_; // the latest output, for views that cover the pane

    // The line lock: console line assembly, the pane writes it makes and the output file.
    mutable std::mutex lineMutex_;
    // The unfinished line of the stream that wrote last, and that of the other one: cvs
    // writes some lines to standard error in pieces while its standard output goes on, so
    // each stream's text is made into lines of its own.
    std::string unfinishedLine_;
    std::string otherStreamLine_;
    bool unfinishedIsError_ = false;
    std::string lastLine_;
    // Whether the current run's text is searched for cvs's request to log in, and whether
    // it was found.
    bool watchLogin_ = false;
    bool loginRequested_ = false;
    RunFindings findings_;       // what the current run's output says went wrong
    std::string outputFileName_; // resolved against the run's folder; empty: no file
    platform::UniqueFd outputFile_;
    bool outputFileFailed_ = false;
    std::string outputFileError_;    // why the output file lost text in this run; empty: none
    bool outputFileWritten_ = false; // opened once in this run: opening again appends
};

} // namespace orvix
