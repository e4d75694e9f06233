/*
 * Shows the model's rows in a sortable list and turns clicks and F5 into model actions. Run passes
 * the list's selection to the model, calls the action and gives the answer to Follow, which shows
 * a pending message and then refills the list or closes the dialog. Sorting can place items in
 * another order than the model's rows, so an item carries its row index and selection is
 * translated through it. The constructor only builds and places the controls; OnInitDialog fills
 * them.
 */
#include "wincvs/ui/sessions_dialog.h"

#include "platform/ui/message_box.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace orvix::wincvs_ui {

using platform::ui::BOTTOM_RIGHT;
using platform::ui::IDC_STATIC;
using platform::ui::IDCANCEL;
using platform::ui::SetControlId;
using platform::ui::SortKind;
using platform::ui::TOP_LEFT;
using platform::ui::TOP_RIGHT;
using Model = CWinCvsSessionsModel;

namespace {

// Dialog units of the dialog's font, as the dialog's layout is given in them.
struct DialogUnits {
    explicit DialogUnits(const QWidget& widget)
        : x(widget.fontMetrics().averageCharWidth()), y(widget.fontMetrics().height()) {}
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the font height. Multiplying before dividing keeps the fraction: at a character width of 7,
    // 7 units give 7 * 7 / 4 = 12 pixels, where 7 / 4 first would give 7.
    [[nodiscard]] QRect Rect(int left, int top, int width, int height) const {
        return {left * x / 4, top * y / 8, width * x / 4, height * y / 8};
    }
    int x;
    int y;
};

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CWinCvsSessionsListCtrl::CWinCvsSessionsListCtrl(QWidget* parent) : CSortListCtrl(parent) {
    SetColumns({QStringLiteral("No"), QStringLiteral("File")}, {SortKind::Number, SortKind::Text});
    // Default widths come before LoadLayout, so that a saved layout can replace them.
    setColumnWidth(0, 30);
    setColumnWidth(1, 349);
    headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    headerItem()->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Hot tracking: the row under the mouse is highlighted.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    SetPersistName(kPersistName);
    LoadLayout();
}

CWinCvsSessionsListCtrl::~CWinCvsSessionsListCtrl() {
    // Saved in this destructor because the base class parts, with the header and its widths, still
    // exist here.
    SaveLayout();
}

void CWinCvsSessionsListCtrl::SetRows(const Model& model) {
    clear();
    for (std::size_t row = 0; row < model.Rows().size(); ++row) {
        auto* item = AddItem({Text(model.NumberText(row)), Text(model.FileText(row))});
        // Column 0 holds the number as shown, from 1. Column 1 holds the model row, from 0, which
        // SelectedRow and ShowRows read back after sorting.
        item->setData(0, Qt::UserRole, static_cast<int>(row) + 1);
        item->setData(1, Qt::UserRole + 1, static_cast<int>(row));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(1, item->text(1)); // label tips: the whole text of a cut-off cell
    }
    Sort();
}

int CWinCvsSessionsListCtrl::SelectedRow() const {
    const auto items = selectedItems();
    return items.isEmpty() ? -1 : items.front()->data(1, Qt::UserRole + 1).toInt();
}

CWinCvsSessions::CWinCvsSessions(Model& model, QWidget* parent)
    : CResizableDialog(Model::IDD, kPlacementName, parent), model_(model) {
    setWindowTitle(QStringLiteral("WinCvs sessions"));
    const DialogUnits du(*this);

    auto* label = new QLabel(QStringLiteral("Select &session:"), this);
    SetControlId(label, IDC_STATIC);
    list_ = new CWinCvsSessionsListCtrl(this);
    SetControlId(list_, Model::IDC_SESSIONS);
    label->setBuddy(list_);

    std::vector<QPushButton*> buttons;
    // The order of calls is the order of the buttons from top to bottom, as the layout loop below
    // walks this vector.
    auto addButton = [&](int id, const QString& text, bool isDefault) {
        buttons.push_back(MakeButton(id, text, isDefault));
        return buttons.back();
    };
    // The one button without a click handler connected here.
    addButton(IDCANCEL, QStringLiteral("OK"), false);
    connect(addButton(Model::IDC_REFRESH, QStringLiteral("Refresh(F5)"), false),
            &QPushButton::clicked, this, [this] { Run(&Model::RefreshSessions); });
    connect(addButton(Model::IDC_SWITCH_TO, QStringLiteral("&Switch to selected"), true),
            &QPushButton::clicked, this, [this] { Run(&Model::SwitchToSelected); });
    connect(addButton(Model::IDC_OPEN_NEW, QStringLiteral("Open &new"), false),
            &QPushButton::clicked, this, [this] { Run(&Model::OpenNew); });
    connect(addButton(Model::IDC_CLOSE_SELECTED, QStringLiteral("&Close selected"), false),
            &QPushButton::clicked, this, [this] { Run(&Model::CloseSelected); });
    connect(addButton(Model::IDC_CLOSE_ALL, QStringLiteral("Close &All!"), false),
            &QPushButton::clicked, this, [this] { Run(&Model::CloseAll); });

    // The layout of 358 x 170 dialog units, with the button column as wide as its widest
    // text needs in this font.
    const QRect margin = du.Rect(7, 7, 0, 0);
    const QRect buttonCell = du.Rect(0, 0, 61, 14);
    // Starts at 61 units and grows to the widest size hint, so long texts are not cut off in a
    // wide font.
    int buttonWidth = buttonCell.width();
    for (QPushButton* button : buttons)
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    const int buttonHeight = std::max(buttonCell.height(), buttons.front()->sizeHint().height());
    const QRect listArea = du.Rect(7, 18, 276, 145);
    // QRect::right() is the last pixel inside, hence the + 1. With a character width of 8 the list
    // spans 14 to 565, and the buttons start at 565 + 1 + 14 = 580.
    const int buttonsLeft = listArea.right() + 1 + margin.left();
    // Must come before the list is placed, since its height is computed from height().
    resize(buttonsLeft + buttonWidth + margin.left(), du.Rect(0, 0, 0, 170).height());

    const int labelHeight = label->sizeHint().height();
    label->setGeometry(margin.left(), margin.top(), listArea.width(), labelHeight);
    // The label's height and the gap of 2 pixels are taken off again in the height, so the list
    // ends one top margin above the dialog's lower edge.
    list_->setGeometry(listArea.left(), margin.top() + labelHeight + 2, listArea.width(),
                       height() - margin.top() * 2 - labelHeight - 2);
    int top = margin.top();
    for (QPushButton* button : buttons) {
        button->setGeometry(buttonsLeft, top, buttonWidth, buttonHeight);
        AddAnchor(button, TOP_RIGHT);
        top += buttonHeight + du.Rect(0, 4, 0, 0).top();
    }
    AddAnchor(label, TOP_LEFT);
    AddAnchor(list_, TOP_LEFT, BOTTOM_RIGHT);

    // Keeps the model's selection in step with keyboard moves as well as clicks.
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { model_.Select(list_->SelectedRow()); });
    // One click (or a double click) on a row switches to it.
    connect(list_, &QTreeWidget::itemClicked, this, [this] {
        // A click can leave no row selected, as Ctrl+click on the selected row does; the model
        // would then refresh instead of switching.
        if (list_->SelectedRow() >= 0)
            Run(&Model::SwitchToSelected);
    });
}

void CWinCvsSessions::OnInitDialog() {
    CResizableDialog::OnInitDialog();
    ShowRows();
    list_->setFocus();
}

void CWinCvsSessions::ShowRows() {
    // Read before SetRows: clearing the list drops its selection, and the selection handler then
    // sets the model's to -1. setCurrentItem below selects the row again and so restores it.
    const int selected = model_.Selected();
    list_->SetRows(model_);
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->data(1, Qt::UserRole + 1).toInt() == selected) {
            list_->setCurrentItem(item);
            list_->scrollToItem(item);
        }
    }
}

// The selection is passed on once more so that the action works on the row the list shows. Calling
// through the member pointer still dispatches virtually, as the model's split from the view needs.
void CWinCvsSessions::Run(Model::Next (Model::*action)()) {
    model_.Select(list_->SelectedRow());
    Follow((model_.*action)());
}

void CWinCvsSessions::Follow(Model::Next next) {
    // Taken before the switch, so the box appears while the dialog is still open as its parent.
    const std::string message = model_.TakeMessage();
    if (!message.empty()) {
        platform::MessageBoxRequest box;
        box.text = message;
        box.buttons = platform::MessageButtons::Ok;
        box.icon = platform::MessageIcon::Information;
        platform::ui::ShowMessageBox(box, this);
    }
    switch (next) {
    case Model::Next::Stay:
        ShowRows();
        break;
    case Model::Next::CloseOk:
        // The qualified call runs Qt's own accept, past overrides in derived classes.
        QDialog::accept();
        break;
    case Model::Next::CloseCancel:
        QDialog::reject();
        break;
    }
}

void CWinCvsSessions::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // Can close the dialog, when no session is left; the key is not passed on to the base
        // class.
        Run(&Model::RefreshSessions);
        return;
    }
    CResizableDialog::keyReleaseEvent(event);
}

} // namespace orvix::wincvs_ui
