#include "workingcopy/annotate.h"

#include <algorithm>
#include <charconv>

namespace orvix::workingcopy {

namespace {
// The most frontier entries the edit script may keep (8 bytes each).
constexpr std::size_t kMaxTraceEntries = 8u * 1024 * 1024;

bool IsRevision(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    bool dot = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (text[i - 1] == '.')
                return false;
            dot = true;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dot;
}

// One annotation line, or false: revision, blanks, "(", author, blanks, date, "): ", text.
bool ParseLine(std::string_view line, AnnotatedLine& out) {
    const std::size_t open = line.find(" (");
    if (open == std::string_view::npos)
        return false;
    std::string_view revision = line.substr(0, open);
    while (!revision.empty() && revision.back() == ' ')
        revision.remove_suffix(1);
    if (!IsRevision(revision))
        return false;
    std::size_t at = open + 1;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at >= line.size() || line[at] != '(')
        return false;
    const std::size_t close = line.find("): ", at);
    const bool bare = close == std::string_view::npos && line.size() >= 2 &&
                      line.substr(line.size() - 2) == "):"; // an empty line, blank cut
    const std::size_t end = bare ? line.size() - 2 : close;
    if (end == std::string_view::npos)
        return false;
    std::string_view inside = line.substr(at + 1, end - at - 1);
    // "author   date": the date is the last word, the author the first.
    const std::size_t lastBlank = inside.rfind(' ');
    if (lastBlank == std::string_view::npos)
        return false;
    std::string_view author = inside.substr(0, lastBlank);
    while (!author.empty() && author.back() == ' ')
        author.remove_suffix(1);
    out.revision.assign(revision);
    out.author.assign(author);
    out.date.assign(inside.substr(lastBlank + 1));
    out.text = bare ? std::string() : std::string(line.substr(close + 3));
    return !out.author.empty() && !out.date.empty();
}
} // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<AnnotatedLine> ParseAnnotate(std::string_view output) {
    std::vector<AnnotatedLine> lines;
    for (const std::string& line : SplitLines(output)) {
        AnnotatedLine parsed;
        if (ParseLine(line, parsed))
            lines.push_back(std::move(parsed));
    }
    return lines;
}

std::vector<WorkingLine> MapLocalChanges(const std::vector<AnnotatedLine>& annotated,
                                         const std::vector<std::string>& working) {
    std::vector<WorkingLine> result(working.size());
    for (std::size_t i = 0; i < working.size(); ++i)
        result[i].text = working[i];
    // The common start and end need no search.
    const std::size_t n = annotated.size();
    const std::size_t m = working.size();
    std::size_t head = 0;
    while (head < n && head < m && annotated[head].text == working[head]) {
        result[head].annotated = head;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           annotated[n - 1 - tail].text == working[m - 1 - tail]) {
        result[m - 1 - tail].annotated = n - 1 - tail;
        ++tail;
    }
    // The middle: Myers' greedy shortest edit script, with the frontier of each step kept
    // to walk the script back.
    const long a0 = static_cast<long>(head);
    const long b0 = static_cast<long>(head);
    const long na = static_cast<long>(n - head - tail);
    const long nb = static_cast<long>(m - head - tail);
    if (na == 0 || nb == 0)
        return result;
    const long max = na + nb;
    const long offset = max + 1;
    std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
    // trace[d]: the frontier before step d, for the diagonals -d-1 to d+1.
    std::vector<std::vector<long>> trace;
    std::size_t kept = 0;
    long found = -1;
    for (long d = 0; d <= max && found < 0; ++d) {
        const auto first = v.begin() + (offset - d - 1);
        trace.emplace_back(first, first + (2 * d + 3));
        kept += static_cast<std::size_t>(2 * d + 3);
        // A text rewritten beyond this keeps its middle marked as changed, rather than
        // holding memory without bound.
        if (kept > kMaxTraceEntries)
            return result;
        for (long k = -d; k <= d; k += 2) {
            const std::size_t ki = static_cast<std::size_t>(k + offset);
            long x = (k == -d || (k != d && v[ki - 1] < v[ki + 1])) ? v[ki + 1] : v[ki - 1] + 1;
            long y = x - k;
            while (x < na && y < nb &&
                   annotated[static_cast<std::size_t>(a0 + x)].text ==
                       working[static_cast<std::size_t>(b0 + y)]) {
                ++x;
                ++y;
            }
            v[ki] = x;
            if (x >= na && y >= nb) {
                found = d;
                break;
            }
        }
    }
    // Back from the end: every diagonal step is a line kept.
    long x = na;
    long y = nb;
    for (long d = found; d > 0; --d) {
        const std::vector<long>& prev = trace[static_cast<std::size_t>(d)];
        auto at = [&](long k) { return prev[static_cast<std::size_t>(k + d + 1)]; };
        const long k = x - y;
        const long prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const long prevX = at(prevK);
        const long prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x;
            --y;
            result[static_cast<std::size_t>(b0 + y)].annotated = static_cast<std::size_t>(a0 + x);
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        result[static_cast<std::size_t>(b0 + y)].annotated = static_cast<std::size_t>(a0 + x);
    }
    return result;
}

std::map<std::string, std::string> ParseLogMessages(std::string_view output) {
    constexpr std::string_view kSeparator = "----------------------------";
    constexpr std::string_view kEnd =
        "=============================================================================";
    std::map<std::string, std::string> messages;
    const std::vector<std::string> lines = SplitLines(output);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != kSeparator || i + 1 >= lines.size() ||
            lines[i + 1].rfind("revision ", 0) != 0)
            continue;
        std::string revision = lines[i + 1].substr(9);
        revision = revision.substr(0, revision.find_first_of(" \t"));
        std::size_t at = i + 2;
        if (at < lines.size() && lines[at].rfind("date: ", 0) == 0)
            ++at;
        if (at < lines.size() && lines[at].rfind("branches: ", 0) == 0)
            ++at;
        std::string message;
        for (; at < lines.size() && lines[at] != kSeparator && lines[at] != kEnd; ++at) {
            if (!message.empty())
                message += '\n';
            message += lines[at];
        }
        messages[revision] = std::move(message);
        i = at - 1;
    }
    return messages;
}

std::string PredecessorRevision(std::string_view revision) {
    if (!IsRevision(revision))
        return {};
    const std::size_t dot = revision.rfind('.');
    std::string_view last = revision.substr(dot + 1);
    unsigned long number = 0;
    if (std::from_chars(last.data(), last.data() + last.size(), number).ec != std::errc())
        return {};
    const std::string_view stem = revision.substr(0, dot);
    if (number > 1)
        return std::string(stem) + "." + std::to_string(number - 1);
    // The first revision on a branch comes from the branch point: 1.2.2.1 -> 1.2.
    const std::size_t branchDot = stem.rfind('.');
    if (branchDot == std::string_view::npos)
        return {};
    return std::string(stem.substr(0, branchDot));
}

} // namespace orvix::workingcopy
