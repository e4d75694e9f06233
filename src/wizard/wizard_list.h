// CWizardList is the Wizard's file list without its window: one row per listed file with its
// CVS state, the nine state counters, the selection, and the sorting by one or more columns.
// The Wizard's view shows the rows in the order kept here and reports the user's selection
// back. Plain data and functions of its own only (no settings, no file system), so that the
// view may use it from its own copy of this library. One thread at a time (the UI thread).
#pragma once

#include "base/file_status.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::wizard {

// The columns, in their fixed order.
enum WizardColumn : int {
    ColInfo = 0,
    ColNo,
    ColState,
    ColFile,
    ColRevision,
    ColTag,
    ColOption,
    ColTimestamp,
    ColPath,
    ColRemark,
};
inline constexpr int kWizardColumnCount = 10;

enum class ColumnSort { Text, Number, Date };

struct ColumnInfo {
    std::string_view header;
    int width;       // pixels
    bool alignRight; // "No" only
    ColumnSort sort;
};
const std::array<ColumnInfo, kWizardColumnCount>& WizardColumns();

// The current-file mark, kept beside the status flags in a row's item data.
inline constexpr unsigned kCurrentFileMark = 0x1000;

// Remarks of the rows that are no project filter.
inline constexpr std::string_view kRemarkProject = "<Project>";
inline constexpr std::string_view kRemarkWorkspace = "<Workspace>";
inline constexpr std::string_view kRemarkResource = "<Resource (Select Read-Only)>";

struct WizardRow {
    int id = 0;            // unique for the list's life; the view keys its items by it
    int number = 0;        // "No": insertion position plus one
    std::string fileName;  // after the last separator
    std::string directory; // before the last separator, without it
    std::string remark;
    CFileStatus status;    // as GetFileStatus read it (description unused)
    unsigned itemData = 0; // status flags plus the current-file mark
    bool selected = false;

    // Path + separator + File.
    [[nodiscard]] std::string FullPath() const;
    [[nodiscard]] bool IsReadOnly() const { return status.attributeImage == AttributeReadOnly; }
};

// The nine counted bits, in the order of the summary.
struct WizardCounters {
    int modified = 0;
    int added = 0;
    int conflict = 0;
    int conflictResolved = 0;
    int removed = 0;
    int unknown = 0;
    int absent = 0;
    int missing = 0;
    int binary = 0;
    void Count(unsigned flags);
    bool operator==(const WizardCounters&) const = default;
};

struct WizardSortKey {
    int column = 0;
    bool ascending = true;
    bool operator==(const WizardSortKey&) const = default;
};

// The sort keys after a click on a column header: the same first column again reverses it;
// extend (Ctrl held) adds the column as a further key, or reverses it when it is one.
std::vector<WizardSortKey> SortKeysAfterClick(const std::vector<WizardSortKey>& keys, int column,
                                              bool extend);

// A CVS timestamp ("Sun Dec  6 10:00:00 2026", also after "Result of merge+") as seconds
// since 1970 in UTC; none for any other text.
std::optional<long long> ParseCvsTimestamp(std::string_view text);

class CWizardList {
public:
    // Appends a row (position -1) or inserts it before position; splits the path at its last
    // separator. Returns the row's index, or -1 for a position outside the list.
    int AddRow(int position, const std::string& path, const std::string& remark);
    // Takes the status read for the row: its texts, icon, item data (the current-file mark
    // is dropped) and read-only mark; adds its bits to the counters. Out of range: nothing.
    void UpdateRow(int row, const CFileStatus& status);
    // The same, taking the status's texts over instead of copying them.
    void UpdateRow(int row, CFileStatus&& status);
    // Removes every row and resets the counters.
    void RemoveAll();

    [[nodiscard]] int GetRowCount() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] const WizardRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] const std::vector<WizardRow>& Rows() const { return rows_; }
    // Row -1: the first selected row. Empty for no such row.
    [[nodiscard]] std::string GetRowPath(int row) const;
    [[nodiscard]] int GetRowNumber(int row) const;
    [[nodiscard]] bool IsRowModified(int row) const;
    [[nodiscard]] bool IsRowReadOnly(int row) const;
    [[nodiscard]] std::string ColumnText(int row, int column) const;
    // The index of the row with that id, or -1.
    [[nodiscard]] int FindRowById(int id) const;

    [[nodiscard]] const WizardCounters& Counters() const { return counters_; }
    void ResetCounters() { counters_ = {}; }

    // The current-file mark: set on one row after a load, found again after sorting.
    void MarkCurrentFile(int row);
    [[nodiscard]] int FindCurrentFile() const;

    // Selection.
    void SetSelected(int row, bool selected);
    void SelectAll();
    void SelectNone();
    void SelectModified();
    void SelectReadOnly();
    void ToggleSelection();
    [[nodiscard]] int SelectedCount() const;
    [[nodiscard]] int FirstSelected() const;
    // The full paths of the selected rows, in list order.
    [[nodiscard]] std::vector<std::string> SelectedPaths() const;
    // The status flags of the selected rows, in list order.
    [[nodiscard]] std::vector<unsigned> SelectedFlags() const;

    // Sorting: the keys stay and apply again with Sort (after a load).
    [[nodiscard]] const std::vector<WizardSortKey>& SortKeys() const { return keys_; }
    void SetSortKeys(std::vector<WizardSortKey> keys);
    void Sort();

private:
    std::vector<WizardRow> rows_;
    WizardCounters counters_;
    std::vector<WizardSortKey> keys_;
    int nextId_ = 0;
};

// The text of the "More..." summary.
std::string SummaryText(const WizardCounters& counters, int total);

} // namespace orvix::wizard
