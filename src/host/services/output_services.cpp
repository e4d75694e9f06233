#include "host/services/output_services.h"

#include <mutex>

namespace orvix {

namespace {
struct State {
    std::mutex mutex;
    IOutputTarget* target = nullptr;
    bool lastLineBlank = false;
};

State& Shared() {
    static State state;
    return state;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

void OutputServices::Attach(IOutputTarget* target) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.target = target;
    s.lastLineBlank = false;
}

void OutputServices::OutputLine(std::string_view text, bool withPrefix) {
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);

    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (text.empty()) {
        if (s.lastLineBlank)
            return;
        s.lastLineBlank = true;
    } else {
        s.lastLineBlank = false;
    }
    std::string line;
    line.reserve(text.size() + kPrefix.size() + 1);
    if (withPrefix)
        line += kPrefix;
    line += text;
    line += '\n';
    if (s.target && s.target->HasPane())
        s.target->PaneOutputString(line);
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
