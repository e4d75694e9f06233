#include "engine/cvs_glue.h"

#include "engine/askpass_channel.h"
#include "engine/cmd_args.h"
#include "engine/cvs_redirect.h"
#include "engine/cvsgui_process.h"
#include "engine/cvsgui_prompts.h"
#include "engine/cvsgui_requests.h"
#include "engine/protocol_run.h"
#include "engine/run_root.h"
#include "engine/text_utils.h"
#include "host/services/output_services.h"
#include "integration/integration_manager.h"
#include "platform/command_line.h"
#include "platform/launch_process.h"
#include "platform/posix/io.h"
#include "platform/prompts/prompts.h"
#include "platform/system_error.h"
#include "settings/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <system_error>
#include <unistd.h>

namespace orvix {

namespace {

constexpr int kProtocolStopWaitMs = 3000;
constexpr std::chrono::milliseconds kBlinkPause{100};
constexpr unsigned kColourFailed = 0x0000FF;
constexpr unsigned kColourSucceeded = 0x00FF00;
constexpr int kFlashMs = 500;

// cvs's words when a pserver refused the run for want of a login (or a right password).
bool AsksForLogin(std::string_view text) {
    return text.find("try \"cvs login\"") != std::string_view::npos ||
           text.find("used empty password") != std::string_view::npos ||
           text.find("authorization failed") != std::string_view::npos;
}

std::string ResolveInFolder(const std::string& file, const std::string& directory) {
    if (file.empty() || file[0] == '/' || directory.empty())
        return file;
    return directory.back() == '/' ? directory + file : directory + "/" + file;
}

} // namespace

// A client's questions on a pseudo-terminal, asked as a protocol client's are.
class CCvsGlue::RunnerQuestions final : public TerminalQuestions {
public:
    explicit RunnerQuestions(CCvsGlue& runner) : runner_(runner) {}
    std::optional<std::string> AskYesNo(const TerminalQuestion& question) override {
        return AskRunnerYesNo(question.prompt, runner_, question.withdrawal);
    }
    std::optional<std::string> AskPassword(const TerminalQuestion& question) override {
        platform::PasswordRequest request;
        request.name = question.prompt;
        request.clientPrompt = question.prompt;
        // A login run again after a refusal: its first question says so.
        request.refused = runner_.TakeRefusedMark() || question.refused;
        request.withdrawal = question.withdrawal;
        std::optional<std::string> answer = AskRunnerPassword(request, runner_);
        if (answer)
            runner_.NoteAnswered(question.prompt);
        return answer;
    }

private:
    CCvsGlue& runner_;
};

// A redirector together with the folder it starts in (the redirector keeps a pointer).
struct CCvsGlue::PlainRun {
    PlainRun(CCvsGlue& runner, const std::vector<std::string>& argv, bool dialUp,
             std::string folder, bool tty)
        : directory(std::move(folder)), questions(runner),
          redirect(&runner, argv, dialUp, &directory, tty) {
        // A client that talks to a terminal gets the user's only where the user answers
        // questions on it; elsewhere (a window, a script) a pseudo-terminal of ours.
        if (tty && !platform::Prompts().UsesTerminal())
            redirect.UsePseudoTerminal(&questions);
        // A plain run has nowhere to show a question: a client that would ask fails at once
        // with its own message rather than wait unseen.
        if (!tty)
            redirect.GiveStdInEndOfFile();
    }
    std::string directory;
    RunnerQuestions questions;
    CCvsRedirect redirect;
};

CCvsGlue::CCvsGlue() {
    // A host killed during an ssh run left its socket behind: this start removes it.
    RemoveStaleAskpassSocketsOnce();
}

CCvsGlue::~CCvsGlue() {
    if (worker_.joinable()) {
        if (busy_)
            Stop();
        worker_.join();
    }
}

// ---- the queue ------------------------------------------------------------------------

int CCvsGlue::AddEntry(CvsInvocation run) {
    std::lock_guard lock(queueMutex_);
    entries_.push_back(std::move(run));
    return static_cast<int>(entries_.size()) - 1;
}

int CCvsGlue::AddEntry(const std::string& commandLine, const std::string& directory,
                       const std::string& loginRoot) {
    return AddEntry(InvocationFromText(commandLine, directory, loginRoot));
}

void CCvsGlue::ClearEntries() {
    std::lock_guard lock(queueMutex_);
    entries_.clear();
}

int CCvsGlue::GetEntryCount() const {
    std::lock_guard lock(queueMutex_);
    return static_cast<int>(entries_.size());
}

bool CCvsGlue::IsActive() const {
    if (busy_)
        return true;
    return CurrentAlive();
}

bool CCvsGlue::CurrentAlive() const {
    std::lock_guard lock(currentMutex_);
    if (useProtocol_)
        return currentProtocol_ && currentProtocol_->IsRegistered();
    return currentRedirector_ && currentRedirector_->redirect.IsRunning();
}

int CCvsGlue::Start(bool useProtocol, int messagesLevel, bool dialUp, bool softWarnings, bool tty) {
    const int count = GetEntryCount();
    if (count <= 0)
        return -1;
    bool expected = false;
    if (!busy_.compare_exchange_strong(expected, true))
        return -1;
    // A stop asked for while nothing ran is not meant for this queue.
    stopRequested_ = false;
    queueSize_ = count;
    useProtocol_ = useProtocol;
    messagesLevel_ = messagesLevel;
    dialUp_ = dialUp;
    softWarnings_ = softWarnings;
    tty_ = tty;
    // The previous queue's worker has finished its work; let it go.
    if (worker_.joinable())
        worker_.join();
    try {
        worker_ = std::thread(&CCvsGlue::RunQueue, this);
    } catch (const std::system_error&) {
        {
            std::lock_guard lock(idleMutex_);
            busy_ = false;
        }
        idle_.notify_all();
        return 0;
    }
    return count;
}

bool CCvsGlue::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(idleMutex_);
    return idle_.wait_for(lock, timeout, [this] { return !busy_.load(); });
}

void CCvsGlue::RunQueue() {
    busy_ = true;
    try {
        // The entries queued at Start; anything added meanwhile is dropped with the queue.
        const int count = queueSize_;
        for (int i = 0; i < count; ++i) {
            // The pause lies between two runs, never after the last: whoever waits for the
            // queue to end does not wait for it.
            if (i > 0)
                Pause(std::chrono::milliseconds(runPauseMs_.load()));
            if (stopRequested_)
                break;
            if (RunOne(i))
                WaitForCurrent();
            RetryRefusedLogin(i);
            LogInAndRetry(i);
        }
    } catch (const std::bad_alloc&) {
        OutputServices::OutputLine("Not enought memory...", true);
    }
    // A run without an exit report (a protocol client that never sent its quit) leaves
    // neither its last text nor its output file behind.
    FlushLine();
    SetOutputFile({});
    CloseAskpass(); // a run that did not start kept its channel until now
    ClearEntries();
    stopRequested_ = false;
    {
        std::lock_guard lock(idleMutex_);
        busy_ = false;
    }
    idle_.notify_all();
}

bool CCvsGlue::RunOne(int index) {
    CvsInvocation entry;
    {
        std::lock_guard lock(queueMutex_);
        if (index < 0 || index >= static_cast<int>(entries_.size()))
            return false;
        entry = entries_[static_cast<std::size_t>(index)];
    }
    {
        std::lock_guard lock(lineMutex_);
        watchLogin_ = !entry.loginRoot.empty();
        loginRequested_ = false;
    }
    return RunCommand(entry, tty_, index);
}

void CCvsGlue::LogInAndRetry(int index) {
    CvsInvocation entry;
    {
        std::lock_guard lock(lineMutex_);
        const bool asked = watchLogin_ && loginRequested_;
        watchLogin_ = false;
        loginRequested_ = false;
        if (!asked)
            return;
    }
    {
        std::lock_guard lock(queueMutex_);
        if (index < 0 || index >= static_cast<int>(entries_.size()))
            return;
        entry = entries_[static_cast<std::size_t>(index)];
    }
    if (stopRequested_ || lastExitCode_ == 0)
        return;
    if (platform::MessageBox("Log in to " + entry.loginRoot + "?", platform::MessageButtons::YesNo,
                             platform::MessageIcon::Question) != platform::MessageAnswer::Yes)
        return;
    // The client asks for the password itself: through the protocol, else on a terminal.
    // The password never goes into a command line.
    const std::string request = "cvs -d " + platform::QuoteArgument(entry.loginRoot) + " login";
    std::string login = ExpandCvsPrefix(request, settings::CVSCvsCommandLine);
    // Its output stays in the pane, whatever the global options say.
    std::string noFile;
    SplitRedirection(login, noFile);
    CvsInvocation loginRun;
    loginRun.argv = platform::SplitCommandLine(login);
    loginRun.commandLine = std::move(login);
    loginRun.directory = entry.directory;
    Pause(std::chrono::milliseconds(runPauseMs_.load()));
    if (stopRequested_)
        return;
    if (RunCommand(loginRun, useProtocol_ ? tty_.load() : true, index))
        WaitForCurrent();
    RetryRefusedLogin(index);
    if (stopRequested_ || lastExitCode_ != 0)
        return;
    // Once more, without a second question should it fail again.
    Pause(std::chrono::milliseconds(runPauseMs_.load()));
    if (!stopRequested_ && RunCommand(entry, tty_, index))
        WaitForCurrent();
}

void CCvsGlue::RetryRefusedLogin(int index) {
    for (int attempt = 1; attempt < kLoginAttempts; ++attempt) {
        bool rejected = false;
        {
            std::lock_guard lock(lineMutex_);
            rejected = loginRejected_;
        }
        // Only a password we gave and the server refused; never after Cancel or Stop.
        if (!loginRun_ || !passwordGiven_ || !rejected || questionUnanswered_ || stopRequested_ ||
            lastExitCode_ == 0)
            break;
        Pause(std::chrono::milliseconds(runPauseMs_.load()));
        if (stopRequested_)
            break;
        refuseNextPassword_ = true;
        const LastRun last = lastRun_;
        if (RunCommand(last.run, last.tty, index))
            WaitForCurrent();
    }
    refuseNextPassword_ = false;
}

bool CCvsGlue::RunCommand(const CvsInvocation& invocation, bool tty, int index) {
    if (CurrentAlive())
        WaitForCurrent();
    lastRun_ = {invocation, tty};

    const std::string& command = invocation.commandLine;
    const std::vector<std::string>& argv = invocation.argv;
    const std::string& directory = invocation.directory;
    ReportHeader(command, directory, invocation.outputFile, index);
    // The file of the previous run is closed; this run's file opens on its first text.
    SetOutputFile(ResolveInFolder(invocation.outputFile, directory));
    {
        std::lock_guard lock(lineMutex_);
        findings_.Reset(IsUpdateCommand(argv));
    }
    exitReported_ = false;
    BeginRunQuestions(argv, directory);

    if (invocation.detached) {
        // Not waited for and not reported; only a program that cannot be started is said so
        // (an external diff program that is not installed).
        std::string error;
        if (platform::LaunchProcess(command, &directory, platform::kShowNormal, &error))
            return true;
        OutputServices::OutputLine(error, true);
        OutputServices::SetStatusText(error);
        return false;
    }

    const bool onUsersTerminal = tty && platform::Prompts().UsesTerminal();
    // Only ssh asks through the channel: a run on a local or pserver root needs none.
    if (RootUsesSsh(RunCvsroot(argv, directory)))
        OpenAskpass(onUsersTerminal);
    else
        CloseAskpass();
    std::optional<std::vector<std::string>> environment;
    if (askpass_)
        environment = EnvironmentWith(*askpass_);

    if (useProtocol_) {
        int failureCode = 0;
        // A question answered Cancel while the client is still opening (its first request
        // comes before the run is held here) is carried out once the run is held.
        killPending_ = false;
        opening_ = true;
        std::unique_ptr<ProtocolRun> opened =
            OpenProtocolRun(argv, *this, tty, directory, &failureCode, std::move(environment));
        if (!opened) {
            opening_ = false;
            // A client that could not be started is a failed run, not a silent one.
            ReportExitOnce(failureCode, false);
            return false;
        }
        {
            std::lock_guard lock(currentMutex_);
            currentProtocol_ = std::move(opened);
            opening_ = false;
        }
        // A stop or a kill that came while the client was opening found nothing to end.
        if (stopRequested_ || killPending_.exchange(false))
            KillCurrent();
        return true;
    }

    std::shared_ptr<PlainRun> run;
    try {
        run = std::make_shared<PlainRun>(*this, argv, dialUp_, directory, tty);
    } catch (const std::bad_alloc&) {
        OutputServices::OutputLine("Not enought memory...", true);
        return false;
    }
    if (environment)
        run->redirect.SetEnvironment(std::move(*environment));
    {
        std::lock_guard lock(currentMutex_);
        currentRedirector_ = run;
    }
    if (stopRequested_)
        KillCurrent(); // the child will then not be started
    run->redirect.StartAndWait();
    return true;
}

void CCvsGlue::WaitForCurrent() {
    if (useProtocol_) {
        std::shared_ptr<ProtocolRun> run;
        {
            std::lock_guard lock(currentMutex_);
            run = currentProtocol_;
        }
        if (run)
            run->WaitForEnd(); // its exit line came through onExit
        // A client stopped by the protocol layer (it broke the protocol, or its messages
        // ended without a quit) was killed: say so, and report the run as failed.
        if (run)
            ReportExitOnce(kEndedWithoutQuitCode, true);
        std::lock_guard lock(currentMutex_);
        currentProtocol_.reset();
    } else {
        std::shared_ptr<PlainRun> run;
        {
            std::lock_guard lock(currentMutex_);
            run = std::move(currentRedirector_);
        }
        // StartAndWait has returned: the child has ended. A killed run was reported by
        // KillCurrent.
        if (run && !run->redirect.WasKilled())
            ReportExitOnce(static_cast<int>(run->redirect.GetExitCode()), false);
    }
    // The run is over: its channel for ssh's questions goes with it.
    CloseAskpass();
}

void CCvsGlue::OpenAskpass(bool onUsersTerminal) {
    CloseAskpass();
    if (askpassHelper_.empty() || onUsersTerminal || UserChoseAskpass())
        return;
    std::string error;
    askpassWithdrawal_ = std::make_unique<platform::Withdrawal>();
    platform::Withdrawal* withdrawal = askpassWithdrawal_.get();
    askpass_ = AskpassChannel::Open(
        askpassHelper_,
        [this, withdrawal](const std::string& prompt) {
            return AskRunnerAskpass(prompt, *this, withdrawal);
        },
        error);
    if (!askpass_)
        OutputServices::OutputLine("ssh cannot ask for passwords in this run: " + error, true);
}

void CCvsGlue::CloseAskpass() {
    // A question of ssh's still open has nobody left to answer it.
    if (askpassWithdrawal_)
        askpassWithdrawal_->Withdraw();
    askpass_.reset();
    askpassWithdrawal_.reset();
}

void CCvsGlue::BeginRunQuestions(const std::vector<std::string>& argv,
                                 const std::string& directory) {
    questionUnanswered_ = false;
    passwordGiven_ = false;
    loginRun_ = CvsSubcommand(argv) == "login";
    {
        // A question shows nothing of an earlier run's output.
        std::lock_guard lock(lineMutex_);
        lastLine_.clear();
        loginRejected_ = false;
    }
    std::string root = RunCvsroot(argv, directory);
    std::lock_guard lock(questionMutex_);
    runCvsroot_ = std::move(root);
    answeredKeys_.clear();
    runWithdrawal_ = std::make_shared<platform::Withdrawal>();
}

std::shared_ptr<platform::Withdrawal> CCvsGlue::RunWithdrawal() const {
    std::lock_guard lock(questionMutex_);
    return runWithdrawal_;
}

void CCvsGlue::WithdrawRunQuestions() {
    if (const std::shared_ptr<platform::Withdrawal> withdrawal = RunWithdrawal())
        withdrawal->Withdraw();
}

std::string CCvsGlue::CurrentCvsroot() const {
    std::lock_guard lock(questionMutex_);
    return runCvsroot_;
}

bool CCvsGlue::AnsweredBefore(const std::string& key) const {
    std::lock_guard lock(questionMutex_);
    return std::find(answeredKeys_.begin(), answeredKeys_.end(), key) != answeredKeys_.end();
}

void CCvsGlue::NoteAnswered(const std::string& key) {
    passwordGiven_ = true;
    std::lock_guard lock(questionMutex_);
    if (std::find(answeredKeys_.begin(), answeredKeys_.end(), key) == answeredKeys_.end())
        answeredKeys_.push_back(key);
}

// ---- stopping -------------------------------------------------------------------------

bool CCvsGlue::KillCurrent() {
    std::lock_guard killLock(killMutex_);
    if (useProtocol_) {
        std::shared_ptr<ProtocolRun> run;
        {
            std::lock_guard lock(currentMutex_);
            run = currentProtocol_;
            if (!run && opening_)
                killPending_ = true;
        }
        // After its quit message the record is gone, but the client may still run.
        if (!run || (!run->IsRegistered() && run->HasEnded()))
            return false;
        const bool ended = run->StopAndWait(kProtocolStopWaitMs) || run->Terminate();
        // The client's question still open closes once the client is gone: nobody is left
        // to answer it, and its reader thread must come back for the run to end.
        WithdrawRunQuestions();
        if (!ended)
            return false;
        ReportExitOnce(0, true);
        return true;
    }
    std::shared_ptr<PlainRun> run;
    {
        std::lock_guard lock(currentMutex_);
        run = currentRedirector_;
    }
    if (!run || run->redirect.KillChild() != CRedirect::KillResult::Stopped)
        return false;
    ReportExitOnce(0, true);
    return true;
}

bool CCvsGlue::Stop() {
    stopRequested_ = true;
    return KillCurrent();
}

// ---- framing --------------------------------------------------------------------------

bool CCvsGlue::HasIdeConnection() {
    return OutputServices::IsAttached();
}

void CCvsGlue::ReportHeader(const std::string& commandLine, const std::string& directory,
                            const std::string& file, int index) {
    if (!HasIdeConnection())
        return;
    // Text a client left without a line end belongs to its run, not to this header.
    FlushLine();
    std::string text = commandLine + " (in directory \"" + directory + "\") [" +
                       FormatTimestamp(nullptr, true) + "]";
    const int count = queueSize_;
    if (count > 1)
        text = "(" + std::to_string(index + 1) + "/" + std::to_string(count) + ") " + text;
    EscapeNewlines(text);
    OutputServices::OutputLine("", false);
    OutputServices::OutputLine(text, true);
    tail_.AddLine("");
    tail_.AddLine(std::string(OutputServices::kPrefix) + text);
    if (!file.empty()) {
        std::string sending = "Sending output to file: \"" + file + "\"";
        EscapeNewlines(sending);
        OutputServices::OutputLine(sending, true);
        tail_.AddLine(std::string(OutputServices::kPrefix) + sending);
    }
}

void CCvsGlue::ReportExitOnce(int code, bool killed) {
    if (!exitReported_.exchange(true))
        ReportExit(code, killed);
}

void CCvsGlue::ReportExit(int code, bool killed) {
    // A run whose question nobody answered has failed, whatever its client's code.
    const bool unanswered = questionUnanswered_.load();
    if (unanswered)
        code = kQuestionUnansweredCode;
    lastExitCode_ = code;
    std::string outputLost;
    {
        std::lock_guard lock(lineMutex_);
        outputFile_.reset();
        outputLost = std::exchange(outputFileError_, std::string());
    }
    // The client's own code stays in the exit line; a run whose output file lost text has
    // failed all the same.
    if (!outputLost.empty() && code == 0)
        lastExitCode_ = 1;
    if (HasIdeConnection()) {
        // Always: what is left would otherwise become the start of the next run's output.
        FlushLine();
        if (messagesLevel_ == 0) {
            char text[128];
            const std::string stamp = FormatTimestamp(nullptr, true);
            if (killed)
                std::snprintf(text, sizeof text, "***** CVS process killed! [%s] *****",
                              stamp.c_str());
            else
                std::snprintf(text, sizeof text, "***** CVS exited with code %d [%s] *****", code,
                              stamp.c_str());
            OutputServices::OutputLine("", false);
            OutputServices::OutputLine(text, false);
            tail_.AddLine("");
            tail_.AddLine(text);
            // The status bar names what went wrong, not only the code.
            std::string status;
            {
                std::lock_guard lock(lineMutex_);
                findings_.Finish();
                status = RunStatusText(findings_, code, killed, text);
            }
            OutputServices::SetStatusText(status);
            if (softWarnings_ && code != 0) {
                for (int i = 0; i < 2; ++i) {
                    Pause(kBlinkPause);
                    OutputServices::SetStatusText("");
                    Pause(kBlinkPause);
                    OutputServices::SetStatusText(status);
                }
            }
        }
        if (unanswered)
            OutputServices::OutputLine(cvsgui::kQuestionUnanswered, true);
        if (!outputLost.empty()) {
            const std::string text = "The output file could not be written: " + outputLost;
            OutputServices::OutputLine(text, true);
            OutputServices::SetStatusText(text);
        }
    }
    CAICIntegrationManager& integration = IntegrationManager();
    integration.FlashMargin(lastExitCode_ != 0 ? kColourFailed : kColourSucceeded, kFlashMs);
    integration.ForceTabUpdate();
}

void CCvsGlue::Pause(std::chrono::milliseconds duration) const {
    if (duration.count() > 0)
        std::this_thread::sleep_for(duration);
}

// ---- console text ---------------------------------------------------------------------

int CCvsGlue::consoleOut(const char* text, std::size_t length, CvsProcess*) {
    const std::string_view chunk(text ? text : "", text ? length : 0);
    OnConsole(std::span(&chunk, 1), false);
    return static_cast<int>(length);
}

int CCvsGlue::consoleErr(const char* text, std::size_t length, CvsProcess*) {
    const std::string_view chunk(text ? text : "", text ? length : 0);
    OnConsole(std::span(&chunk, 1), true);
    return static_cast<int>(length);
}

void CCvsGlue::consoleChunks(std::span<const std::string_view> chunks, bool error, CvsProcess*) {
    OnConsole(chunks, error);
}

std::optional<std::string> CCvsGlue::getEnv(const std::string& name, CvsProcess* record) {
    std::optional<std::string> answer = AnswerGetEnv(name, *this);
    // A question cancelled while the client was still opening left a kill that waits for
    // the run to be held: the client is ended now, before an answer lets it go on.
    if (killPending_.load())
        cvsgui::CloseProtocolProcess(record, true);
    return answer;
}

int CCvsGlue::onExit(int code, CvsProcess*) {
    ReportExitOnce(code, false);
    return 0;
}

void CCvsGlue::OnConsole(std::span<const std::string_view> chunks, bool error) {
    {
        std::lock_guard lock(lineMutex_);
        for (const std::string_view chunk : chunks) {
            if (chunk.empty())
                continue;
            if (!error && !outputFileName_.empty()) {
                WriteToFile(chunk.data(), chunk.size());
                continue;
            }
            if (!HasIdeConnection())
                return;
            if (watchLogin_ && !loginRequested_)
                loginRequested_ = AsksForLogin(chunk);
            if (loginRun_ && !loginRejected_)
                loginRejected_ = chunk.find("authorization failed") != std::string_view::npos;
            findings_.Feed(chunk, error);
            tail_.AddText(chunk);
            AppendConsole(chunk, error);
        }
    }
    // The pane is written outside the line lock: a slow pane holds up this reader (and so
    // the client), never Stop or the exit report.
    OutputServices::FlushOrWaitForRoom();
}

void CCvsGlue::SetOutputFile(std::string name) {
    std::lock_guard lock(lineMutex_);
    outputFile_.reset();
    outputFileFailed_ = false;
    outputFileError_.clear();
    outputFileWritten_ = false;
    outputFileName_ = std::move(name);
}

void CCvsGlue::WriteToFile(const char* text, std::size_t length) {
    if (!outputFile_ && !outputFileFailed_) {
        // The run's first text rewrites the file; text that comes after the exit report
        // closed it (a protocol client's standard output is read apart from its messages)
        // is added, not written over what the run wrote before.
        const int start = outputFileWritten_ ? O_APPEND : O_TRUNC;
        outputFile_.reset(
            ::open(outputFileName_.c_str(), O_WRONLY | O_CREAT | start | O_CLOEXEC, 0666));
        // A file that cannot be opened loses this run's standard output, and says so.
        outputFileFailed_ = !outputFile_;
        if (outputFileFailed_ && outputFileError_.empty())
            outputFileError_ = platform::FormatSystemError(errno, outputFileName_.c_str());
        outputFileWritten_ = true;
    }
    if (!outputFile_)
        return;
    // A failing file (a full disk) loses the rest of this run's standard output, and the
    // run fails saying so: a copy cut short must not pass for the whole.
    if (!platform::WriteAll(outputFile_.get(), text, length)) {
        if (outputFileError_.empty())
            outputFileError_ = platform::FormatSystemError(errno, outputFileName_.c_str());
        outputFile_.reset();
        outputFileFailed_ = true;
    }
}

void CCvsGlue::AppendConsole(std::string_view text, bool error) {
    if (error != unfinishedIsError_) {
        std::swap(unfinishedLine_, otherStreamLine_);
        unfinishedIsError_ = error;
    }
    const void* first = std::memchr(text.data(), '\n', text.size());
    if (!first) {
        unfinishedLine_.append(text);
        CutLongLine();
        return;
    }
    // Complete the line begun by an earlier chunk.
    if (!unfinishedLine_.empty()) {
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(first) - text.data()) + 1;
        unfinishedLine_.append(text.substr(0, end));
        OutputServices::QueueLines(unfinishedLine_);
        RememberLastLine(unfinishedLine_);
        unfinishedLine_.clear();
        text.remove_prefix(end);
    }
    // Every complete line of the chunk goes out in one block.
    const void* last = ::memrchr(text.data(), '\n', text.size());
    if (last) {
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(last) - text.data()) + 1;
        const std::string_view block = text.substr(0, end);
        OutputServices::QueueLines(block);
        RememberLastLine(block);
        text.remove_prefix(end);
    }
    unfinishedLine_.assign(text);
    CutLongLine();
}

void CCvsGlue::CutLongLine() {
    // Output without line ends would otherwise grow without limit: every full stretch goes
    // to the pane as the start of its line, as it is (the view may cut what it shows),
    // split before a UTF-8 sequence rather than inside it.
    std::size_t done = 0;
    while (unfinishedLine_.size() - done >= kMaxUnfinishedLine) {
        std::size_t cut = kMaxUnfinishedLine;
        for (int back = 0; back < 3 && cut > 1 && done + cut < unfinishedLine_.size() &&
                           (static_cast<unsigned char>(unfinishedLine_[done + cut]) & 0xC0) == 0x80;
             ++back)
            --cut;
        const std::string_view stretch = std::string_view(unfinishedLine_).substr(done, cut);
        OutputServices::QueueFragment(stretch);
        RememberLastLine(stretch);
        done += cut;
    }
    if (done > 0)
        unfinishedLine_.erase(0, done);
}

void CCvsGlue::RememberLastLine(std::string_view block) {
    // The last line of the block that is not blank, as the pane shows it.
    const std::string_view rest = OutputServices::TrimLine(block);
    if (rest.empty())
        return;
    const std::size_t start = rest.rfind('\n');
    lastLine_.assign(start == std::string_view::npos ? rest : rest.substr(start + 1));
}

void CCvsGlue::FlushLine() {
    {
        std::lock_guard lock(lineMutex_);
        if (!HasIdeConnection())
            return;
        // The other stream's unfinished text is the older one.
        if (!otherStreamLine_.empty()) {
            OutputServices::QueueLines(otherStreamLine_);
            RememberLastLine(otherStreamLine_);
            otherStreamLine_.clear();
        }
        if (unfinishedLine_.empty()) {
            OutputServices::EndOpenLine(); // a long line's stretches went out already
        } else {
            // As lines, so that it goes on with the stretches a long line sent before.
            OutputServices::QueueLines(unfinishedLine_);
            RememberLastLine(unfinishedLine_);
            unfinishedLine_.clear();
            tail_.EndLine();
        }
    }
    OutputServices::Flush();
}

std::string CCvsGlue::GetQuestionText() const {
    std::lock_guard lock(lineMutex_);
    // Only the question: earlier lines (of this run or an earlier one) are not part of it.
    return unfinishedLine_.empty() ? lastLine_ : unfinishedLine_;
}

std::string CCvsGlue::UnfinishedLine() const {
    std::lock_guard lock(lineMutex_);
    return unfinishedLine_;
}

} // namespace orvix
