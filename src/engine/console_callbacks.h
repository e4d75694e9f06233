// ConsoleCallbacks is the runner's table of four entries through which both child-process
// layers deliver what a client does: text on standard output and standard error (or an
// error text of the add-in), environment requests, and the client's exit.
// The plain redirector uses the first two; the cvsgui protocol layer uses all four.
// Entries are called from reader threads, possibly at the same time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace orvix {

// The protocol layer's record of one client; the plain redirector passes none (null).
struct CvsProcess;

class ConsoleCallbacks {
public:
    virtual ~ConsoleCallbacks() = default;
    // Text the child wrote to standard output; returns the length taken.
    virtual int consoleOut(const char* text, std::size_t length, CvsProcess* process) = 0;
    // Text the child wrote to standard error, or an error text of the add-in.
    virtual int consoleErr(const char* text, std::size_t length, CvsProcess* process) = 0;
    // The value of an environment variable the client asks for; none when unset.
    virtual std::optional<std::string> getEnv(const std::string& name, CvsProcess* process) = 0;
    // The client reported its end (protocol mode only).
    virtual int onExit(int code, CvsProcess* process) = 0;
};

} // namespace orvix
