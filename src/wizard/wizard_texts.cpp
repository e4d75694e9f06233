#include "wizard/wizard_texts.h"

#include "platform/command_line.h"
#include "platform/path_style.h"

#include <cstdio>

namespace orvix::wizard {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

std::string PrepareRunCommand(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {};
    return std::string(text) + ' ';
}

std::string QuotedSelection(const std::vector<std::string>& paths) {
    std::string text;
    for (std::string_view path : paths) {
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        text += platform::QuoteArgument(path, true);
        text += ' ';
    }
    return text;
}

std::string NormalizeStartFolder(std::string_view folder) {
    const char separator = platform::PathSeparator();
    while (!folder.empty() && folder.front() == ' ')
        folder.remove_prefix(1);
    // Separators and blanks are cut in any mix, so an empty folder or a bare root separator comes
    // out as one separator.
    while (!folder.empty() && (folder.back() == separator || folder.back() == ' '))
        folder.remove_suffix(1);
    return std::string(folder) + separator;
}

std::string StartFolderTarget(std::string_view normalizedFolder) {
    std::string folder(normalizedFolder);
    folder += '.';
    return platform::QuoteArgument(folder, true) + ' ';
}

bool DiffNeedsConfirmation(int selectedCount, int limit) {
    return limit != 0 && selectedCount > limit;
}

std::string DiffLimitQuestion(int limit) {
    std::string text = "You've selected more than ";
    text += std::to_string(limit);
    text += " file(s) for diff.\nDo you want to continue?";
    return text;
}

std::optional<TextRange> PlaceholderRange(std::string_view text) {
    const std::size_t open = text.find('<');
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = text.find('>', open);
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
    return TextRange{open, end - open};
}

std::string ProgressPercentText(long long position, long long lower, long long upper) {
    if (upper <= lower || position <= lower)
        return " 0 %";
    // Integer division rounds down: 1 of 3 gives 33%. The early return above keeps the divisor
    // positive.
    long long percent = (position - lower) * 100 / (upper - lower);
    if (percent > 100)
        percent = 100;
    if (percent < 100)
        percent %= 100;
    return std::to_string(percent) + "%";
}

} // namespace orvix::wizard
