/*
 * Shows one row per add-in with two check boxes and reads the boxes back on request. The
 * constructor fills the list from addIns_ in order, and from then on a row's index is also its
 * index in addIns_; the description label and choices() both rely on that. The dialog only
 * collects the settings: addIns_ keeps the values it was given, and choices() returns an altered
 * copy.
 */
#include "addin_manager.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvix::ide {

namespace {
// The name column also carries the ProgID, under Qt::UserRole, for setLoaded to search by.
constexpr int kNameColumn = 0;
constexpr int kLoadedColumn = 1;
constexpr int kStartupColumn = 2;
} // namespace

AddInManagerDialog::AddInManagerDialog(const std::vector<AddInChoice>& addIns, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)), description_(new QLabel(this)),
      addIns_(addIns) {
    setObjectName("addInManager");
    setWindowTitle(tr("Add-in Manager"));
    auto* layout = new QVBoxLayout(this);
    list_->setObjectName("addIns");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({tr("Available Add-ins"), tr("Loaded"), tr("Startup")});
    list_->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(kLoadedColumn, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(kStartupColumn, QHeaderView::ResizeToContents);
    // Rows must stay in the order of addIns_; turning on sorting in the list would pair them with
    // the wrong entries.
    for (const AddInChoice& a : addIns_) {
        auto* item = new QTreeWidgetItem(list_);
        // An add-in registered without a friendly name is listed under its ProgID.
        item->setText(kNameColumn,
                      QString::fromStdString(a.friendlyName.empty() ? a.progId : a.friendlyName));
        item->setToolTip(kNameColumn, QString::fromStdString(a.progId));
        item->setData(kNameColumn, Qt::UserRole, QString::fromStdString(a.progId));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(kLoadedColumn, a.loaded ? Qt::Checked : Qt::Unchecked);
        item->setCheckState(kStartupColumn, a.startup ? Qt::Checked : Qt::Unchecked);
    }
    if (addIns_.empty())
        description_->setText(tr("No add-in is registered."));
    description_->setObjectName("description");
    description_->setWordWrap(true);
    // Reserves three lines, so the layout holds still while short and long descriptions alternate.
    description_->setMinimumHeight(description_->fontMetrics().height() * 3);
    // Connected before the first row is selected below, so that selection already fills in the
    // description. The item is null when no row is current, which clears the label.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = item ? list_->indexOfTopLevelItem(item) : -1;
        description_->setText(row < 0 ? QString()
                                      : QString::fromStdString(addIns_[size_t(row)].description));
    });
    if (list_->topLevelItemCount())
        list_->setCurrentItem(list_->topLevelItem(0));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(list_, 1);
    layout->addWidget(new QLabel(tr("Description:"), this));
    layout->addWidget(description_);
    layout->addWidget(buttons);
    resize(520, 320);
}

// Starts from the original entries, so names and descriptions pass through unchanged and only the
// two flags come from the boxes.
std::vector<AddInChoice> AddInManagerDialog::choices() const {
    std::vector<AddInChoice> out = addIns_;
    for (int i = 0; i < list_->topLevelItemCount() && size_t(i) < out.size(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        out[size_t(i)].loaded = item->checkState(kLoadedColumn) == Qt::Checked;
        out[size_t(i)].startup = item->checkState(kStartupColumn) == Qt::Checked;
    }
    return out;
}

// Matches the ProgID without regard to case and changes only the box; nothing is connected until
// the caller acts on choices().
bool AddInManagerDialog::setLoaded(const std::string& progId, bool loaded) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->data(kNameColumn, Qt::UserRole)
                .toString()
                .compare(QString::fromStdString(progId), Qt::CaseInsensitive) == 0) {
            item->setCheckState(kLoadedColumn, loaded ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

} // namespace orvix::ide
