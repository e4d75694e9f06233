/*
 * Builds the template dialog in code and passes a picked template through the model into the edit.
 * A pick runs OnPicked, which lets the model take the text, copies it to the edit and selects the
 * placeholder. The edit's own change signal then drives the OK button, and DoDataExchange ties the
 * edit to m_command.
 */
#include "wizard/ui/command_template_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvix::wizard::ui {

using namespace platform::ui;

// PlaceholderRange counts UTF-8 bytes while QLineEdit counts UTF-16 units, so the text before the
// placeholder is converted back and measured. After "é " a placeholder starts at byte 3 but at
// edit position 2.
void SelectPlaceholder(QLineEdit& edit) {
    const std::string text = edit.text().toStdString();
    const auto range = PlaceholderRange(text);
    if (!range) {
        // Without a placeholder nothing stays selected and the caret goes to the end, ready for
        // typing.
        edit.deselect();
        edit.end(false);
        return;
    }
    // Byte offsets of the UTF-8 text; the placeholders' texts are ASCII.
    const int start = QString::fromStdString(text.substr(0, range->start)).size();
    const int length = QString::fromStdString(text.substr(range->start, range->length)).size();
    edit.setSelection(start, length);
}

CCommandTemplateView::CCommandTemplateView(CCommandTemplate& model, QWidget* parent)
    : CDialog(CCommandTemplate::IDD, parent), model_(model) {
    setWindowTitle(QStringLiteral("Command template"));
    auto* templates = new QGroupBox(QStringLiteral("&Template"), this);
    auto* list = new QListWidget(templates);
    SetControlId(list, CCommandTemplate::IDC_TEMPLATES);
    int widest = 0;
    for (const CWizCmd& t : CommandTemplates()) {
        const QString label = QString::fromUtf8(t.label.data(), static_cast<qsizetype>(t.label.size()));
        list->addItem(label);
        widest = std::max(widest, fontMetrics().horizontalAdvance(label));
    }
    list->setMinimumSize(widest + 40, fontMetrics().height() * 14);
    auto* templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addWidget(list);

    auto* commandGroup = new QGroupBox(QStringLiteral("&Command"), this);
    edit_ = new QLineEdit(commandGroup);
    SetControlId(edit_, CCommandTemplate::IDC_COMMAND);
    auto* commandLayout = new QVBoxLayout(commandGroup);
    commandLayout->addWidget(edit_);

    ok_ = MakeButton(IDOK, QStringLiteral("OK"), true);
    auto* cancel = MakeButton(IDCANCEL, QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(templates, 1);
    layout->addWidget(commandGroup);
    layout->addLayout(buttons);

    // A selection, not the current row: focus alone makes the first row current.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        // The signal also comes when the selection is cleared, and then there is no row to pick.
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty())
            OnPicked(list->row(selected.front()));
    });
    // Double-clicking an item that is already selected changes no selection, so the pick is
    // repeated here before the dialog is accepted.
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
        OnPicked(list->row(item));
        accept();
    });
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    // textChanged reports only later changes, so the starting state comes from the model.
    ok_->setEnabled(!model_.m_command.empty());
}

void CCommandTemplateView::OnPicked(int row) {
    if (!model_.PickTemplate(row))
        return;
    // setText drops any selection, so the placeholder is selected last.
    edit_->setText(QString::fromStdString(model_.m_command));
    edit_->setFocus();
    SelectPlaceholder(*edit_);
}

void CCommandTemplateView::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, CCommandTemplate::IDC_COMMAND, model_.m_command);
}

} // namespace orvix::wizard::ui
