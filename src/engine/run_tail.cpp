/*
 * Keeps a bounded tail of the output: up to kLines finished lines in a queue, and the text after
 * the last line end apart from them. AddText cuts console text into lines, while AddLine and
 * EndLine first close off unfinished text. The public methods take the mutex and PushLocked relies
 * on that, because a std::mutex cannot be locked twice by one thread. The version goes up with
 * additions, so a reader can compare it before paying for the copy that Take makes.
 */
#include "engine/run_tail.h"

#include <algorithm>
#include <cstring>

namespace orvix {

namespace {

std::string_view Shown(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line.substr(0, RunTail::kMaxLine);
}

} // namespace

void RunTail::PushLocked(std::string_view line) {
    line = Shown(line);
    // As in the pane: never two blank lines in a row.
    if (line.empty() && !lines_.empty() && lines_.back().empty())
        return;
    // Dropping the oldest line before adding keeps the queue from growing past kLines.
    if (lines_.size() == kLines)
        lines_.pop_front();
    lines_.emplace_back(line);
}

void RunTail::AddLine(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (!unfinished_.empty()) {
        PushLocked(unfinished_);
        unfinished_.clear();
    }
    PushLocked(line);
    ++version_;
}

void RunTail::AddText(std::string_view text) {
    if (text.empty())
        return;
    std::lock_guard lock(mutex_);
    ++version_;
    const void* last = ::memrchr(text.data(), '\n', text.size());
    if (!last) {
        unfinished_.append(text.substr(0, kMaxLine - std::min(unfinished_.size(), kMaxLine)));
        return;
    }
    const std::size_t lastEnd =
        static_cast<std::size_t>(static_cast<const char*>(last) - text.data());
    // Only the last kLines lines of a large text are kept: find where they begin.
    std::size_t begin = lastEnd;
    std::size_t found = 0;
    // Each search covers only what lies before begin, so it finds the previous line end. After
    // kLines finds, begin is the line end just in front of the lines to keep, and exactly kLines
    // lines follow it.
    while (begin > 0 && found < kLines) {
        const void* before = ::memrchr(text.data(), '\n', begin);
        if (!before) {
            begin = 0;
            break;
        }
        begin = static_cast<std::size_t>(static_cast<const char*>(before) - text.data());
        ++found;
    }
    std::string_view complete = text.substr(0, lastEnd + 1);
    // begin is also 0 when the text opens with a line end that happens to be the last one counted;
    // that line end still closes the unfinished line. Otherwise the unfinished text is dropped
    // along with the older lines.
    if (found < kLines || begin == 0) {
        // The first line completes the unfinished one.
        const void* first = std::memchr(complete.data(), '\n', complete.size());
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(first) - complete.data());
        unfinished_.append(complete.substr(0, std::min(end, kMaxLine)));
        PushLocked(unfinished_);
        complete.remove_prefix(end + 1);
    } else {
        complete.remove_prefix(begin + 1);
    }
    unfinished_.clear();
    // complete ends with a line end, so memchr finds one in each round and nl is not null.
    while (!complete.empty()) {
        const void* nl = std::memchr(complete.data(), '\n', complete.size());
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(nl) - complete.data());
        PushLocked(complete.substr(0, end));
        complete.remove_prefix(end + 1);
    }
    const std::string_view rest = text.substr(lastEnd + 1);
    unfinished_.assign(rest.substr(0, kMaxLine));
}

void RunTail::EndLine() {
    std::lock_guard lock(mutex_);
    if (unfinished_.empty())
        return;
    PushLocked(unfinished_);
    unfinished_.clear();
    ++version_;
}

// Text and version are read under one lock and so belong together. The unfinished part is added
// without a line end, which leaves a prompt open at the end of the text.
RunOutput RunTail::Take() const {
    std::lock_guard lock(mutex_);
    RunOutput output;
    output.version = version_;
    for (const std::string& line : lines_) {
        output.text += line;
        output.text += '\n';
    }
    output.text += unfinished_;
    return output;
}

std::uint64_t RunTail::Version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

} // namespace orvix
