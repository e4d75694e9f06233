// Prompts on the controlling terminal, for the command-line host: the question is written
// to the terminal and the answer read from it; a password is read with echo switched off.
// Without a terminal every question is answered Cancel. Questions from several threads
// are asked one after the other. A stop descriptor cancels the question being asked (and
// every later one) when it becomes readable, and a withdrawn question ends by itself; the
// terminal's modes are restored on every path.
#pragma once

#include "platform/prompts/prompts.h"

#include <atomic>
#include <mutex>
#include <string>

namespace orvix::platform {

class TerminalPrompts final : public IPrompts {
public:
    // The terminal device to talk to; tests pass the slave side of a pseudo-terminal.
    explicit TerminalPrompts(std::string device = "/dev/tty");

    MessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
    bool AskPassword(const std::string& name, std::string& password) override;
    // The name, then the client's prompt, the CVSROOT and a refusal on lines of their own.
    bool AskPasswordFor(const PasswordRequest& request, std::string& password) override;
    // The descriptor (-1: none) whose readability cancels the questions; any thread. The
    // caller keeps it open while it is set.
    void SetStopDescriptor(int fd);

private:
    std::atomic<int> stopFd_{-1};
    std::string device_;
    std::mutex mutex_;
};

} // namespace orvix::platform
