// ChildEnvironment is the environment that every child process of the add-in starts with.
// setenv/getenv race with other threads, so the add-in never changes its own environment:
// it changes this thread-safe copy, taken from the process environment on first use.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::platform {

class ChildEnvironment {
public:
    // The process-wide instance.
    static ChildEnvironment& Instance();

    std::optional<std::string> Get(std::string_view name) const;
    void Set(std::string_view name, std::string_view value);
    void Unset(std::string_view name);

    // "NAME=value" entries, in a stable order, for starting a child.
    std::vector<std::string> Snapshot() const;

    // Forgets every change and copies the process environment again (for tests).
    void Reset();

    ChildEnvironment();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_; // "NAME=value"
};

} // namespace orvix::platform
