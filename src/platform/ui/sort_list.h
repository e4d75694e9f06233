// A multi-column list with full-row selection, optional check boxes, headers that can be
// dragged to reorder the columns, and sorting by several columns: a header click sorts by
// that column (again: the other way round), Ctrl+click adds the column as a further key.
// Each column compares by its kind: numbers, texts without regard to case, or dates. An
// item may carry its sort value in Qt::UserRole (a number or a QDateTime).
//
// With a persistence name the column order, widths and sort keys are kept under the
// settings key in a subkey of that name as "ColumnOrder" (logical columns in visual order),
// "ColumnWidths" and "ColumnSort" (1-based columns, negative for descending), each a text
// of comma-separated numbers.
#pragma once

#include <QTreeWidget>

#include <string>
#include <vector>

namespace orvix::platform::ui {

enum class SortKind { Text, Number, Date };

struct SortKey {
    int column = 0;
    bool ascending = true;
    bool operator==(const SortKey&) const = default;
};

class CSortListCtrl : public QTreeWidget {
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    void SetColumns(const QStringList& titles, const std::vector<SortKind>& kinds);
    void SetCheckBoxes(bool on) { checkBoxes_ = on; }
    // Adds a row (checked or not when the list has check boxes).
    QTreeWidgetItem* AddItem(const QStringList& texts, bool checked = false);

    [[nodiscard]] const std::vector<SortKey>& SortKeys() const { return keys_; }
    void SetSortKeys(std::vector<SortKey> keys);
    // What a click on the header of column does; extend is Ctrl held down.
    void HeaderClicked(int column, bool extend);
    // Sorts again by the current keys (after rows were added).
    virtual void Sort();

    void SetPersistName(std::string name) { persistName_ = std::move(name); }
    void LoadLayout();
    void SaveLayout() const;

private:
    [[nodiscard]] int Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column) const;
    void ShowIndicator();

    std::vector<SortKind> kinds_;
    std::vector<SortKey> keys_;
    std::string persistName_;
    bool checkBoxes_ = false;
};

} // namespace orvix::platform::ui
