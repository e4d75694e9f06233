// The cvsgui protocol process layer: starts a CVS client with "-cvsgui R W" and two
// inherited pipe descriptors, reads its framed messages on a reader thread, pumps its
// standard streams, watches for its end and tears everything down.
//
// Per client: a protocol reader, an exit watcher and, without TTY, two standard stream
// pumps. The exit watcher releases and frees the record; the CvsguiRun returned by
// OpenProtocolProcess owns that thread and keeps a pidfd of its own, so it can still wait
// for the client once the record is gone.
//
// Descriptors: the client's protocol read end is its descriptor 3 (the add-in writes
// answers into it), its write end is descriptor 4 (the add-in reads its messages).
#pragma once

#include "engine/console_callbacks.h"
#include "engine/protocol_run.h"
#include "platform/unique_fd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvix::cvsgui {

// The client's two protocol descriptors as it sees them.
inline constexpr int kClientReadFd = 3;
inline constexpr int kClientWriteFd = 4;

struct ProtocolOptions {
    bool tty = false;      // true: the client inherits our standard streams
    std::string directory; // empty: our current folder
    // Receives (when not null) the exit code of a client that could not be started.
    int* startFailureCode = nullptr;
    // The client's environment; none: the ChildEnvironment snapshot.
    std::optional<std::vector<std::string>> environment;
};

// The runner's handle on one client.
class CvsguiRun final : public ProtocolRun {
public:
    ~CvsguiRun() override;
    CvsguiRun(const CvsguiRun&) = delete;
    CvsguiRun& operator=(const CvsguiRun&) = delete;

    bool IsRegistered() const override;
    bool HasEnded() const override;
    // Joins the exit watcher: the record is released, every callback has returned.
    void WaitForEnd() override;
    bool StopAndWait(int timeoutMs) override;
    bool Terminate() override;

    CvsProcess* record() const { return record_; }
    pid_t pid() const { return pid_; }

private:
    friend std::unique_ptr<CvsguiRun> OpenProtocolProcess(const std::string&,
                                                          const std::vector<std::string>&,
                                                          ConsoleCallbacks*, const ProtocolOptions*,
                                                          int);
    CvsguiRun() = default;
    bool WaitForExit(int timeoutMs) const;

    CvsProcess* record_ = nullptr; // valid only while registered; freed by the watcher
    std::uint64_t serial_ = 0;
    pid_t pid_ = -1;
    platform::UniqueFd pidfd_; // our own, valid after the record is gone
    platform::UniqueFd stop_;  // the stop event (an eventfd); the watcher waits on it
    std::thread watcher_;
};

// Starts program with "-cvsgui", the two descriptor numbers and args. Null when no callbacks
// or options are given or the client could not be started (the reason went to consoleErr).
std::unique_ptr<CvsguiRun> OpenProtocolProcess(const std::string& program,
                                               const std::vector<std::string>& args,
                                               ConsoleCallbacks* callbacks,
                                               const ProtocolOptions* options, int userValue);

// True while the record is in the live list.
bool IsRegistered(const CvsProcess* record);
// Closes the record (killing the client when asked); a record that is not open is left.
void CloseProtocolProcess(CvsProcess* record, bool kill);
// The number of records in the live list (for leak checks).
std::size_t LiveCount();
// The user value given at opening; 0 for a record that is not live.
int UserValue(const CvsProcess* record);

} // namespace orvix::cvsgui
