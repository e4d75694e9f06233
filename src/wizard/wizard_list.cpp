/*
 * Keeps the rows behind the Wizard's file list with their state counters, selection and sort
 * order, and turns CVS timestamps into comparable numbers. A row starts from a path in AddRow and
 * gets its status in UpdateRow, which also counts it. UpdateRow drops the current-file mark, so
 * marking has to come after it. Sort reorders the rows by the stored keys; an index taken earlier
 * may then name another file, while id, selection and mark travel with the row.
 */
#include "wizard/wizard_list.h"

#include "platform/path_style.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

namespace orvix::wizard {

namespace {
// Indexed by WizardColumn value, so the entries must stay in the enum's order; Sort chooses its
// comparison from the last field.
constexpr std::array<ColumnInfo, kWizardColumnCount> kColumns = {{
    {"Info", 35, false, ColumnSort::Number},
    {"No", 30, true, ColumnSort::Number},
    {"State", 75, false, ColumnSort::Text},
    {"File", 150, false, ColumnSort::Text},
    {"Rev.", 50, false, ColumnSort::Text},
    {"Tag", 100, false, ColumnSort::Text},
    {"Option", 50, false, ColumnSort::Text},
    {"Timestamp", 150, false, ColumnSort::Date},
    {"Path", 400, false, ColumnSort::Text},
    {"Remark", 90, false, ColumnSort::Text},
}};

// Parallel to the counters array in WizardCounters::Count: bit i here is tallied in counter i
// there, so the two must change together.
constexpr std::array<unsigned, 9> kCountedBits = {
    CVSFILE_MODIFIED, CVSFILE_ADDED,   CVSFILE_CONFLICT, CVSFILE_CONFLICT_RESOLVED,
    CVSFILE_REMOVED,  CVSFILE_UNKNOWN, CVSFILE_ABSENT,   CVSFILE_MISSING,
    CVSFILE_BINARY,
};

// Returns a reference into the row, or to a static empty string, so nothing is copied during
// sorting. ColNo has no stored text and ends in the default; ColumnText formats it instead.
const std::string& TextOf(const WizardRow& row, int column) {
    static const std::string empty;
    switch (column) {
    case ColInfo:
    case ColFile:
        return row.fileName;
    case ColState:
        return row.status.label;
    case ColRevision:
        return row.status.revision;
    case ColTag:
        return row.status.tagdate;
    case ColOption:
        return row.status.options;
    case ColTimestamp:
        return row.status.timestamp;
    case ColPath:
        return row.directory;
    case ColRemark:
        return row.remark;
    default:
        return empty;
    }
}

// Compares rather than subtracts, so that no difference can overflow.
int Sign(long long a, long long b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Matches the English abbreviations exactly, case included, whatever the locale; -1 for anything
// else.
int MonthIndex(std::string_view name) {
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (kMonths[i] == name)
            return i;
    return -1;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 0-11).
long long DaysFromCivil(long long year, int month, int day) {
    const int m = month + 1;
    // January and February count as the end of the preceding year, which puts the leap day last in
    // a year that starts in March.
    year -= m <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yoe = year - era * 400;
    // Day within that March-based year, from 0: March 1 gives 2 / 5 = 0, January 1 gives 1532 / 5
    // = 306.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 itself, era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Skips blanks, then takes at most digitsMax digits and leaves pos on the first character not
// taken; false without a digit. Surplus digits stay unread, so the caller's separator check
// rejects a day such as "123".
bool ReadNumber(std::string_view text, std::size_t& pos, int digitsMax, int& value) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(digitsMax) &&
           text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}
} // namespace

const std::array<ColumnInfo, kWizardColumnCount>& WizardColumns() {
    return kColumns;
}

std::string WizardRow::FullPath() const {
    if (directory.empty() && fileName.empty())
        return {};
    return directory + platform::PathSeparator() + fileName;
}

// Tests each bit on its own, so a row carrying several of them raises several counters, and their
// sum need not equal the number of rows.
void WizardCounters::Count(unsigned flags) {
    int* counters[] = {&modified, &added, &conflict, &conflictResolved, &removed,
                       &unknown,  &absent, &missing, &binary};
    for (std::size_t i = 0; i < kCountedBits.size(); ++i)
        if (flags & kCountedBits[i])
            ++*counters[i];
}

std::vector<WizardSortKey> SortKeysAfterClick(const std::vector<WizardSortKey>& keys, int column,
                                              bool extend) {
    auto it = std::find_if(keys.begin(), keys.end(),
                           [column](const WizardSortKey& k) { return k.column == column; });
    if (extend) {
        std::vector<WizardSortKey> result = keys;
        if (it != keys.end())
            result[static_cast<std::size_t>(it - keys.begin())].ascending = !it->ascending;
        else
            result.push_back({column, true});
        return result;
    }
    // Only the first key is compared: with the keys State, File, a plain click on File gives File
    // ascending alone, and a second click reverses it.
    if (!keys.empty() && keys.front().column == column)
        return {{column, !keys.front().ascending}};
    return {{column, true}};
}

std::optional<long long> ParseCvsTimestamp(std::string_view text) {
    // Drops a prefix such as "Result of merge+", so the fixed offsets below apply to the date
    // itself.
    if (const std::size_t plus = text.find('+'); plus != std::string_view::npos)
        text = text.substr(plus + 1);
    // "Www Mmm dd hh:mm:ss yyyy"; the day may carry a leading blank.
    if (text.size() < 20 || text[3] != ' ' || text[7] != ' ')
        return std::nullopt;
    const int month = MonthIndex(text.substr(4, 3));
    if (month < 0)
        return std::nullopt;
    std::size_t pos = 8;
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    // Blanks are left for the next ReadNumber to skip, while each colon is consumed here by pos++.
    // The bounds checks come before each character access.
    if (!ReadNumber(text, pos, 2, day) || pos >= text.size() || text[pos] != ' ' ||
        !ReadNumber(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' ||
        !ReadNumber(text, pos, 2, minute) || pos >= text.size() || text[pos++] != ':' ||
        !ReadNumber(text, pos, 2, second) || pos >= text.size() || text[pos] != ' ' ||
        !ReadNumber(text, pos, 4, year))
        return std::nullopt;
    // A second of 60 is accepted as a leap second.
    if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // "Sun Dec  6 10:00:00 2026" gives 20793 days, so 20793 * 86400 + 36000 = 1796551200.
    return DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

int CWizardList::AddRow(int position, const std::string& path, const std::string& remark) {
    if (position < -1 || position > GetRowCount())
        return -1;
    WizardRow row;
    // RemoveAll does not reset nextId_, so an id from an earlier load cannot match a new row.
    row.id = nextId_++;
    const std::size_t cut = path.rfind(platform::PathSeparator());
    if (cut == std::string::npos) {
        row.fileName = path;
    } else {
        row.directory = path.substr(0, cut);
        row.fileName = path.substr(cut + 1);
    }
    row.remark = remark;
    const int index = position == -1 ? GetRowCount() : position;
    // Rows already in the list keep their numbers, so an insertion before the end can repeat a
    // number.
    row.number = index + 1;
    rows_.insert(rows_.begin() + index, std::move(row));
    return index;
}

// The temporary copy selects the rvalue overload, which does the work.
void CWizardList::UpdateRow(int row, const CFileStatus& status) {
    UpdateRow(row, CFileStatus(status));
}

void CWizardList::UpdateRow(int row, CFileStatus&& status) {
    if (row < 0 || row >= GetRowCount())
        return;
    WizardRow& r = rows_[static_cast<std::size_t>(row)];
    r.status = std::move(status);
    r.status.description.clear();
    r.itemData = r.status.flags & ~kCurrentFileMark;
    // Adds without taking back the row's former bits; to refresh rows already counted, call
    // ResetCounters first.
    counters_.Count(r.itemData);
}

// The sort keys survive, ready for the next Sort.
void CWizardList::RemoveAll() {
    rows_.clear();
    ResetCounters();
}

std::string CWizardList::GetRowPath(int row) const {
    // With nothing selected this stays -1, and the range check returns an empty path.
    if (row == -1)
        row = FirstSelected();
    if (row < 0 || row >= GetRowCount())
        return {};
    return Row(row).FullPath();
}

int CWizardList::GetRowNumber(int row) const {
    // Numbers start at 1, so 0 can stand for no such row.
    return row >= 0 && row < GetRowCount() ? Row(row).number : 0;
}

bool CWizardList::IsRowModified(int row) const {
    return row >= 0 && row < GetRowCount() && (Row(row).itemData & CVSFILE_MODIFIED) != 0;
}

bool CWizardList::IsRowReadOnly(int row) const {
    return row >= 0 && row < GetRowCount() && Row(row).IsReadOnly();
}

std::string CWizardList::ColumnText(int row, int column) const {
    if (row < 0 || row >= GetRowCount())
        return {};
    if (column == ColNo)
        return std::to_string(Row(row).number);
    return TextOf(Row(row), column);
}

int CWizardList::FindRowById(int id) const {
    for (int i = 0; i < GetRowCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].id == id)
            return i;
    return -1;
}

void CWizardList::MarkCurrentFile(int row) {
    if (row >= 0 && row < GetRowCount())
        rows_[static_cast<std::size_t>(row)].itemData |= kCurrentFileMark;
}

int CWizardList::FindCurrentFile() const {
    for (int i = 0; i < GetRowCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].itemData & kCurrentFileMark)
            return i;
    return -1;
}

void CWizardList::SetSelected(int row, bool selected) {
    if (row >= 0 && row < GetRowCount())
        rows_[static_cast<std::size_t>(row)].selected = selected;
}

void CWizardList::SelectAll() {
    for (WizardRow& r : rows_)
        r.selected = true;
}

void CWizardList::SelectNone() {
    for (WizardRow& r : rows_)
        r.selected = false;
}

void CWizardList::SelectModified() {
    for (WizardRow& r : rows_)
        r.selected = (r.itemData & CVSFILE_MODIFIED) != 0;
}

void CWizardList::SelectReadOnly() {
    for (WizardRow& r : rows_)
        r.selected = r.IsReadOnly();
}

void CWizardList::ToggleSelection() {
    for (WizardRow& r : rows_)
        r.selected = !r.selected;
}

int CWizardList::SelectedCount() const {
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const WizardRow& r) { return r.selected; }));
}

int CWizardList::FirstSelected() const {
    for (int i = 0; i < GetRowCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].selected)
            return i;
    return -1;
}

std::vector<std::string> CWizardList::SelectedPaths() const {
    std::vector<std::string> paths;
    for (const WizardRow& r : rows_)
        if (r.selected)
            paths.push_back(r.FullPath());
    return paths;
}

std::vector<unsigned> CWizardList::SelectedFlags() const {
    std::vector<unsigned> flags;
    for (const WizardRow& r : rows_)
        if (r.selected)
            flags.push_back(r.itemData);
    return flags;
}

void CWizardList::SetSortKeys(std::vector<WizardSortKey> keys) {
    // Sort indexes kColumns by these values unchecked, so columns out of range have to go first.
    std::erase_if(keys, [](const WizardSortKey& k) {
        return k.column < 0 || k.column >= kWizardColumnCount;
    });
    keys_ = std::move(keys);
    Sort();
}

void CWizardList::Sort() {
    // Without keys the rows stay in their present order; insertion order is not restored.
    if (keys_.empty() || rows_.size() < 2)
        return;
    // The dates are parsed once per sort, not once per comparison.
    const bool byDate = std::any_of(keys_.begin(), keys_.end(), [](const WizardSortKey& k) {
        return kColumns[static_cast<std::size_t>(k.column)].sort == ColumnSort::Date;
    });
    std::vector<std::optional<long long>> dates;
    if (byDate) {
        dates.reserve(rows_.size());
        for (const WizardRow& r : rows_)
            dates.push_back(ParseCvsTimestamp(r.status.timestamp));
    }
    const auto compare = [&](std::size_t a, std::size_t b, int column) {
        const WizardRow& ra = rows_[a];
        const WizardRow& rb = rows_[b];
        switch (kColumns[static_cast<std::size_t>(column)].sort) {
        case ColumnSort::Number:
            return column == ColNo ? Sign(ra.number, rb.number)
                                   : Sign(ra.status.attributeImage, rb.status.attributeImage);
        case ColumnSort::Date: {
            // Texts that are no date go after the dates, among themselves by text.
            const auto& da = dates[a];
            const auto& db = dates[b];
            if (da && db)
                return Sign(*da, *db);
            // Descending order reverses this result too, so there the texts that are no date come
            // first.
            if (da || db)
                return da ? -1 : 1;
            break;
        }
        case ColumnSort::Text:
            break;
        }
        return platform::CompareNoCase(TextOf(ra, column), TextOf(rb, column));
    };
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, not rows, so that dates[i] keeps matching rows_[i] throughout. A later key
    // decides only when the earlier ones tie, and rows equal in every key keep their previous
    // order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (const WizardSortKey& key : keys_) {
            const int c = compare(a, b, key.column);
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<WizardRow> sorted;
    sorted.reserve(rows_.size());
    // Each index occurs once in order, so no row is moved from twice.
    for (std::size_t i : order)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
}

std::string SummaryText(const WizardCounters& c, int total) {
    char text[512];
    // The arguments must follow the order of the labels. The blank flag and width 4 turn 7 into "
    // 7", and snprintf cuts off whatever exceeds the buffer.
    std::snprintf(text, sizeof text,
                  "% 4d Modified\n% 4d Added\n% 4d Conflict\n% 4d Conflict Resolved\n% 4d "
                  "Removed\n% 4d Unknown\n% 4d Absent\n% 4d Missing\n% 4d "
                  "Binary\n-------------------------------\n% 4d Total\n",
                  c.modified, c.added, c.conflict, c.conflictResolved, c.removed, c.unknown,
                  c.absent, c.missing, c.binary, total);
    return text;
}

} // namespace orvix::wizard
