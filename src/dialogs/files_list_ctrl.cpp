/*
 * Presents numbered files with remarks in a sortable tree widget whose column layout outlives the
 * widget. The constructor takes titles, sort kinds and default widths from kFilesListColumns
 * before it loads the saved layout, and the destructor saves it again. SetRows and AddRow both
 * build their items through InsertRow, whose cell order has to match that column table.
 */
#include "dialogs/files_list_ctrl.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

namespace orvix::dialogs {

using platform::ui::SortKind;

CFilesListCtrl::CFilesListCtrl(QWidget* parent) : CSortListCtrl(parent) {
    QStringList titles;
    std::vector<SortKind> kinds;
    for (const FilesListColumn& column : kFilesListColumns) {
        titles << QString::fromUtf8(column.title.data(), static_cast<qsizetype>(column.title.size()));
        kinds.push_back(column.sortAs == FilesListSort::Number ? SortKind::Number : SortKind::Text);
    }
    SetColumns(titles, kinds);
    for (int c = 0; c < static_cast<int>(kFilesListColumns.size()); ++c) {
        const FilesListColumn& column = kFilesListColumns[static_cast<std::size_t>(c)];
        // Set before LoadLayout, so these widths are only defaults that a saved layout can
        // replace.
        setColumnWidth(c, column.width);
        headerItem()->setTextAlignment(
            c, column.rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    header()->setStretchLastSection(true);
    // Hot tracking: the row under the mouse is highlighted; activating it does nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    SetPersistName(std::string(kFilesListPersistName));
    LoadLayout();
}

CFilesListCtrl::~CFilesListCtrl() {
    SaveLayout();
}

void CFilesListCtrl::InsertRow(int index, const FilesListRow& row) {
    const QString number = QString::number(row.number);
    const QString file = QString::fromStdString(row.file);
    const QString remark = QString::fromStdString(row.remark);
    auto* item = new QTreeWidgetItem(QStringList{number, file, remark});
    // Keeps the number as an int beside its display text; compared as text, 10 would come before
    // 9.
    item->setData(0, Qt::UserRole, row.number);
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    // Label tips: a text cut off by its column is shown whole as the tip.
    item->setToolTip(1, file);
    item->setToolTip(2, remark);
    insertTopLevelItem(index, item);
}

int CFilesListCtrl::AddRow(int position, const std::string& file, const std::string& remark) {
    const int count = topLevelItemCount();
    // With 3 rows, positions -1 and 9 both append at index 3 with number 4, while position 0
    // inserts at index 0 with number 1.
    const int index = position < 0 || position > count ? count : position;
    InsertRow(index, FilesListRow{index + 1, file, remark});
    return index;
}

void CFilesListCtrl::SetRows(const CFilesListModel& model) {
    clear();
    int index = 0;
    for (const FilesListRow& row : model.Rows())
        InsertRow(index++, row);
    // One sort after the last insertion, because the rows go in by model order with the numbers
    // the model gave them.
    Sort();
}

} // namespace orvix::dialogs
