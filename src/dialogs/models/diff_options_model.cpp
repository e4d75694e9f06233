/*
 * Turns checkbox states over a fixed option table into one command-line string. A row index is the
 * shared key: it addresses the constant table and the tick flags alike, and the flags are sized
 * from the table once, at construction. Ticks and the selection can change in any order
 * beforehand; nothing reaches m_selectedOptions until Ok runs, which walks the rows in displayed
 * order and then picks up those the caller left out.
 */
#include "dialogs/models/diff_options_model.h"

#include <array>

namespace orvix::dialogs {

namespace {
// The position of a row here is its identity for SetTicked, IsTicked, Select and Ok, so inserting
// or moving a row shifts the index of every row after it. The array size has to follow the number
// of rows: too many initialisers do not compile, while too few would silently leave rows with
// empty texts at the end. Short and long spellings of one option, such as "-w" and
// "--ignore-all-space", are separate rows with separate ticks.
constexpr std::array<DiffOptionRow, 54> kRows = {{
    {"-a", "Treat all files as text and compare them line-by-line, even if they do not seem to "
           "be text"},
    {"-b", "Ignore changes in the amount of white space, so that runs of blanks compare equal"},
    {"-B", "Ignore changes that just insert or delete blank lines"},
    {"--binary", "Read and write the data in binary mode, without converting line ends"},
    {"--brief", "Report only whether the files differ, without showing the differences"},
    {"-c", "Use the context output format, with three lines of context around each change"},
    {"-C lines", "Use the context output format, showing lines (an integer) lines of context"},
    {"--changed-group-format=format",
     "Use format to show a group of lines that differs between the files in if-then-else "
     "output"},
    {"-d", "Try hard to find a smaller set of changes, at the cost of speed"},
    {"-e", "Make output that is a valid ed script turning the old file into the new one"},
    {"--expand-tabs", "Expand tabs to spaces in the output, keeping the columns of the input"},
    {"-f", "Make output that looks vaguely like an ed script but has the changes in file order"},
    {"-F regexp",
     "In context and unified output, show before each change the last line that matches "
     "regexp"},
    {"--forward-ed", "Make output like an ed script, but with the changes in the order of the "
                     "file"},
    {"-H", "Use heuristics that speed up the comparison of large files with many scattered "
           "changes"},
    {"--horizon-lines=lines",
     "Keep lines lines of common prefix and suffix while looking for the smallest set of "
     "changes"},
    {"-i", "Ignore changes in case, so that upper and lower case letters compare equal"},
    {"-I regexp", "Ignore changes that just insert or delete lines that match regexp"},
    {"--ifdef=name", "Make merged if-then-else output using name"},
    {"--ignore-all-space", "Ignore all white space when comparing lines"},
    {"--ignore-blank-lines", "Ignore changes that just insert or delete blank lines"},
    {"--ignore-case", "Ignore changes in case, so that upper and lower case letters compare "
                      "equal"},
    {"--ignore-matching-lines=regexp",
     "Ignore changes that just insert or delete lines that match regexp"},
    {"--ignore-space-change", "Ignore changes in the amount of white space"},
    {"--initial-tab", "Put a tab rather than a space before the text of each line of output"},
    {"-L label", "Use label instead of the file name in the headers of context and unified "
                 "output"},
    {"--label=label", "Use label instead of the file name in the headers of context and "
                      "unified output"},
    {"--left-column", "In side by side format, show only the left column of lines that are "
                      "the same in both files"},
    {"--line-format=format", "Use format to show every line in if-then-else output"},
    {"--minimal", "Try hard to find a smaller set of changes, at the cost of speed"},
    {"-n", "Make output in the RCS format, as rcsdiff and cvs use internally"},
    {"-N", "Treat a file that exists on one side only as present and empty on the other"},
    {"--new-group-format=format",
     "Use format to show a group of lines taken from the second file in if-then-else output"},
    {"--new-line-format=format",
     "Use format to show a line taken from the second file in if-then-else output"},
    {"--old-group-format=format",
     "Use format to show a group of lines taken from the first file in if-then-else output"},
    {"--old-line-format=format",
     "Use format to show a line taken from the first file in if-then-else output"},
    {"-p", "Show the C function in which each change lies"},
    {"--rcs", "Make output in the RCS format, as rcsdiff and cvs use internally"},
    {"-s", "Say so when the two files are the same"},
    {"--show-c-function", "Show the C function in which each change lies"},
    {"--show-function-line=regexp",
     "In context and unified output, show before each change the last line that matches "
     "regexp"},
    {"--side-by-side", "Use the side by side output format, the two files in two columns"},
    {"--speed-large-files",
     "Use heuristics that speed up the comparison of large files with many scattered "
     "changes"},
    {"--suppress-common-lines", "In side by side format, do not show the lines that are the "
                                "same in both files"},
    {"-t", "Expand tabs to spaces in the output, keeping the columns of the input"},
    {"-T", "Put a tab rather than a space before the text of each line of output"},
    {"--text", "Treat all files as text and compare them line by line, even if they do not "
               "seem to be text"},
    {"-u", "Use the unified output format"},
    {"--unchanged-group-format=format",
     "Use format to show a group of lines common to both files in if-then-else output"},
    {"--unchanged-line-format=format",
     "Use format to show a line common to both files in if-then-else output"},
    {"-U lines", "Use the unified output format, showing lines (an integer) lines of context, "
                 "or three if lines is not given. For proper operation, patch typically needs "
                 "at least two lines of context"},
    {"-w", "Ignore all white space when comparing lines"},
    {"-W columns", "Use an output width of columns in side by side format"},
    {"-y", "Use the side by side output format, the two files in two columns"},
}};
} // namespace

// The span views static constant data, so it stays valid for the life of the program and callers
// need not copy it.
std::span<const DiffOptionRow> DiffOptionRows() {
    return kRows;
}

// One flag per table row, all off. The bounds checks below test against this size and then index
// kRows too, so the two lengths must stay equal.
DiffOptionsModel::DiffOptionsModel() : ticked_(kRows.size(), false) {}

DiffOptionsModel::~DiffOptionsModel() = default;

// An index past the end is ignored rather than reported, so the vector never grows and stays as
// long as the table.
void DiffOptionsModel::SetTicked(std::size_t row, bool ticked) {
    if (row < ticked_.size())
        ticked_[row] = ticked;
}

// The range test comes first and short-circuits, so an index outside the table reads as not ticked
// instead of reading past the vector.
bool DiffOptionsModel::IsTicked(std::size_t row) const {
    return row < ticked_.size() && ticked_[row];
}

// Built afresh from the table on each call, so it follows the latest Select without any cached
// text to refresh.
std::string DiffOptionsModel::Description() const {
    // Select stores whatever it is given, so the range is checked here. The negative test also has
    // to precede the cast to an unsigned index below, where -1 would become a huge number.
    if (selected_ < 0 || selected_ >= static_cast<int>(kRows.size()))
        return {};
    // Row 1, for example, gives "[-b]: " followed by its description.
    const DiffOptionRow& row = kRows[static_cast<std::size_t>(selected_)];
    return "[" + std::string(row.option) + "]: " + std::string(row.description);
}

// Works in two passes over the same helper: first the rows in the order shown, then the whole
// table for the rest. With "-b" (row 1) and "-u" (row 47) ticked and shownOrder {47, 1}, the first
// pass builds "-u -b ", the second adds nothing as both rows are taken, and the result is "-u -b".
void DiffOptionsModel::Ok(const std::vector<std::size_t>& shownOrder) {
    // Marks rows already handled, ticked or not, so that the second pass can visit the full table
    // without writing an option twice.
    std::vector<bool> taken(ticked_.size(), false);
    std::string text;
    // Captures by reference, since both passes must share the same taken flags and append to the
    // same text.
    auto take = [&](std::size_t row) {
        // Guards against indexes from the caller that lie outside the table, and against
        // duplicates: a row listed twice counts at its first place only. The range test must come
        // first because taken is indexed by the same value.
        if (row >= ticked_.size() || taken[row])
            return;
        taken[row] = true;
        // The option text is copied exactly as the table holds it, and the blank separates it from
        // whichever option comes next.
        if (ticked_[row])
            text += std::string(kRows[row].option) + " ";
    };
    for (std::size_t row : shownOrder)
        take(row);
    // Catches ticked rows the view did not list, so a tick is not lost when shownOrder is partial.
    // With an empty shownOrder this pass does all the work and yields table order.
    for (std::size_t row = 0; row < ticked_.size(); ++row)
        take(row);
    // Each option brought its own blank, so the last one leaves one over. The empty test protects
    // back() when nothing is ticked.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // Replaces the earlier result outright, so calling Ok again after changing ticks does not
    // accumulate options; with no ticks the result is empty.
    m_selectedOptions = std::move(text);
}

// The empty list makes the fallback pass of the other overload supply every row.
void DiffOptionsModel::Ok() {
    Ok({});
}

} // namespace orvix::dialogs
