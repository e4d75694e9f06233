#include "host/services/output_services.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace orvix {

namespace {

struct Item {
    enum class Kind { Line, Lines, Status } kind;
    std::string text;
};

struct State {
    std::mutex mutex;
    std::condition_variable delivered; // a delivery ended, or queued bytes went out
    IOutputTarget* target = nullptr;
    bool lastLineBlank = false;
    bool lineOpen = false; // a fragment began a line that has not ended yet
    std::deque<Item> queue;
    std::size_t queuedBytes = 0;
    bool delivering = false;
    std::thread::id deliverer;
    std::string spareLines; // a delivered block's room, kept for the next block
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

// Lines queued one after the other go to the pane in one call, up to this size.
constexpr std::size_t kMaxMergedLines = 1024 * 1024;
// Room made at once for bulk output, so that a pipeful of chunks is not copied again as
// the text grows.
constexpr std::size_t kBulkRoom = 64 * 1024;

// Needs s.mutex.
void Push(State& s, Item::Kind kind, std::string text) {
    s.queuedBytes += text.size();
    s.queue.push_back({kind, std::move(text)});
}

// The text that lines of about `size` bytes are added to: the last queued block of lines
// while it has room, else a new one. Needs s.mutex.
std::string& LinesToAddTo(State& s, std::size_t size) {
    if (!s.queue.empty() && s.queue.back().kind == Item::Kind::Lines &&
        s.queue.back().text.size() + size <= kMaxMergedLines)
        return s.queue.back().text;
    s.queue.push_back({Item::Kind::Lines, std::move(s.spareLines)});
    std::string& text = s.queue.back().text;
    text.clear();
    text.reserve(size > kBulkRoom / 16 ? std::max(size, kBulkRoom) : size);
    return text;
}

// Ends the line a fragment began. Needs s.mutex.
void EndOpenLineLocked(State& s) {
    if (!s.lineOpen)
        return;
    s.lineOpen = false;
    if (!s.target)
        return;
    LinesToAddTo(s, 1).push_back('\n');
    ++s.queuedBytes;
}

void QueueLineLocked(State& s, std::string_view text, bool withPrefix) {
    EndOpenLineLocked(s);
    text = OutputServices::TrimLine(text);
    if (!s.target || !Admit(s, text))
        return;
    std::string line;
    line.reserve(text.size() + OutputServices::kPrefix.size() + 1);
    if (withPrefix)
        line += OutputServices::kPrefix;
    line += text;
    line += '\n';
    Push(s, Item::Kind::Line, std::move(line));
}

bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length of the block's longest start made of whole lines that are neither blank nor
// end in white space: such lines go to the pane as they stand.
std::size_t CleanLinesLength(std::string_view block) {
    const char* const begin = block.data();
    const char* const end = begin + block.size();
    const char* lineStart = begin;
    while (lineStart < end) {
        const char* newline = static_cast<const char*>(
            std::memchr(lineStart, '\n', static_cast<std::size_t>(end - lineStart)));
        if (!newline || newline == lineStart || IsTrailingSpace(newline[-1]))
            break;
        lineStart = newline + 1;
    }
    return static_cast<std::size_t>(lineStart - begin);
}

void QueueLinesLocked(State& s, std::string_view block) {
    if (!s.target || block.empty())
        return;
    std::string& lines = LinesToAddTo(s, block.size());
    const std::size_t before = lines.size();
    // The block's first line goes on with a line that a fragment began: it is no blank line
    // of its own, whatever is left of it.
    if (std::exchange(s.lineOpen, false)) {
        const char* newline =
            static_cast<const char*>(std::memchr(block.data(), '\n', block.size()));
        const size_t length = newline ? static_cast<size_t>(newline - block.data()) : block.size();
        lines.append(OutputServices::TrimLine(block.substr(0, length)));
        lines.push_back('\n');
        s.lastLineBlank = false;
        block.remove_prefix(newline ? length + 1 : length);
    }
    while (!block.empty()) {
        if (const std::size_t clean = CleanLinesLength(block); clean > 0) {
            lines.append(block.substr(0, clean));
            s.lastLineBlank = false;
            block.remove_prefix(clean);
            continue;
        }
        const char* newline =
            static_cast<const char*>(std::memchr(block.data(), '\n', block.size()));
        const size_t length = newline ? static_cast<size_t>(newline - block.data()) : block.size();
        const std::string_view line = OutputServices::TrimLine(block.substr(0, length));
        block.remove_prefix(newline ? length + 1 : length);
        if (!Admit(s, line))
            continue;
        lines.append(line);
        lines.push_back('\n');
    }
    s.queuedBytes += lines.size() - before;
    if (lines.empty())
        s.queue.pop_back(); // every line was a second blank one
}

// Hands the queue to the target, outside the lock, unless a delivery is going on.
void DeliverLocked(State& s, std::unique_lock<std::mutex>& lock) {
    if (s.delivering)
        return;
    s.delivering = true;
    s.deliverer = std::this_thread::get_id();
    while (!s.queue.empty()) {
        Item item = std::move(s.queue.front());
        s.queue.pop_front();
        IOutputTarget* target = s.target;
        lock.unlock();
        if (target) {
            switch (item.kind) {
            case Item::Kind::Line:
                if (target->HasPane())
                    target->PaneOutputString(item.text);
                break;
            case Item::Kind::Lines:
                if (target->HasPane())
                    target->PaneOutputLines(item.text);
                break;
            case Item::Kind::Status:
                target->SetStatusBarText(item.text);
                break;
            }
        }
        lock.lock();
        s.queuedBytes -= item.text.size();
        if (item.kind == Item::Kind::Lines && item.text.capacity() > s.spareLines.capacity())
            s.spareLines = std::move(item.text);
        s.delivered.notify_all();
    }
    s.delivering = false;
    s.deliverer = {};
    s.delivered.notify_all();
}

} // namespace

std::string_view OutputServices::TrimLine(std::string_view text) {
    while (!text.empty() && IsTrailingSpace(text.back()))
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
    std::unique_lock lock(s.mutex);
    if (s.deliverer != std::this_thread::get_id()) {
        // The old target gets what was queued for it before it goes.
        s.delivered.wait(lock, [&] { return !s.delivering; });
        DeliverLocked(s, lock);
    }
    s.target = target;
    s.lastLineBlank = false;
    s.lineOpen = false;
}

bool OutputServices::IsAttached() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.target != nullptr;
}

void OutputServices::QueueLine(std::string_view text, bool withPrefix) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    QueueLineLocked(s, text, withPrefix);
}

void OutputServices::QueueLines(std::string_view block) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    QueueLinesLocked(s, block);
}

void OutputServices::QueueFragment(std::string_view text) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.target || text.empty())
        return;
    std::string& lines = LinesToAddTo(s, text.size());
    lines.append(text);
    s.queuedBytes += text.size();
    s.lastLineBlank = false;
    s.lineOpen = true;
}

void OutputServices::EndOpenLine() {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    EndOpenLineLocked(s);
}

void OutputServices::OutputLine(std::string_view text, bool withPrefix) {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    QueueLineLocked(s, text, withPrefix);
    DeliverLocked(s, lock);
}

void OutputServices::OutputLines(std::string_view block) {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    QueueLinesLocked(s, block);
    DeliverLocked(s, lock);
}

void OutputServices::SetStatusText(std::string_view text) {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    if (!s.target)
        return;
    Push(s, Item::Kind::Status, std::string(text));
    DeliverLocked(s, lock);
}

void OutputServices::Flush() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    DeliverLocked(s, lock);
}

void OutputServices::FlushOrWaitForRoom() {
    State& s = Shared();
    std::unique_lock lock(s.mutex);
    DeliverLocked(s, lock);
    s.delivered.wait(lock, [&] { return !s.delivering || s.queuedBytes <= kMaxQueuedBytes; });
    // The delivery ended with text left behind for nobody: take it.
    DeliverLocked(s, lock);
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
