/*
 * Lays out a resizable dialog by hand and shows the diff option table as a list with check boxes.
 * Each list item carries its index in that table, and ticks, selection and shown order reach the
 * model by this index, because sorting moves rows away from their table positions. Ticks are
 * passed on as they happen, so OK only has to hand over the order before it closes the dialog.
 * OnInitDialog restores the list's layout and the destructor saves it.
 */
#include "dialogs/diff_options_dialog.h"

#include "platform/ui/dialog_views.h"
#include "platform/ui/sort_list.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
constexpr int kMargin = 8;
constexpr int kOptionWidth = 65;
constexpr int kDescriptionWidth = 289;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::unique_ptr<CDialog> MakeDiffOptionsView(platform::DialogModel& model, QWidget* parent) {
    return std::make_unique<CDiffOptions>(static_cast<DiffOptionsModel&>(model), parent);
}
const DialogViewRegistration kView{CDiffOptions::IDD, &MakeDiffOptionsView};
} // namespace

CDiffOptions::CDiffOptions(DiffOptionsModel& model, QWidget* parent)
    : CResizableDialog(IDD, "DiffOptions", parent), model_(model) {
    setWindowTitle(QStringLiteral("Diff Options"));
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int edit = line + 10;

    auto* ok = MakeButton(IDOK, QStringLiteral("OK"), true);
    auto* cancel = MakeButton(IDCANCEL, QStringLiteral("Cancel"));
    const int buttonWidth = std::max({ok->sizeHint().width(), cancel->sizeHint().width(), 88});
    const int buttonHeight = std::max(ok->sizeHint().height(), edit);

    // 65 + 289 + 48 gives 402. The list loses a margin of 8 on each side and gets 386, which is 32
    // more than its two columns take.
    const int groupWidth = kOptionWidth + kDescriptionWidth + 48;
    const int width = kMargin + groupWidth + kMargin + buttonWidth + kMargin;
    const int listHeight = 12 * line;
    const int descriptionHeight = 3 * line + 12;
    // Has to add up the same steps as y below. With a line of 16 the list is 192 high and the
    // description 60, so the group is 308; y goes 22, 220, 240, and the description ends at 300,
    // one margin above the bottom.
    const int groupHeight = line + 6 + listHeight + 6 + line + 4 + descriptionHeight + kMargin;

    auto* group = new QGroupBox(QStringLiteral("Select &options:"), this);
    SetControlId(group, IDC_OPTIONS_GROUP);
    group->setGeometry(kMargin, kMargin, groupWidth, groupHeight);

    list_ = new CSortListCtrl(group);
    SetControlId(list_, IDC_OPTIONS_LIST);
    list_->SetCheckBoxes(true);
    list_->SetColumns({QStringLiteral("Option"), QStringLiteral("Description")},
                      {SortKind::Text, SortKind::Text});
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setRootIsDecorated(false);
    list_->header()->resizeSection(0, kOptionWidth);
    list_->header()->resizeSection(1, kDescriptionWidth);
    list_->SetPersistName("DiffOptionsListCtrl");
    int y = line + 6;
    list_->setGeometry(kMargin, y, groupWidth - 2 * kMargin, listHeight);
    y += listHeight + 6;

    auto* descriptionLabel = new QLabel(QStringLiteral("Option's &description:"), group);
    SetControlId(descriptionLabel, IDC_DESCRIPTION_LABEL);
    descriptionLabel->setGeometry(kMargin, y, groupWidth - 2 * kMargin, line + 2);
    y += line + 4;
    auto* description = new QPlainTextEdit(group);
    SetControlId(description, IDC_DESCRIPTION);
    description->setReadOnly(true);
    description->setGeometry(kMargin, y, groupWidth - 2 * kMargin, descriptionHeight);
    // The label's shortcut leads to the list, where a row is chosen, and not to the read-only
    // text.
    descriptionLabel->setBuddy(list_);

    const int currentTop = kMargin + groupHeight + kMargin;
    auto* currentLabel = new QLabel(QStringLiteral("&Current options:"), this);
    SetControlId(currentLabel, IDC_CURRENT_LABEL);
    const int labelWidth = metrics.horizontalAdvance(currentLabel->text()) + 8;
    // edit is line + 10, so the label starts 5 pixels below the field's top and lines up with its
    // text.
    currentLabel->setGeometry(kMargin, currentTop + (edit - line) / 2, labelWidth, line + 2);
    auto* current = new QLineEdit(this);
    SetControlId(current, IDC_CURRENT_OPTIONS);
    current->setReadOnly(true);
    current->setGeometry(kMargin + labelWidth, currentTop, width - kMargin - labelWidth - kMargin,
                         edit);
    currentLabel->setBuddy(current);

    ok->setGeometry(width - kMargin - buttonWidth, kMargin, buttonWidth, buttonHeight);
    cancel->setGeometry(width - kMargin - buttonWidth, kMargin + buttonHeight + 6, buttonWidth,
                        buttonHeight);

    const int height = currentTop + edit + kMargin;
    resize(width, height);
    setMinimumSize(width * 2 / 3, height * 2 / 3);

    // Extra height goes to the group and its list; the description and the current options keep
    // their height and follow the bottom edge.
    AddAnchor(group, TOP_LEFT, BOTTOM_RIGHT);
    AddAnchor(list_, TOP_LEFT, BOTTOM_RIGHT);
    AddAnchor(descriptionLabel, BOTTOM_LEFT, BOTTOM_RIGHT);
    AddAnchor(description, BOTTOM_LEFT, BOTTOM_RIGHT);
    AddAnchor(currentLabel, BOTTOM_LEFT);
    AddAnchor(current, BOTTOM_LEFT, BOTTOM_RIGHT);
    AddAnchor(ok, TOP_RIGHT);
    AddAnchor(cancel, TOP_RIGHT);

    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    // itemChanged reports other data changes besides ticks, so only column 0, which holds the
    // check box, is passed on.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            model_.SetTicked(item->data(0, kRowRole).toULongLong(),
                             item->checkState(0) == Qt::Checked);
    });
}

CDiffOptions::~CDiffOptions() {
    // Saving here keeps the layout after Cancel as well as OK. The list is a descendant widget,
    // deleted only later by the base destructor, so it still exists.
    list_->SaveLayout();
}

void CDiffOptions::OnInitDialog() {
    // Building the rows would otherwise emit itemChanged. An item without its kRowRole reads as
    // row 0, so its tick could land on the first option.
    const QSignalBlocker blocker(list_);
    list_->clear();
    const auto rows = DiffOptionRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item =
            list_->AddItem({Text(rows[i].option), Text(rows[i].description)}, model_.IsTicked(i));
        item->setData(0, kRowRole, QVariant::fromValue<qulonglong>(i));
    }
    list_->LoadLayout();
    FindControl<QLineEdit>(*this, IDC_CURRENT_OPTIONS)
        ->setText(QString::fromStdString(model_.m_currentOptions));
    // Called directly because the list's signals stay blocked until this method returns.
    OnSelectionChanged();
    CResizableDialog::OnInitDialog();
}

// If sorting shows table rows 0, 1, 2 as 2, 0, 1, the result is 2, 0, 1.
std::vector<std::size_t> CDiffOptions::ShownOrder() const {
    std::vector<std::size_t> order;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        order.push_back(list_->topLevelItem(i)->data(0, kRowRole).toULongLong());
    return order;
}

void CDiffOptions::OnOK() {
    model_.Ok(ShownOrder());
    QDialog::accept();
}

void CDiffOptions::OnSelectionChanged() {
    const QTreeWidgetItem* item = list_->currentItem();
    // Without a current row the model gets -1. Select comes first because Description depends on
    // the selection.
    model_.Select(item ? static_cast<int>(item->data(0, kRowRole).toULongLong()) : -1);
    FindControl<QPlainTextEdit>(*this, IDC_DESCRIPTION)
        ->setPlainText(QString::fromStdString(model_.Description()));
}

} // namespace orvix::dialogs
