#include "host/services/output_services.h"

#include <cstring>
#include <mutex>

namespace orvix {

namespace {
struct State {
    std::mutex mutex;
    IOutputTarget* target = nullptr;
    bool lastLineBlank = false;
    std::string scratch; // the block being written, reused so that no write allocates
};

State& Shared() {
    static State state;
    return state;
}

// Applies the blank-line rule; false when the line must not be written.
bool Admit(State& s, std::string_view trimmed) {
    if (trimmed.empty()) {
        if (s.lastLineBlank)
            return false;
        s.lastLineBlank = true;
    } else {
        s.lastLineBlank = false;
    }
    return true;
}
} // namespace

std::string_view OutputServices::TrimLine(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void IOutputTarget::PaneOutputLines(std::string_view lines) {
    std::string line;
    while (!lines.empty()) {
        size_t end = lines.find('\n');
        end = end == std::string_view::npos ? lines.size() : end + 1;
        line.assign(lines.substr(0, end));
        PaneOutputString(line);
        lines.remove_prefix(end);
    }
}

void OutputServices::Attach(IOutputTarget* target) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.target = target;
    s.lastLineBlank = false;
}

bool OutputServices::IsAttached() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.target != nullptr;
}

void OutputServices::OutputLine(std::string_view text, bool withPrefix) {
    text = TrimLine(text);

    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!Admit(s, text))
        return;
    std::string line;
    line.reserve(text.size() + kPrefix.size() + 1);
    if (withPrefix)
        line += kPrefix;
    line += text;
    line += '\n';
    if (s.target && s.target->HasPane())
        s.target->PaneOutputString(line);
}

void OutputServices::OutputLines(std::string_view block) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.scratch.clear();
    while (!block.empty()) {
        const char* newline =
            static_cast<const char*>(std::memchr(block.data(), '\n', block.size()));
        const size_t length = newline ? static_cast<size_t>(newline - block.data()) : block.size();
        const std::string_view line = TrimLine(block.substr(0, length));
        block.remove_prefix(newline ? length + 1 : length);
        if (!Admit(s, line))
            continue;
        s.scratch.append(line);
        s.scratch.push_back('\n');
    }
    if (!s.scratch.empty() && s.target && s.target->HasPane())
        s.target->PaneOutputLines(s.scratch);
}

void OutputServices::SetStatusText(std::string_view text) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (s.target)
        s.target->SetStatusBarText(std::string(text));
}

bool OutputServices::ExecuteIdeCommand(std::string_view name, std::string_view arguments) {
    IOutputTarget* target;
    {
        State& s = Shared();
        std::lock_guard lock(s.mutex);
        target = s.target;
    }
    // The command runs outside the lock: it may save documents and write lines itself.
    return target && target->ExecuteCommand(std::string(name), std::string(arguments));
}

} // namespace orvix
