// Small C library calls whose spelling differs between systems, in one shape.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace orvix::platform {

// The local time of a moment (thread-safe); all zero when the system cannot convert it.
std::tm LocalTime(std::time_t moment);

// Overwrites size bytes with zeros in a way the compiler does not drop (secrets in memory).
void SecureZero(void* data, std::size_t size);

// The abbreviation of a signal's name without "SIG" ("TERM" for SIGTERM); null for a number
// the system does not know, and always on Windows, which has no signals.
const char* SignalName(int signo);

// The system's own text for a system error code (errno on POSIX, a Windows error code on
// Windows), without a trailing line break; empty when the system has none.
std::string SystemMessage(int code);

// Gives the memory that the heap holds free back to the system (after a start-up that read
// much and kept little); nothing where the C library cannot.
void ReleaseFreeHeapMemory();

} // namespace orvix::platform
