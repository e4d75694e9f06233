/*
 * Turns the text of two files into a hash index, so that a lookup needs no walk over the lines.
 * Lines, keys and results are views into strings the snapshot owns, so the texts must be in place
 * before they are split, and the folded copies before the index is built. Entries lines are
 * indexed first, then the log is applied on top in file order.
 */
#include "workingcopy/entries_snapshot.h"

#include "workingcopy/entry_line.h"

#include <algorithm>

namespace orvix {

namespace {
// A closing line feed adds no empty line: "a\r\nb\n" gives "a" and "b". An empty line in between
// stays as an empty view.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Only A to Z change and the length stays the same, which Key relies on to find a name at its old
// offset.
std::string Folded(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The log's entry text after its two-character prefix ("A " or "R ").
std::string_view LogEntryText(std::string_view line) {
    return line.size() > 2 ? line.substr(2) : std::string_view{};
}

bool FoldsCase(platform::PathStyle style) {
    return style == platform::PathStyle::Windows;
}
} // namespace

CEntriesSnapshot::CEntriesSnapshot(std::string entriesText, const FileStamp& entriesTime,
                                   std::optional<std::string> logText, const FileStamp& logTime,
                                   platform::PathStyle style)
    : style_(style), entriesText_(std::move(entriesText)), logText_(logText.value_or("")),
      entriesTime_(entriesTime), logTime_(logText ? logTime : FileStamp{}) {
    // The text decides whether there was a log: an empty one still counts, whatever the stamp
    // says.
    if (logText)
        logTime_.present = true;
    entriesLines_ = SplitLines(entriesText_);
    logLines_ = SplitLines(logText_);
    if (FoldsCase(style_)) {
        foldedEntries_ = Folded(entriesText_);
        foldedLog_ = Folded(logText_);
    }
    BuildIndex();
}

// name must be a view into source, not a copy, because its offset is a pointer difference. The key
// returned views a text that lives as long as the index.
std::string_view CEntriesSnapshot::Key(std::string_view name, std::string_view source,
                                       const std::string& folded) const {
    if (!FoldsCase(style_))
        return name;
    // The same characters at the same offset of the folded copy.
    const auto offset = static_cast<size_t>(name.data() - source.data());
    return std::string_view(folded).substr(offset, name.size());
}

void CEntriesSnapshot::BuildIndex() {
    index_.reserve(entriesLines_.size());
    for (std::string_view line : entriesLines_) {
        // A later line with the same key replaces the earlier one.
        if (std::optional<std::string_view> name = EntryLineName(line))
            index_[Key(*name, entriesText_, foldedEntries_)].line = line;
    }
    for (std::string_view line : logLines_) {
        if (line.empty() || (line.front() != 'A' && line.front() != 'R'))
            continue;
        const std::string_view entry = LogEntryText(line);
        std::optional<std::string_view> name = EntryLineName(entry);
        if (!name)
            continue;
        // Removals are a net count: R then A gives 1 - 1 = 0, so the added line is found, while R,
        // A, R gives 1 and hides it. An R for a name not met before makes a slot with an empty
        // line.
        Slot& slot = index_[Key(*name, logText_, foldedLog_)];
        if (line.front() == 'R') {
            ++slot.removals;
        } else {
            slot.line = entry;
            --slot.removals;
        }
    }
}

std::string_view CEntriesSnapshot::FindLine(std::string_view fileName) const {
    // Declared outside the block because fileName views it during the search. The line returned
    // comes from the unfolded text and keeps its case.
    std::string folded;
    if (FoldsCase(style_)) {
        folded = Folded(std::string(fileName));
        fileName = folded;
    }
    auto it = index_.find(fileName);
    if (it == index_.end() || it->second.removals > 0)
        return {};
    return it->second.line;
}

std::string_view FindEntryLineIn(const std::vector<std::string_view>& entriesLines,
                                 const std::vector<std::string_view>& logLines,
                                 std::string_view fileName, platform::PathStyle style) {
    std::string_view candidate;
    for (std::string_view line : entriesLines)
        if (EntryLineMatches(line, fileName, style))
            candidate = line;
    // The same net count as in the index, but for one name, with both lists walked at every call.
    int removals = 0;
    for (std::string_view line : logLines) {
        if (line.empty())
            continue;
        const std::string_view entry = LogEntryText(line);
        if (!EntryLineMatches(entry, fileName, style))
            continue;
        if (line.front() == 'R') {
            ++removals;
        } else if (line.front() == 'A') {
            candidate = entry;
            --removals;
        }
    }
    return removals > 0 ? std::string_view{} : candidate;
}

} // namespace orvix
