#include "workingcopy/entry_line.h"

namespace orvix {

std::optional<std::string_view> EntryLineName(std::string_view line) {
    if (line.empty() || line.front() != '/')
        return std::nullopt;
    const size_t end = line.find('/', 1);
    // No file has an empty name.
    if (end == std::string_view::npos || end == 1)
        return std::nullopt;
    return line.substr(1, end - 1);
}

bool EntryLineMatches(std::string_view line, std::string_view fileName, platform::PathStyle style) {
    std::optional<std::string_view> name = EntryLineName(line);
    return name && platform::CompareFileNames(*name, fileName, style) == 0;
}

namespace {
// One field read over the remaining text of the line. The first four fields run up to the
// next "/"; the fifth (the tagdate) takes the rest and is written "T=..." or "D=...".
void ReadField(std::string_view& rest, std::string& field, bool last) {
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash + 1 == rest.size())
        return;
    rest.remove_prefix(slash + 1);
    if (!last) {
        const size_t next = rest.find('/');
        if (next == std::string_view::npos)
            return;
        field.assign(rest.substr(0, next));
        rest.remove_prefix(next);
        return;
    }
    if (rest.size() > 1 && (rest.front() == 'T' || rest.front() == 'D')) {
        field.reserve(rest.size() + 1);
        field.assign(1, rest.front());
        field += '=';
        field.append(rest.substr(1));
    }
    rest = {};
}
} // namespace

EntryFields SplitEntryLine(std::string_view line) {
    EntryFields f;
    std::string_view rest = line;
    ReadField(rest, f.name, false);
    ReadField(rest, f.revision, false);
    ReadField(rest, f.timestamp, false);
    ReadField(rest, f.options, false);
    ReadField(rest, f.tagdate, true);
    return f;
}

} // namespace orvix
