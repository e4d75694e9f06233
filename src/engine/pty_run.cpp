#include "engine/pty_run.h"

#include "engine/cvsgui_prompts.h"
#include "engine/cvsgui_wire.h"
#include "platform/posix/io.h"
#include "platform/pty.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <poll.h>
#include <span>
#include <system_error>
#include <thread>

namespace orvix {

namespace {

using Clock = std::chrono::steady_clock;
using platform::TerminalReading;

constexpr int kIdlePollMs = 100;
constexpr std::size_t kReadSize = 8191;
constexpr auto kDrainLimit = std::chrono::seconds(1);
// How long text the client wrote before it began to read may take to come through.
constexpr std::chrono::milliseconds kOutputSettle{50};

bool WriteAll(int fd, const std::string& text) {
    return platform::WriteAll(fd, text.data(), text.size());
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// True when the client's text is waiting to be read, or arrives within a moment.
bool OutputFollows(int master) {
    pollfd fd{master, POLLIN, 0};
    return platform::PollWithDeadline(std::span(&fd, 1),
                                      platform::DeadlineIn(kOutputSettle)) > 0 &&
           (fd.revents & POLLIN) != 0;
}

// One question asked on a thread of its own, so that the conversation can go on reading
// and take the question back. The destructor withdraws it and waits for the thread.
class OpenQuestion {
public:
    OpenQuestion() = default;
    ~OpenQuestion() {
        Withdraw();
        Finish();
    }
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;

    bool Open() const { return state_ != nullptr; }
    const TerminalQuestion& Question() const { return state_->question; }
    pid_t Reader() const { return reader_; }
    // Readable once the answer is there; -1 while nothing is asked.
    int DoneFd() const { return state_ ? state_->done.fd() : -1; }
    bool Answered() const { return state_ && state_->done.IsSignalled(); }

    void Ask(TerminalQuestions& questions, TerminalQuestion question, pid_t reader) {
        Finish();
        auto state = std::make_unique<State>();
        state->question = std::move(question);
        state->question.withdrawal = &state->withdrawal;
        reader_ = reader;
        State* s = state.get();
        const auto ask = [&questions, s] {
            std::optional<std::string> answer = s->question.password
                                                    ? questions.AskPassword(s->question)
                                                    : questions.AskYesNo(s->question);
            {
                std::lock_guard lock(s->mutex);
                s->answer = std::move(answer);
            }
            s->done.Signal();
        };
        state_ = std::move(state);
        try {
            thread_ = std::thread(ask);
        } catch (const std::system_error&) {
            ask(); // no thread to be had: ask on this one, as before
        }
    }

    void Withdraw() {
        if (state_)
            state_->withdrawal.Withdraw();
    }

    // Waits for the asking thread; the answer unless the question was withdrawn.
    std::optional<std::string> Finish() {
        if (!state_)
            return std::nullopt;
        if (thread_.joinable())
            thread_.join();
        std::optional<std::string> answer;
        {
            std::lock_guard lock(state_->mutex);
            answer.swap(state_->answer);
        }
        const bool withdrawn = state_->withdrawal.IsWithdrawn();
        state_.reset();
        if (withdrawn && answer) {
            cvsgui::WipeText(*answer);
            answer.reset();
        }
        return answer;
    }

private:
    struct State {
        TerminalQuestion question;
        platform::Withdrawal withdrawal;
        platform::EventFd done;
        std::mutex mutex;
        std::optional<std::string> answer;
    };
    std::unique_ptr<State> state_;
    std::thread thread_;
    pid_t reader_ = -1;
};

} // namespace

std::string TypedAnswer(const std::string& question, bool yes) {
    if (cvsgui::IsSshYesNoQuestion(question))
        return yes ? "yes" : "no";
    return yes ? "y" : "n";
}

void ConverseOnTerminal(const TerminalConversation& c) {
    char buffer[kReadSize];
    bool ended = false;
    Clock::time_point drainUntil;
    std::string unfinished; // what follows the last line feed, as the pane shows it
    // Where the question begins in it: after text the client wrote before a pause in which
    // it was not reading (a progress text).
    std::size_t questionStart = 0;
    bool asked = false;     // the unfinished line has been asked (or cannot be)
    bool probed = false;    // the client was found not reading during this silence
    Clock::time_point nextProbe; // a client found not reading is looked at again then
    Clock::time_point lastOutput = Clock::now();
    std::string answeredPassword; // the password question answered last in this run
    OpenQuestion open;

    // Types the answer when the client still waits for it.
    const auto deliver = [&](std::optional<std::string> answer, const TerminalQuestion& q,
                             pid_t reader) {
        if (!answer)
            return; // Cancel (the run is being stopped), or withdrawn
        std::string typed = q.password ? std::move(*answer)
                                       : TypedAnswer(q.prompt, *answer == "yes");
        cvsgui::WipeText(*answer);
        const bool waiting = c.clientAlive() &&
                             (reader <= 0 || platform::IsReadingTerminal(reader, c.slavePath) !=
                                                 TerminalReading::NotReading);
        if (waiting) {
            // Nothing typed before may reach this question.
            (void)platform::DiscardTerminalInput(c.slavePath);
            typed += '\n';
            if (!WriteAll(c.master, typed) && c.clientAlive())
                c.error(platform::FormatSystemError(errno, "Write StdIn"));
            if (q.password)
                answeredPassword = q.prompt;
        }
        cvsgui::WipeText(typed);
    };

    while (true) {
        int timeout = kIdlePollMs;
        const bool candidate = !ended && c.questions && !asked && !open.Open() &&
                               !unfinished.empty();
        if (ended) {
            timeout = 0;
        } else if (candidate) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::max(lastOutput + c.questionDelay, nextProbe) - Clock::now());
            timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, kIdlePollMs));
        }
        pollfd fds[3] = {{c.master, POLLIN, 0}, {c.pidfd, POLLIN, 0}, {open.DoneFd(), POLLIN, 0}};
        if (ended || c.pidfd < 0)
            fds[1].fd = -1;
        const int r = platform::PollWithDeadline(
            std::span(fds, 3), platform::DeadlineIn(std::chrono::milliseconds(timeout)));
        if (r < 0) {
            c.error(platform::FormatSystemError(errno, "PeekNamedPipe"));
            return;
        }
        if (!ended && fds[1].revents != 0) {
            ended = true;
            drainUntil = Clock::now() + kDrainLimit;
            open.Withdraw(); // nobody is left to answer
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = platform::ReadSome(c.master, buffer, sizeof buffer);
            if (n > 0) {
                // The terminal ends its lines with CR LF; the pane wants bare lines.
                std::string text(buffer, static_cast<std::size_t>(n));
                std::erase(text, '\r');
                if (!text.empty()) {
                    const auto delivering = Clock::now();
                    c.output(text);
                    // The drain limit is for a descendant holding the terminal, not for a
                    // slow pane.
                    drainUntil += Clock::now() - delivering;
                    const auto newline = text.rfind('\n');
                    if (newline == std::string::npos) {
                        unfinished += text;
                    } else {
                        unfinished.assign(text, newline + 1);
                        questionStart = 0;
                    }
                    asked = false;
                    probed = false;
                    lastOutput = Clock::now();
                    // The client went on: the question it asked is no longer open.
                    open.Withdraw();
                }
                if (ended && Clock::now() > drainUntil)
                    return;
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                continue;
            // EIO: every holder of the terminal has closed it.
            if (n < 0 && errno != EIO)
                c.error(platform::FormatSystemError(errno, "ReadFile"));
            return;
        }
        if (fds[0].revents & POLLNVAL) {
            c.error(platform::FormatSystemError(EBADF, "PeekNamedPipe"));
            return;
        }
        // After the client's text: an answer to a question it has gone on from is dropped.
        if (open.Open() && open.Answered()) {
            const TerminalQuestion question = open.Question();
            const pid_t reader = open.Reader();
            deliver(open.Finish(), question, reader);
        }
        if (ended)
            return; // the client is gone and the terminal is empty
        if (open.Open()) {
            // A client that stopped reading without a word (it timed out) has moved on.
            if (open.Reader() > 0 && platform::IsReadingTerminal(open.Reader(), c.slavePath) ==
                                         TerminalReading::NotReading)
                open.Withdraw();
            continue;
        }
        const auto now = Clock::now();
        if (!candidate || now - lastOutput < c.questionDelay || now < nextProbe ||
            !c.clientAlive())
            continue;
        pid_t reader = -1;
        const TerminalReading reading =
            platform::FindTerminalReader(c.master, c.slavePath, c.client, &reader);
        if (reading == TerminalReading::NotReading) {
            // Quiet but not asking: what it wrote so far is progress, not the question.
            if (!probed)
                questionStart = unfinished.size();
            probed = true;
            nextProbe = now + std::chrono::milliseconds(kIdlePollMs);
            continue;
        }
        // The client may have written more just before it began to read, and a terminal
        // hands text on with a little delay: the question is the text after all of it.
        if (reading == TerminalReading::Reading && OutputFollows(c.master))
            continue;
        asked = true;
        TerminalQuestion question;
        question.password = platform::TerminalEchoIsOff(c.master);
        std::string_view text = std::string_view(unfinished).substr(questionStart);
        if (Trimmed(text).empty())
            text = unfinished; // it read after all, without a word more
        // A yes/no question is shown as the client wrote it; a password's prompt names it.
        question.prompt = question.password ? Trimmed(text)
                                            : std::string(text.substr(std::min(
                                                  text.find_first_not_of(" \t"), text.size())));
        question.refused = question.password && question.prompt == answeredPassword;
        (void)platform::DiscardTerminalInput(c.slavePath);
        open.Ask(*c.questions, std::move(question), reading == TerminalReading::Reading ? reader : -1);
    }
}

} // namespace orvix
