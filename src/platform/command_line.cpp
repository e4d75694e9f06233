/*
 * Splits a command line into words, and quotes a single argument so that the splitter gives it
 * back unchanged. Both rest on the same rule: backslashes are special just when a double quote
 * follows them, and a doubled quote inside quotes is one literal quote.
 */
#include "platform/command_line.h"

namespace orvix::platform {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string word;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            if (!quoted && IsBlank(c))
                break;
            if (c == '\\') {
                size_t run = 0;
                while (i < n && line[i] == '\\') {
                    ++run;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash and a quote that opens or closes a group.
                if (i < n && line[i] == '"') {
                    word.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                    // An even run leaves the quote for the grouping rule below.
                } else {
                    word.append(run, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            word += c;
            ++i;
        }
        // Pushed even when empty, so a pair of quotes on its own yields an empty word.
        words.push_back(std::move(word));
    }
    return words;
}

std::string QuoteArgument(std::string_view argument, bool always) {
    // Without quotes an empty argument would vanish among the blanks.
    bool needsQuotes = always || argument.empty();
    for (char c : argument)
        if (IsBlank(c) || c == '"')
            needsQuotes = true;
    if (!needsQuotes)
        return std::string(argument);

    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n backslashes give n and leave the quote to the grouping rule, where a
            // doubled quote inside quotes is one literal quote.
            out.append(backslashes * 2, '\\');
            out += "\"\"";
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

} // namespace orvix::platform
