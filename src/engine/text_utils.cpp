/*
 * Edits strings in place, splits and orders paths, and formats the time; the functions share no
 * state. ReplaceAll does the work for line ends and for escaping, where the order of the
 * replacements matters. SplitPath serves ComparePaths, which in turn orders SortPaths, and
 * SplitRedirection works on the words of SplitWordsKeepingQuotes.
 */
#include "engine/text_utils.h"

#include "platform/portable_calls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace orvix {

namespace {
// A fixed set of characters: unlike std::isspace it does not depend on the locale, and a char with
// a negative value can be passed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Removes whole runs of quotes at the ends and leaves inner ones, so ""a"b"" becomes a"b. Text
// made only of quotes becomes empty.
void StripQuotes(std::string& text) {
    size_t begin = text.find_first_not_of('"');
    if (begin == std::string::npos) {
        text.clear();
        return;
    }
    size_t end = text.find_last_not_of('"');
    text = text.substr(begin, end - begin + 1);
}

// Searching goes on behind each hit and the result is built apart, so inserted text is not
// searched again and "\n" can become "\r\n". from must not be empty: it would be found at the same
// place forever.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsSpace(text.back()))
        text.pop_back();
}

// Words separated by runs of blanks; a double-quoted stretch belongs to its word.
std::vector<std::string> SplitWordsKeepingQuotes(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : text) {
        // Only a blank outside quotes ends a word; a tab does not. The quotes stay in the word, so
        // a "b c" d gives three words, the second still quoted. After an unclosed quote the rest
        // is one word.
        if (c == ' ' && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        word += c;
        inWord = true;
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}
} // namespace

bool QuoteIfNeeded(std::string& text, bool always) {
    if (text.empty())
        return false;
    if (!always && text.find(' ') == std::string::npos)
        return false;
    // Stripping first keeps text that is already quoted from getting a second pair.
    StripQuotes(text);
    text = "\"" + text + "\"";
    return true;
}

void TrimAndSpace(std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && IsSpace(text[begin]))
        ++begin;
    size_t end = text.size();
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    if (!text.empty())
        text += ' ';
}

bool SplitPath(const std::string& path, std::string& name, std::string& directory,
               bool keepSeparator, PathStyle style) {
    // Set before the search, so that name holds the whole path when false is returned; directory
    // then keeps its old value. path must not be the same string as directory, because it is read
    // again after directory is written.
    name = path;
    size_t pos = path.rfind(platform::PathSeparator(style));
    if (pos == std::string::npos)
        return false;
    directory = path.substr(0, keepSeparator ? pos + 1 : pos);
    name = path.substr(pos + 1);
    return true;
}

// "archive.tar.gz" gives "archive.tar" and "gz". Without a period both outputs stay as they were.
bool SplitExtension(const std::string& path, std::string& base, std::string& extension) {
    size_t pos = path.rfind('.');
    if (pos == std::string::npos)
        return false;
    base = path.substr(0, pos);
    extension = path.substr(pos + 1);
    return true;
}

void SplitRedirection(std::string& command, std::string& file) {
    std::vector<std::string> words = SplitWordsKeepingQuotes(command);
    std::string before;
    std::string after;
    bool seen = false;
    // Words are joined again with one blank each, so longer runs of blanks outside quotes shrink.
    // From cvs log > "my file" the command becomes cvs log and the file "my file", quotes
    // included. A ">" attached to a word, as in ">out", does not count.
    for (const auto& w : words) {
        if (w == ">") {
            seen = true;
            continue;
        }
        (seen ? after : before) += w + " ";
    }
    TrimRight(before);
    TrimRight(after);
    command = std::move(before);
    file = std::move(after);
}

bool StripDetachMark(std::string& command) {
    if (command.empty() || command[0] != '*')
        return false;
    command.erase(0, 1);
    return true;
}

int ComparePaths(const std::string& a, const std::string& b, PathStyle style) {
    const char sep = platform::PathSeparator(style);
    // The folder decides first and the name only breaks a tie. If either path lacks a separator,
    // both are compared whole.
    if (a.find(sep) != std::string::npos && b.find(sep) != std::string::npos) {
        std::string nameA, dirA, nameB, dirB;
        SplitPath(a, nameA, dirA, false, style);
        SplitPath(b, nameB, dirB, false, style);
        int r = platform::CompareFileNames(dirA, dirB, style);
        if (r != 0)
            return r;
        return platform::CompareFileNames(nameA, nameB, style);
    }
    return platform::CompareFileNames(a, b, style);
}

void SortPaths(std::vector<std::string>& paths, bool descending, PathStyle style) {
    std::stable_sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
        int r = ComparePaths(a, b, style);
        // Descending turns the test round instead of reversing a sorted list, so paths that
        // compare equal keep their input order both ways.
        return descending ? r > 0 : r < 0;
    });
}

void NormalizeLineEnds(std::string& text, bool keepBareLF) {
    // CRs go first; otherwise an existing CR LF would become CR CR LF.
    std::erase(text, '\r');
    if (!keepBareLF)
        ReplaceAll(text, "\n", "\r\n");
}

void EscapeNewlines(std::string& text) {
    std::erase(text, '\r');
    ReplaceAll(text, "\n", "\\n");
}

// Protocol mode doubles backslashes before it escapes quotes, or the backslashes added for the
// quotes would be doubled too. The other mode first turns \" back into a plain quote, so a quote
// that was already escaped does not get a second backslash.
void EscapeQuotes(std::string& text, bool protocolMode) {
    if (protocolMode)
        ReplaceAll(text, "\\", "\\\\");
    else
        ReplaceAll(text, "\\\"", "\"");
    ReplaceAll(text, "\"", "\\\"");
}

std::string FormatTimestamp(std::tm* time, bool withMilliseconds) {
    using namespace std::chrono;
    // Seconds and milliseconds come from one reading of the clock, as two readings could fall on
    // either side of a full second.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::tm local = platform::LocalTime(seconds);
    if (time)
        *time = local;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01. The longer form
    // takes 23 characters and the closing null.
    char buffer[64];
    if (withMilliseconds)
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d.%03d",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, static_cast<int>(millis));
    else
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

bool IsWindowsNT() {
    return false;
}

} // namespace orvix
