/*
 * Mirrors the Wizard's rows as flat tree items, where the item at position i stands for row i.
 * ShowRows builds the items anew and Sort rearranges the existing ones, and both keep that match.
 * The selection flows both ways: TakeSelection writes the user's choice into the rows,
 * ShowSelection puts the rows' flags on the screen. The showing_ flag stops the second from
 * setting off the first.
 */
#include "wizard/ui/wizard_list_ctrl.h"

#include "platform/ui/dialog.h"
#include "workingcopy/ui/image_cache.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace orvix::wizard::ui {

using platform::ui::SortKind;
using workingcopy::CImageCache;
using workingcopy::ImageCache;

CWizardListCtrl::CWizardListCtrl(CWizardList& rows, QWidget* parent)
    : CSortListCtrl(parent), rows_(rows) {
    platform::ui::SetControlId(this, IDC_LIST);
    QStringList headers;
    std::vector<SortKind> kinds;
    for (const ColumnInfo& c : WizardColumns()) {
        headers << QString::fromUtf8(c.header.data(), static_cast<qsizetype>(c.header.size()));
        kinds.push_back(c.sort == ColumnSort::Number ? SortKind::Number
                        : c.sort == ColumnSort::Date ? SortKind::Date
                                                     : SortKind::Text);
    }
    SetColumns(headers, kinds);
    for (int c = 0; c < kWizardColumnCount; ++c)
        setColumnWidth(c, WizardColumns()[static_cast<std::size_t>(c)].width);
    headerItem()->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
    setIconSize(QSize(32, 16));
    setMouseTracking(true);
    ImageCache().CreateImageLists();
    SetPersistName("WizardListCtrl");
    // Comes after the columns, their default widths and the persist name, so that a saved layout
    // can replace the defaults.
    LoadLayout();
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Selection changes made by this class itself must not be written back into the rows.
        if (!showing_)
            TakeSelection();
    });
    // Stays disabled until ShowRows finds rows to show.
    setEnabled(false);
}

CWizardListCtrl::~CWizardListCtrl() {
    SaveLayout();
}

QIcon CWizardListCtrl::RowIcon(const WizardRow& row) {
    // One number for both images: status 5 with attribute 1 gives 21. Keys stay distinct only
    // while attribute images lie between 0 and 3, as attribute 4 would run into the next status.
    const int key = row.status.image * 4 + row.status.attributeImage;
    if (auto it = icons_.find(key); it != icons_.end())
        return it->second;
    // The state image (the read-only mark) left of the status icon, as the list shows both.
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and a half without an image must stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const auto& attributes = ImageCache().GetImageList(CImageCache::Which::Attributes);
    const auto& status = ImageCache().GetImageList(CImageCache::Which::Status);
    const int state = row.status.attributeImage;
    // Attribute images count from 1, with 0 for none, so 1 draws entry 0. Status images count from
    // 0. A number outside its list draws nothing.
    if (state > 0 && static_cast<std::size_t>(state) <= attributes.size())
        painter.drawImage(0, 0, attributes[static_cast<std::size_t>(state - 1)]);
    if (row.status.image >= 0 && static_cast<std::size_t>(row.status.image) < status.size())
        painter.drawImage(16, 0, status[static_cast<std::size_t>(row.status.image)]);
    painter.end();
    return icons_.emplace(key, QIcon(QPixmap::fromImage(image))).first->second;
}

void CWizardListCtrl::ShowRows() {
    // Clearing the tree also clears its selection. Without the flag TakeSelection would then wipe
    // the selected marks that ShowSelection needs below.
    showing_ = true;
    setUpdatesEnabled(false);
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows_.GetRowCount());
    for (int i = 0; i < rows_.GetRowCount(); ++i) {
        const WizardRow& row = rows_.Row(i);
        QStringList texts;
        texts.reserve(kWizardColumnCount);
        for (int c = 0; c < kWizardColumnCount; ++c)
            texts << QString::fromStdString(rows_.ColumnText(i, c));
        auto* item = new QTreeWidgetItem(texts);
        item->setIcon(ColInfo, RowIcon(row));
        item->setTextAlignment(ColNo, Qt::AlignRight | Qt::AlignVCenter);
        items.push_back(item);
    }
    addTopLevelItems(items);
    setEnabled(!items.isEmpty());
    showing_ = false;
    ShowSelection();
    // Rebuilding loses the scroll position, so it is put back while updates are still off.
    verticalScrollBar()->setValue(scroll);
    setUpdatesEnabled(true);
}

// Gathers neighbouring selected rows into ranges and applies them in one call. Other listeners to
// the selection signal still hear the change; only TakeSelection is held back.
void CWizardListCtrl::ShowSelection() {
    showing_ = true;
    QItemSelection selection;
    const int columns = columnCount() - 1;
    int start = -1;
    // Runs one step past the last row to close a range that reaches the end. With 5 rows and 2 to
    // 4 selected, the range opens at 2 and closes at i = 5 as 2 to 4.
    for (int i = 0; i <= rows_.GetRowCount(); ++i) {
        const bool selected = i < rows_.GetRowCount() && rows_.Row(i).selected;
        if (selected && start < 0)
            start = i;
        if (!selected && start >= 0) {
            selection.select(model()->index(start, 0), model()->index(i - 1, columns));
            start = -1;
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    showing_ = false;
}

// Starts from nothing selected, so rows the user has deselected lose their mark too. The index's
// row serves directly as the list's row number.
void CWizardListCtrl::TakeSelection() {
    rows_.SelectNone();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows_.SetSelected(index.row(), true);
}

// Moves the current row without touching the selection. A row outside the list, such as -1, is
// ignored.
void CWizardListCtrl::FocusRow(int row) {
    if (row < 0 || row >= topLevelItemCount())
        return;
    QTreeWidgetItem* item = topLevelItem(row);
    selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
    scrollToItem(item);
}

void CWizardListCtrl::Sort() {
    std::vector<WizardSortKey> keys;
    for (const platform::ui::SortKey& k : SortKeys())
        keys.push_back({k.column, k.ascending});
    // The header shows the keys; the rows sort in the list.
    header()->setSortIndicatorShown(!keys.empty());
    // The header can show one arrow, so it marks the first key.
    if (!keys.empty())
        header()->setSortIndicator(keys.front().column, keys.front().ascending
                                                            ? Qt::AscendingOrder
                                                            : Qt::DescendingOrder);
    // Items are matched to rows by position below, which needs equal counts.
    if (rows_.GetRowCount() != topLevelItemCount())
        return; // not shown yet; ShowRows follows
    // Positions change in the sort, so the current row is remembered by its id.
    const int current = currentIndex().isValid() ? rows_.Row(currentIndex().row()).id : -1;
    // Each item finds its place by its row's id.
    std::map<int, QTreeWidgetItem*> byId;
    // A reference into the list, so it must be read before SetSortKeys reorders the rows.
    const std::vector<WizardRow>& before = rows_.Rows();
    showing_ = true;
    // Takes the items out without deleting them, so texts and icons are reused.
    QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        byId[before[static_cast<std::size_t>(i)].id] = items[i];
    rows_.SetSortKeys(std::move(keys));
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(items.size());
    // Ids must be unique. Rows 7, 9 that sort to 9, 7 get their two items back in swapped order.
    for (const WizardRow& row : rows_.Rows())
        sorted.push_back(byId[row.id]);
    invisibleRootItem()->addChildren(sorted);
    showing_ = false;
    ShowSelection();
    if (current >= 0)
        FocusRow(rows_.FindRowById(current));
}

void CWizardListCtrl::paintEvent(QPaintEvent* event) {
    if (topLevelItemCount() > 0) {
        CSortListCtrl::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    // The empty list is disabled, so the active colour is asked for by name to keep the hint from
    // being greyed.
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.setFont(font());
    const QRect area = viewport()->rect().adjusted(10, 10, -10, -10);
    painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     QString::fromLatin1(kEmptyText));
}

} // namespace orvix::wizard::ui
