#include "host/entry_guard.h"

#include "host/services/output_services.h"

#include <string>

namespace orvix {

void ReportEscapedException(const char* entryPoint, const char* what) noexcept {
    try {
        OutputServices::OutputLine(std::string(entryPoint) + " failed: " + what, true);
    } catch (...) {
        // Nothing more can be said without memory; the result code still tells.
    }
}

} // namespace orvix
