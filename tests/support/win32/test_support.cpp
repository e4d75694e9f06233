// The Windows side of the test helpers: temporary folders and the environment.
#include "support/test_support.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace orvix::test {

namespace fs = std::filesystem;

// Makes uniquely named temporary folders and overrides environment variables for a scope, putting
// the old state back when the scope ends.
TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path candidate =
            base / ("orvix-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(counter++) + "-" + std::to_string(::GetTickCount()));
        std::error_code ec;
        // An existing folder and a failed creation both give false, so either moves on to another
        // name; counter++ makes each name differ.
        if (fs::create_directory(candidate, ec)) {
            path_ = fs::canonical(candidate).string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

// On Windows _putenv_s with an empty value removes the variable, so null needs no call of its own.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
        old_ = old;
    ::_putenv_s(name, value ? value : "");
}

ScopedEnv::~ScopedEnv() {
    ::_putenv_s(name_, old_ ? old_->c_str() : "");
}

} // namespace orvix::test
