/*
 * Keeps one list of "NAME=value" strings, which starts as a copy of the process environment, and
 * lets callers read, change and copy it. Lookups and changes match names through HasName, and
 * readers and writers take the same mutex, so a snapshot never shows a half-made change.
 */
#include "platform/child_environment.h"

#include "platform/process_environment.h"

#include <algorithm>

namespace orvix::platform {

namespace {
// The size test keeps the index in range; the '=' test stops "PATH" from matching "PATHEXT=x".
bool HasName(const std::string& entry, std::string_view name) {
    return entry.size() > name.size() && entry[name.size()] == '=' &&
           EnvironmentNamesEqual(std::string_view(entry).substr(0, name.size()), name);
}
} // namespace

ChildEnvironment::ChildEnvironment() : entries_(CopyProcessEnvironment()) {}

ChildEnvironment& ChildEnvironment::Instance() {
    static ChildEnvironment instance;
    return instance;
}

std::optional<std::string> ChildEnvironment::Get(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (HasName(entry, name))
            return entry.substr(name.size() + 1);
    return std::nullopt;
}

void ChildEnvironment::Set(std::string_view name, std::string_view value) {
    if (name.empty() || name.find('=') != std::string_view::npos)
        return;
    std::string entry(name);
    entry += '=';
    entry += value;
    std::lock_guard lock(mutex_);
    for (auto& existing : entries_) {
        if (HasName(existing, name)) {
            // Replacing in place keeps the entry's position, so the order stays stable.
            existing = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

void ChildEnvironment::Unset(std::string_view name) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const std::string& e) { return HasName(e, name); });
}

std::vector<std::string> ChildEnvironment::Snapshot() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void ChildEnvironment::Reset() {
    // Copied before locking, so the mutex is held just for the move.
    auto fresh = CopyProcessEnvironment();
    std::lock_guard lock(mutex_);
    entries_ = std::move(fresh);
}

} // namespace orvix::platform
