/*
 * Relays a client's terminal output and answers its questions, all in one loop. Each pass polls
 * the terminal and, until the client ends, its pidfd; output is delivered first, and only a pass
 * without any can lead to a question. The loop keeps the unfinished last line, and when that line
 * has been quiet for long enough Answer prompts the user and types the reply into the same
 * terminal. After the client ends, the loop only drains what is left.
 */
#include "engine/pty_run.h"

#include "engine/cvsgui_prompts.h"
#include "engine/cvsgui_wire.h"
#include "platform/posix/io.h"
#include "platform/pty.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <span>

namespace orvix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdlePollMs = 100;
constexpr std::size_t kReadSize = 8191;
constexpr auto kDrainLimit = std::chrono::seconds(1);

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

// Asks the question the client left on its unfinished line and types the answer.
void Answer(const TerminalConversation& c, const std::string& unfinished) {
    // A program reading a password turns the echo off, so the terminal's state, not the wording,
    // decides which prompt appears.
    if (platform::TerminalEchoIsOff(c.master)) {
        std::string password = c.questions->AskPassword(Trimmed(unfinished));
        // An empty password may be a real answer or a Cancel; only the client's state tells them
        // apart.
        if (!c.clientAlive()) {
            cvsgui::WipeText(password);
            return; // Cancel stopped the run
        }
        password += '\n';
        const bool sent = WriteAll(c.master, password);
        cvsgui::WipeText(password);
        if (!sent && c.clientAlive())
            c.error(platform::FormatSystemError(errno, "Write StdIn"));
        return;
    }
    const std::string answer = c.questions->AskYesNo();
    if (answer != "yes" && answer != "no")
        return; // Cancel: the run is being stopped
    if (!WriteAll(c.master, TypedAnswer(unfinished, answer == "yes") + "\n") && c.clientAlive())
        c.error(platform::FormatSystemError(errno, "Write StdIn"));
}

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
    bool asked = false;     // the unfinished line has been answered
    Clock::time_point lastOutput = Clock::now();
    while (true) {
        int timeout = kIdlePollMs;
        const bool waitingForQuestion = !ended && c.questions && !asked && !unfinished.empty();
        if (ended) {
            timeout = 0;
        } else if (waitingForQuestion) {
            // Sleeps no longer than the rest of the silence: 420 ms after the last output, with a
            // delay of 500, it waits 80 ms. Right after output the 500 is capped at 100, and an
            // overdue question gives 0.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastOutput + c.questionDelay - Clock::now());
            timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, kIdlePollMs));
        }
        pollfd fds[2] = {{c.master, POLLIN, 0}, {c.pidfd, POLLIN, 0}};
        // Once the end is seen the pidfd is left out: it stays readable and has nothing more to
        // tell.
        const std::size_t count = !ended && c.pidfd >= 0 ? 2 : 1;
        const int r = platform::PollWithDeadline(
            std::span(fds, count), platform::DeadlineIn(std::chrono::milliseconds(timeout)));
        if (r < 0) {
            c.error(platform::FormatSystemError(errno, "PeekNamedPipe"));
            return;
        }
        if (!ended && count == 2 && fds[1].revents != 0) {
            // No return yet, since the terminal may still hold the client's last output.
            ended = true;
            drainUntil = Clock::now() + kDrainLimit;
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
                    // "Pass" followed by "word: " builds up "Password: ", while "done\nName? "
                    // leaves only "Name? ". Text ending in a line feed leaves nothing, so no
                    // question is pending.
                    const auto newline = text.rfind('\n');
                    if (newline == std::string::npos)
                        unfinished += text;
                    else
                        unfinished.assign(text, newline + 1);
                    // New text makes the line a new question and restarts the silence.
                    asked = false;
                    lastOutput = Clock::now();
                }
                // Tested after a delivery, so the text just read is passed on even when the limit
                // has run out.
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
        if (ended)
            return; // the client is gone and the terminal is empty
        // Reached only when this pass found nothing to read, so the silence is real and not output
        // still waiting in the terminal.
        if (waitingForQuestion && Clock::now() - lastOutput >= c.questionDelay && c.clientAlive()) {
            // Without this the same line would be asked again on the next pass; only further
            // output clears it.
            asked = true;
            Answer(c, unfinished);
        }
    }
}

} // namespace orvix
