// The texts the Wizard composes for a run: the command of Run!, the quoted targets of the
// selection, the remembered start folder of a run without selection and its target, the
// diff limit's question, the placeholder to select in a command, and the progress dialog's
// percentage. Plain functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::wizard {

// The command box's text trimmed at both ends with one blank appended; empty when nothing
// is left.
std::string PrepareRunCommand(std::string_view text);

// Each path in double quotes (quotes already around it removed first), separated by single
// blanks, with one trailing blank. A quote or backslash inside a path is escaped as the
// command line's splitter reads it back, so that every path stays exactly one target.
std::string QuotedSelection(const std::vector<std::string>& paths);

// The start folder as it is remembered: blanks cut at its left end, every trailing
// separator and blank removed, then exactly one separator appended.
std::string NormalizeStartFolder(std::string_view folder);
// The target of a run without selection: the folder (normalized) followed by a period,
// in double quotes (escaped as a selected path is), and one blank.
std::string StartFolderTarget(std::string_view normalizedFolder);

inline constexpr std::string_view kNoSelectionText = "No selection!";
inline constexpr std::string_view kCouldNotAddText = "Could not add command.";

// Whether a diff of that many files needs the question first (limit 0: never).
bool DiffNeedsConfirmation(int selectedCount, int limit);
std::string DiffLimitQuestion(int limit);

// The placeholder to select in a command text: from the first "<" through the first ">"
// after it (to the end without one). None when the text has no "<".
struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};
std::optional<TextRange> PlaceholderRange(std::string_view text);

// The progress dialog's percentage: " 0 %" before the first step, then "N%".
std::string ProgressPercentText(long long position, long long lower, long long upper);

} // namespace orvix::wizard
