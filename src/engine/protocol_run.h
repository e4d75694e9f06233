// The runner's view of one client run through the cvsgui protocol: open it, wait for it,
// stop it. The protocol layer implements it; the runner needs nothing else from it.
#pragma once

#include "engine/console_callbacks.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvix {

class ProtocolRun {
public:
    virtual ~ProtocolRun() = default;
    // True while the protocol layer still holds the client's record.
    virtual bool IsRegistered() const = 0;
    // True once the client process has ended (it may outlive its record after its quit).
    virtual bool HasEnded() const = 0;
    // Waits until the client has ended; returns at once when the layer has released it.
    virtual void WaitForEnd() = 0;
    // Signals the client's stop event and waits up to timeoutMs; true when it has ended.
    virtual bool StopAndWait(int timeoutMs) = 0;
    // Terminates the client at once; true on success.
    virtual bool Terminate() = 0;
};

// Starts argv[0] with the other arguments, then "-cvsgui" and the two pipe descriptors.
// Returns null when the client could not be started; the reason went to consoleErr and
// failureCode (may be null) receives the run's exit code: 127 for a program not found,
// else 126. environment: the client's, in place of the ChildEnvironment snapshot.
std::unique_ptr<ProtocolRun>
OpenProtocolRun(const std::vector<std::string>& argv, ConsoleCallbacks& callbacks, bool tty,
                const std::string& directory, int* failureCode = nullptr,
                std::optional<std::vector<std::string>> environment = {});

} // namespace orvix
