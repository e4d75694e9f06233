/*
 * Edits a private copy of the shortcut map, shown as a sorted list of commands with their keys.
 * Rows carry the lower-case command name, which is also the map's key, so the buttons, the list
 * and the public methods meet on that name. Each change goes to shortcuts_ first and refreshRows
 * then rewrites the second column from it. The caller's map is not touched, so after Cancel the
 * caller just ignores the copy.
 */
#include "keyboard_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvix::ide {

namespace {
// Item data slot for the lower-case name; the visible text in column 0 keeps the original case.
constexpr int kNameRole = Qt::UserRole;
}

KeyboardDialog::KeyboardDialog(const QList<KeyboardCommand>& commands,
                               const QMap<QString, QKeySequence>& shortcuts,
                               const QMap<QString, QKeySequence>& defaults, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)), keys_(new QKeySequenceEdit(this)),
      note_(new QLabel(this)), shortcuts_(shortcuts), defaults_(defaults) {
    setObjectName("keyboardDialog");
    setWindowTitle(tr("Keyboard"));
    resize(640, 420);
    list_->setObjectName("commandList");
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Command"), tr("Shortcut")});
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const KeyboardCommand& c : commands) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, c.name);
        row->setData(0, kNameRole, c.name.toLower());
        row->setToolTip(0, c.description);
    }
    // Sorted once, here: the names do not change later, and refreshRows writes to column 1 alone.
    list_->sortItems(0, Qt::AscendingOrder);

    keys_->setObjectName("shortcutEdit");
    auto* assignButton = new QPushButton(tr("&Assign"), this);
    assignButton->setObjectName("assignShortcut");
    auto* removeButton = new QPushButton(tr("&Remove"), this);
    removeButton->setObjectName("removeShortcut");
    auto* resetButton = new QPushButton(tr("Reset All to &Defaults"), this);
    resetButton->setObjectName("resetShortcuts");
    note_->setObjectName("shortcutNote");
    note_->setWordWrap(true);

    auto* keysRow = new QHBoxLayout;
    keysRow->addWidget(new QLabel(tr("Press shortcut keys:"), this));
    keysRow->addWidget(keys_, 1);
    keysRow->addWidget(assignButton);
    keysRow->addWidget(removeButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(resetButton, QDialogButtonBox::ResetRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(keysRow);
    layout->addWidget(note_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(assignButton, &QPushButton::clicked, this, [this] {
        const QString command = selectedCommand();
        // Without a selected row or without keys there is nothing to assign; taking a shortcut
        // away is left to Remove.
        if (command.isEmpty() || keys_->keySequence().isEmpty())
            return;
        const QString previous = assign(command, keys_->keySequence());
        note_->setText(previous.isEmpty()
                           ? QString()
                           : tr("%1 was taken from %2.")
                                 .arg(keys_->keySequence().toString(QKeySequence::NativeText),
                                      previous));
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (const QString command = selectedCommand(); !command.isEmpty())
            remove(command);
    });
    connect(resetButton, &QPushButton::clicked, this, [this] {
        // Replaces the whole map, including entries for commands that have no row.
        shortcuts_ = defaults_;
        refreshRows();
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
        // For a command without a shortcut, or with no row selected, value() gives an empty
        // sequence and the field is emptied. The note is cleared because it spoke of the command
        // selected before.
        keys_->setKeySequence(shortcuts_.value(selectedCommand()));
        note_->clear();
    });
    refreshRows();
}

QString KeyboardDialog::assign(const QString& commandName, const QKeySequence& keys) {
    QString previous;
    // Walks the whole map, so that the keys end up with one command even if several had them;
    // previous is then the last of these in key order. erase() returns the next entry, which is
    // why the iterator advances in the other branch alone.
    for (auto it = shortcuts_.begin(); it != shortcuts_.end();) {
        // The command itself is passed over, so assigning it the keys it already has reports
        // nothing as taken.
        if (it.value() == keys && it.key() != commandName.toLower()) {
            previous = it.key();
            it = shortcuts_.erase(it);
        } else {
            ++it;
        }
    }
    shortcuts_.insert(commandName.toLower(), keys);
    refreshRows();
    // The name as the list shows it.
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->data(0, kNameRole).toString() == previous)
            return list_->topLevelItem(i)->text(0);
    // Reached when no command lost the keys, or when the one that did has no row in the list; the
    // lower-case name is returned then.
    return previous;
}

void KeyboardDialog::remove(const QString& commandName) {
    shortcuts_.remove(commandName.toLower());
    keys_->clear();
    refreshRows();
}

void KeyboardDialog::selectCommand(const QString& commandName) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->data(0, kNameRole).toString() == commandName.toLower())
            list_->setCurrentItem(list_->topLevelItem(i));
}

QString KeyboardDialog::selectedCommand() const {
    // A list without a current row gives an empty name, which the button handlers take as nothing
    // to do.
    const QTreeWidgetItem* row = list_->currentItem();
    return row ? row->data(0, kNameRole).toString() : QString();
}

void KeyboardDialog::refreshRows() {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        row->setText(1, shortcuts_.value(row->data(0, kNameRole).toString())
                            .toString(QKeySequence::NativeText));
    }
}

} // namespace orvix::ide
