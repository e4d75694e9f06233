// The system's handle of an open file, pipe end or process, and the id of a process: the
// one type of each that the platform layer's interfaces hand out and take.
#pragma once

#include <cstdint>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace orvix::platform {

#ifdef _WIN32
using FileHandle = std::intptr_t; // a HANDLE
using ProcessId = unsigned long;  // a DWORD
#else
using FileHandle = int; // a descriptor
using ProcessId = pid_t;
#endif

inline constexpr FileHandle kNoHandle = -1;

// Whether h can name an open object: a descriptor is >= 0; a Windows handle is neither
// null nor INVALID_HANDLE_VALUE (nor another pseudo-handle).
constexpr bool IsValidHandle(FileHandle h) {
#ifdef _WIN32
    return h > 0;
#else
    return h >= 0;
#endif
}

} // namespace orvix::platform
