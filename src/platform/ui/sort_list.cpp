/*
 * Sorts the rows of a tree widget by an ordered list of keys and keeps the column layout in the
 * registry. Header clicks, SetSortKeys and LoadLayout all end in Sort, which takes the rows out,
 * orders them with Compare and puts them back. The columns must be set before keys or a saved
 * layout are applied, because both are checked against the column count.
 */
#include "platform/ui/sort_list.h"

#include "platform/registry/registry.h"
#include "platform/ui/placement.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvix::platform::ui {

namespace {
// The value in Qt::UserRole wins over the text, so a cell can show a formatted number and still
// sort by the plain one. The text is tried only when the role holds nothing that converts.
std::optional<double> NumberOf(const QTreeWidgetItem& item, int column) {
    const QVariant v = item.data(column, Qt::UserRole);
    bool ok = false;
    if (v.isValid()) {
        const double d = v.toDouble(&ok);
        if (ok)
            return d;
    }
    const double d = item.text(column).trimmed().toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

std::optional<QDateTime> DateOf(const QTreeWidgetItem& item, int column) {
    const QVariant v = item.data(column, Qt::UserRole);
    if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    const QString text = item.text(column).trimmed();
    // fromString needs the whole text to fit a format, so a text with milliseconds fits only the
    // first one. The first valid reading wins.
    for (const char* format : {"yyyy/MM/dd HH:mm:ss.zzz", "yyyy/MM/dd HH:mm:ss",
                               "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        const QDateTime d = QDateTime::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    QDateTime d = QDateTime::fromString(text, Qt::TextDate);
    if (d.isValid())
        return d;
    d = QDateTime::fromString(text, Qt::ISODate);
    if (d.isValid())
        return d;
    return std::nullopt;
}

template <class T> int CompareOptional(const std::optional<T>& a, const std::optional<T>& b) {
    // Values that have no number or date go after the ones that do.
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a)
        return -1;
    if (b)
        return 1;
    return 0;
}

// One part that is not a number empties the whole result, so a damaged text is treated like one
// that was not saved. Empty parts are skipped: "2,,5" gives 2 and 5.
std::vector<int> ParseNumbers(const std::string& text) {
    std::vector<int> numbers;
    for (const QString& part :
         QString::fromStdString(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers.push_back(part.trimmed().toInt(&ok));
        if (!ok)
            return {};
    }
    return numbers;
}

std::string JoinNumbers(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) {
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    return text;
}
} // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The widget's own sorting knows a single column and would move rows as they are added, so it
    // stays off and header clicks go to HeaderClicked.
    setSortingEnabled(false);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        HeaderClicked(column, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
}

void CSortListCtrl::SetColumns(const QStringList& titles, const std::vector<SortKind>& kinds) {
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(titles);
    kinds_ = kinds;
    // Columns without a given kind sort as text, and surplus kinds are cut off.
    kinds_.resize(static_cast<std::size_t>(titles.size()), SortKind::Text);
}

QTreeWidgetItem* CSortListCtrl::AddItem(const QStringList& texts, bool checked) {
    auto* item = new QTreeWidgetItem(this, texts);
    // The setting is read as each row is added, so rows added before SetCheckBoxes do not gain a
    // box.
    if (checkBoxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    return item;
}

void CSortListCtrl::SetSortKeys(std::vector<SortKey> keys) {
    // Keys outside the present columns are dropped, not kept for a later SetColumns.
    std::erase_if(keys,
                  [this](const SortKey& k) { return k.column < 0 || k.column >= columnCount(); });
    keys_ = std::move(keys);
    Sort();
}

void CSortListCtrl::HeaderClicked(int column, bool extend) {
    auto it = std::find_if(keys_.begin(), keys_.end(),
                           [column](const SortKey& k) { return k.column == column; });
    // The changes go into a copy, while the iterator still points into keys_, so only its offset
    // is used on the copy. With column 2 ascending, Ctrl+click on 0 gives 2, 0; Ctrl+click on 2
    // then reverses 2 and leaves it first. A plain click on 0 would make it the only key,
    // ascending.
    std::vector<SortKey> keys = keys_;
    if (extend) {
        if (it != keys_.end())
            keys[static_cast<std::size_t>(it - keys_.begin())].ascending = !it->ascending;
        else
            keys.push_back({column, true});
    } else if (!keys_.empty() && keys_.front().column == column) {
        keys = {{column, !keys_.front().ascending}};
    } else {
        keys = {{column, true}};
    }
    SetSortKeys(std::move(keys));
}

int CSortListCtrl::Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) const {
    const SortKind kind = static_cast<std::size_t>(column) < kinds_.size()
                              ? kinds_[static_cast<std::size_t>(column)]
                              : SortKind::Text;
    int result = 0;
    if (kind == SortKind::Number)
        result = CompareOptional(NumberOf(a, column), NumberOf(b, column));
    if (kind == SortKind::Date)
        result = CompareOptional(DateOf(a, column), DateOf(b, column));
    // Text columns arrive here with 0, and so do equal numbers or dates and pairs where neither
    // cell has one. "7" and "7.0" are equal as numbers, so their texts decide.
    if (result == 0)
        result = a.text(column).compare(b.text(column), Qt::CaseInsensitive);
    return result;
}

void CSortListCtrl::Sort() {
    ShowIndicator();
    if (keys_.empty())
        return;
    // Taking the rows out loses the selection and the current row, so both are noted first.
    // takeTopLevelItem hands the items over without deleting them, which keeps these pointers
    // valid.
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QList<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0)
        items.push_back(takeTopLevelItem(0));
    // The sort is stable, so rows equal under every key keep their present order. A descending key
    // reverses the whole result, which puts cells without a number or date first.
    std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        for (const SortKey& key : keys_) {
            const int c = Compare(*a, *b, key.column);
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    addTopLevelItems(items);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    // NoUpdate moves only the current row; otherwise this call would change the selection just
    // restored.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void CSortListCtrl::ShowIndicator() {
    header()->setSortIndicatorShown(!keys_.empty());
    if (!keys_.empty())
        header()->setSortIndicator(keys_.front().column, keys_.front().ascending
                                                             ? Qt::AscendingOrder
                                                             : Qt::DescendingOrder);
}

void CSortListCtrl::LoadLayout() {
    if (persistName_.empty())
        return;
    Registry& registry = Registry::Default();
    const std::string key = UiSettingsKey() + "\\" + persistName_;
    const auto text = [&](const char* name) -> std::string {
        const auto v = registry.GetValue(Hive::CurrentUser, key, name);
        return v && v->type == RegValueType::String ? v->text : std::string();
    };
    const int columns = columnCount();
    const std::vector<int> order = ParseNumbers(text("ColumnOrder"));
    // The saved order is used only if it names each column exactly once. With three columns
    // "2,0,1" sorts to 0,1,2 and passes, while "0,0,1" does not.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool permutation = static_cast<int>(order.size()) == columns;
    for (int i = 0; permutation && i < columns; ++i)
        permutation = sorted[static_cast<std::size_t>(i)] == i;
    // Positions are filled from the left, and a move shifts only sections further right, so the
    // finished ones stay put. The visual index is asked for anew each time because earlier moves
    // change it.
    if (permutation)
        for (int visual = 0; visual < columns; ++visual)
            header()->moveSection(header()->visualIndex(order[static_cast<std::size_t>(visual)]),
                                  visual);

    const std::vector<int> widths = ParseNumbers(text("ColumnWidths"));
    if (static_cast<int>(widths.size()) == columns)
        for (int c = 0; c < columns; ++c)
            if (widths[static_cast<std::size_t>(c)] > 0)
                setColumnWidth(c, widths[static_cast<std::size_t>(c)]);

    std::vector<SortKey> keys;
    for (int n : ParseNumbers(text("ColumnSort")))
        if (n != 0 && std::abs(n) <= columns)
            keys.push_back({std::abs(n) - 1, n > 0});
    // This runs even when nothing was saved: the keys are then cleared, the indicator is hidden
    // and the rows stay as they are.
    SetSortKeys(std::move(keys));
}

void CSortListCtrl::SaveLayout() const {
    if (persistName_.empty())
        return;
    std::vector<int> order, widths, sort;
    for (int visual = 0; visual < columnCount(); ++visual)
        order.push_back(header()->logicalIndex(visual));
    for (int c = 0; c < columnCount(); ++c)
        widths.push_back(columnWidth(c));
    // Counting from 1 lets the sign carry the direction for the first column too: column 2
    // ascending and column 0 descending become "3,-1".
    for (const SortKey& k : keys_)
        sort.push_back(k.ascending ? k.column + 1 : -(k.column + 1));
    Registry& registry = Registry::Default();
    Registry::Batch batch(registry);
    const std::string key = UiSettingsKey() + "\\" + persistName_;
    registry.SetString(Hive::CurrentUser, key, "ColumnOrder", JoinNumbers(order));
    registry.SetString(Hive::CurrentUser, key, "ColumnWidths", JoinNumbers(widths));
    registry.SetString(Hive::CurrentUser, key, "ColumnSort", JoinNumbers(sort));
}

} // namespace orvix::platform::ui
