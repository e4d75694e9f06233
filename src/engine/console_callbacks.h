// ConsoleCallbacks is the runner's table of four entries through which both child-process
// layers deliver what a client does: text on standard output and standard error (or an
// error text of the add-in), environment requests, and the client's exit.
// The plain redirector uses the first two; the cvsgui protocol layer uses all four.
// Entries are called from reader threads, possibly at the same time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
    // The text of one read of a pipe, in chunks as consoleOut or consoleErr take them
    // (each followed by a terminating zero). The default hands them over one by one; a
    // receiver that can take them together overrides it.
    virtual void consoleChunks(std::span<const std::string_view> chunks, bool error,
                               CvsProcess* process) {
        for (const std::string_view chunk : chunks) {
            if (error)
                consoleErr(chunk.data(), chunk.size(), process);
            else
                consoleOut(chunk.data(), chunk.size(), process);
        }
    }
    // The value of an environment variable the client asks for; none when unset.
    virtual std::optional<std::string> getEnv(const std::string& name, CvsProcess* process) = 0;
    // The client reported its end (protocol mode only).
    virtual int onExit(int code, CvsProcess* process) = 0;
};

} // namespace orvix
