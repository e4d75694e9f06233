/*
 * Cuts the two output streams of a run into lines, picks out the conflicts and the last error, and
 * words them for the status bar. Feed sends each piece to FeedOutput or FeedError, which carry a
 * line without its end over to the next call in a buffer per stream. Reset comes before the first
 * Feed, since it sets whether standard output is looked at; Finish comes after the last, to hand
 * over what the buffers still hold. RunStatusText then reads the result.
 */
#include "engine/run_findings.h"

#include <algorithm>
#include <cstring>

namespace orvix {

namespace {

// Conflicts named on the status bar; the rest are counted.
constexpr std::size_t kNamedConflicts = 3;

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

// Adds text to an unfinished line, up to the length kept.
void Keep(std::string& partial, std::string_view text) {
    // The inner min keeps the unsigned subtraction from wrapping. With 4090 characters held, 6
    // more are taken; with 4096 held the room is 0 and the append adds nothing.
    const std::size_t room =
        RunFindings::kMaxLine - std::min(partial.size(), RunFindings::kMaxLine);
    partial.append(text.substr(0, room));
}

std::size_t Offset(const void* found, std::string_view text) {
    return static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

} // namespace

void RunFindings::Reset(bool update) {
    update_ = update;
    outPartial_.clear();
    errPartial_.clear();
    conflicts_.clear();
    lastError_.clear();
}

void RunFindings::Feed(std::string_view text, bool error) {
    if (error)
        FeedError(text);
    else if (update_)
        FeedOutput(text);
}

void RunFindings::FeedOutput(std::string_view text) {
    while (!text.empty()) {
        const void* found = std::memchr(text.data(), '\n', text.size());
        if (!found) {
            Keep(outPartial_, text);
            return;
        }
        const std::size_t end = Offset(found, text);
        if (outPartial_.empty()) {
            // Nothing was carried over, so the line is read straight from text without a copy.
            OutputLine(text.substr(0, std::min(end, kMaxLine)));
        } else {
            Keep(outPartial_, text.substr(0, end));
            OutputLine(outPartial_);
            outPartial_.clear();
        }
        // Skips the line end too: "ab\ncd" gives the line "ab" and leaves "cd", which the next
        // round puts in outPartial_.
        text.remove_prefix(end + 1);
    }
}

void RunFindings::FeedError(std::string_view text) {
    const void* last = ::memrchr(text.data(), '\n', text.size());
    if (!last) {
        Keep(errPartial_, text);
        return;
    }
    // Only the last line that is not blank counts: the complete lines are walked back
    // from the end, the first of them completing the unfinished one.
    const std::size_t lastEnd = Offset(last, text);
    std::string_view complete = text.substr(0, lastEnd);
    // Example: with "cvs" held and " x\n\n  \nfoo" arriving, the walk passes the line of two
    // blanks and the empty one, reaches " x", joins it to "cvs x" and reports that. "foo" is then
    // held as the new unfinished line.
    while (true) {
        const void* before = ::memrchr(complete.data(), '\n', complete.size());
        if (!before) {
            Keep(errPartial_, complete);
            ErrorLine(errPartial_);
            break;
        }
        const std::size_t start = Offset(before, complete) + 1;
        if (!Trimmed(complete.substr(start)).empty()) {
            ErrorLine(complete.substr(start, kMaxLine));
            break;
        }
        complete = complete.substr(0, start - 1);
    }
    // The old unfinished text was either joined above or is older than the line just reported, so
    // it must not leak into the next line.
    errPartial_.clear();
    Keep(errPartial_, text.substr(lastEnd + 1));
}

void RunFindings::Finish() {
    if (!outPartial_.empty()) {
        const std::string line = std::move(outPartial_);
        // A moved-from string has no specified content, so it is cleared before the object is used
        // again.
        outPartial_.clear();
        OutputLine(line);
    }
    if (!errPartial_.empty()) {
        const std::string line = std::move(errPartial_);
        errPartial_.clear();
        ErrorLine(line);
    }
}

void RunFindings::OutputLine(std::string_view line) {
    line = Trimmed(line);
    // The line is already trimmed, so "C " has become "C" and fails the length test; a name of at
    // least one character is left.
    if (line.size() > 2 && line[0] == 'C' && line[1] == ' ')
        conflicts_.emplace_back(line.substr(2));
}

void RunFindings::ErrorLine(std::string_view line) {
    line = Trimmed(line);
    if (!line.empty())
        lastError_.assign(line);
}

bool IsUpdateCommand(const std::vector<std::string>& argv) {
    // For "cvs -d root update", "-d" makes the loop skip "root" and "update" is tested next. "-z3"
    // has three characters, carries its own value and skips nothing.
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& word = argv[i];
        if (word.size() < 2 || word[0] != '-')
            return word == "update" || word == "up" || word == "upd";
        // Global options whose value may be the next word.
        if (word.size() == 2 && std::strchr("deszT", word[1]) != nullptr)
            ++i;
    }
    return false;
}

std::string RunStatusText(const RunFindings& findings, int code, bool killed,
                          std::string_view exitText) {
    if (killed)
        return std::string(exitText);
    const std::string codeText = "CVS exited with code " + std::to_string(code);
    const std::vector<std::string>& conflicts = findings.Conflicts();
    if (!conflicts.empty()) {
        std::string text = conflicts.size() == 1 ? "Conflict: " : "Conflicts: ";
        // Five conflicts a to e read "Conflicts: a, b, c and 2 more"; with exit code 1, " - CVS
        // exited with code 1" follows.
        for (std::size_t i = 0; i < conflicts.size() && i < kNamedConflicts; ++i)
            text += (i > 0 ? ", " : "") + conflicts[i];
        if (conflicts.size() > kNamedConflicts)
            text += " and " + std::to_string(conflicts.size() - kNamedConflicts) + " more";
        // cvs itself ends an update with conflicts with code 0.
        return code == 0 ? text : text + " - " + codeText;
    }
    // A failed run that left no error line falls through to its exit line.
    if (code != 0 && !findings.LastErrorLine().empty())
        return codeText + ": " + findings.LastErrorLine();
    return std::string(exitText);
}

} // namespace orvix
