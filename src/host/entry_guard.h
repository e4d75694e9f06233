// Keeps C++ exceptions out of the IDE. Every COM entry point of the add-in (the connect
// object's methods, the class factory, the module's exports) runs its body through
// GuardedEntry: an exception that escapes the body becomes a result code and one line in
// the Orvix pane ("Orvix: Exec failed: out of memory"), instead of unwinding into a host
// that knows nothing of C++. Any thread.
#pragma once

#include "platform/com/hresult.h"

#include <exception>
#include <new>
#include <utility>

namespace orvix {

// Writes the line for an exception that reached the entry point; never throws itself.
void ReportEscapedException(const char* entryPoint, const char* what) noexcept;

template <class Body> com::HRESULT GuardedEntry(const char* entryPoint, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        ReportEscapedException(entryPoint, "out of memory");
        return com::E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        ReportEscapedException(entryPoint, error.what());
        return com::E_UNEXPECTED;
    } catch (...) {
        ReportEscapedException(entryPoint, "an unknown exception");
        return com::E_UNEXPECTED;
    }
}

} // namespace orvix
