/*
 * Acts on the widgets of a window by object name, much as a person would, and keeps the
 * process-wide hook pointer. A function that changes a named control looks it up under root,
 * refuses a missing or disabled one, then tries widget classes in turn with qobject_cast and acts
 * on the one that fits. File dialogs are handled before that lookup, through their own calls.
 * Slots run inside these calls, so a dialog may already be closed when one returns.
 */
#include "platform/ui/automation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QAbstractItemView>
#include <QAtomicPointer>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <QPointer>

#include <atomic>
#include <vector>

namespace orvix::platform::ui {

namespace {
// Not owned. The atomic makes the swap whole between threads but does not keep the hook alive;
// whoever installs it must.
std::atomic<IUiAutomation*> gAutomation{nullptr};

// The widget named so under root; a tab widget's page may be named too.
QWidget* FindNamed(QWidget& root, const QString& name) {
    // findChild looks only at descendants, so root itself has to be compared first.
    if (root.objectName() == name)
        return &root;
    return root.findChild<QWidget*>(name);
}

// "#3" means index 3; anything else is a text.
bool ParseIndex(const QString& item, int& index) {
    if (!item.startsWith(QLatin1Char('#')))
        return false;
    bool ok = false;
    // toInt writes 0 when it fails, as for "#x", so index counts only when the result is true.
    // "#-1" parses too, which leaves the range check to the callers.
    index = item.mid(1).toInt(&ok);
    return ok;
}
} // namespace

IUiAutomation* SetUiAutomation(IUiAutomation* automation) {
    // The old pointer goes back to the caller, who can restore it when its own hook ends.
    return gAutomation.exchange(automation);
}

IUiAutomation* UiAutomation() {
    return gAutomation.load();
}

bool SetControlText(QWidget& root, const QString& name, const QString& text) {
    // Here "path" is not looked up as an object name: the text becomes the file dialog's
    // selection, and ClickControl with "1" then accepts it.
    if (auto* files = qobject_cast<QFileDialog*>(&root); files && name == QLatin1String("path")) {
        files->selectFile(text);
        return true;
    }
    QWidget* w = FindNamed(root, name);
    if (!w || !w->isEnabled())
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->isReadOnly())
            return false;
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // setEditText has no effect on a combo box without an edit line, so that case is refused
        // instead of being reported as done.
        if (!c->isEditable() || (c->lineEdit() && c->lineEdit()->isReadOnly()))
            return false;
        c->setEditText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        bool ok = false;
        // The whole text must be a number: "12" passes, "12 px" is refused.
        const int v = text.toInt(&ok);
        if (!ok)
            return false;
        // setValue clamps to the spin box's range: with a maximum of 99, "150" sets 99 and the
        // result is still true.
        s->setValue(v);
    } else {
        return false;
    }
    return true;
}

bool SetControlCheck(QWidget& root, const QString& name, bool checked) {
    auto* b = qobject_cast<QAbstractButton*>(FindNamed(root, name));
    if (!b || !b->isCheckable() || !b->isEnabled())
        return false;
    // A click, as a person makes it, so that whatever follows a click runs.
    if (b->isChecked() != checked)
        b->click();
    // A click need not reach the wanted state: the checked radio button of an exclusive group
    // stays checked when clicked, so asking to clear it gives false.
    return b->isChecked() == checked;
}

bool PickControlItem(QWidget& root, const QString& name, const QString& item) {
    QWidget* w = FindNamed(root, name);
    if (!w || !w->isEnabled())
        return false;
    // -1 fails each range check below.
    int index = -1;
    const bool byIndex = ParseIndex(item, index);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // MatchFixedString ignores case, so "release" finds "Release".
        if (!byIndex)
            index = c->findText(item, Qt::MatchFixedString);
        if (index < 0 || index >= c->count())
            return false;
        c->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand for the slots that wait for it.
        emit c->activated(index);
        return true;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        // A tab matches by its text without "&" or by its page's object name, both case-sensitive.
        // The loop runs on after a match, so the last of several equal tabs wins.
        if (!byIndex)
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).remove(QLatin1Char('&')) == item ||
                    tabs->widget(i)->objectName() == item)
                    index = i;
        if (index < 0 || index >= tabs->count())
            return false;
        tabs->setCurrentIndex(index);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (!byIndex) {
            const auto found = list->findItems(item, Qt::MatchFixedString);
            if (found.isEmpty())
                return false;
            // Of several rows with the same text the first is taken.
            index = list->row(found.front());
        }
        if (index < 0 || index >= list->count())
            return false;
        list->setCurrentRow(index);
        return true;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        // Only top-level rows and their first column count here, whereas SelectControlItems
        // compares every column.
        if (!byIndex)
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->text(0) == item)
                    index = i;
        if (index < 0 || index >= tree->topLevelItemCount())
            return false;
        tree->setCurrentItem(tree->topLevelItem(index));
        return true;
    }
    return false;
}

bool ClickControl(QWidget& root, const QString& name) {
    if (auto* files = qobject_cast<QFileDialog*>(&root)) {
        if (name == QLatin1String("1")) {
            // QFileDialog makes done() protected, so it is called through the QDialog base; being
            // virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(files)->done(QDialog::Accepted);
            return true;
        }
        if (name == QLatin1String("2")) {
            static_cast<QDialog*>(files)->done(QDialog::Rejected);
            return true;
        }
    }
    auto* b = qobject_cast<QAbstractButton*>(FindNamed(root, name));
    if (!b || !b->isEnabled())
        return false;
    // The slots run before click() returns and may close the dialog, so the button is not touched
    // afterwards.
    b->click();
    return true;
}

namespace {
// An item in index form is compared with the position only: "#2" picks the third row, not a row
// whose cell reads "#2".
bool MatchesRow(const QTreeWidgetItem& row, int index, const QString& item) {
    int wanted = -1;
    if (ParseIndex(item, wanted))
        return wanted == index;
    for (int c = 0; c < row.columnCount(); ++c)
        if (row.text(c) == item)
            return true;
    return false;
}

// QAbstractButton has no menu(), so the two button classes that do are tried separately. Null also
// stands for a button without a menu.
QMenu* MenuOf(QWidget* w) {
    if (auto* tool = qobject_cast<QToolButton*>(w))
        return tool->menu();
    if (auto* push = qobject_cast<QPushButton*>(w))
        return push->menu();
    return nullptr;
}
} // namespace

// Works in two passes: all items are resolved to rows first, and only then is the selection
// changed. If "a" matches and "b" does not, the result is false and the old selection stands. An
// empty item list clears the selection and gives true.
bool SelectControlItems(QWidget& root, const QString& name, const QStringList& items) {
    QWidget* w = FindNamed(root, name);
    if (!w || !w->isEnabled())
        return false;
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        std::vector<QTreeWidgetItem*> rows;
        for (const QString& item : items) {
            bool found = false;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                // No break here: one text selects all the rows it matches. The list widget below
                // takes just the first match.
                if (MatchesRow(*tree->topLevelItem(i), i, item)) {
                    rows.push_back(tree->topLevelItem(i));
                    found = true;
                }
            }
            if (!found)
                return false;
        }
        tree->clearSelection();
        for (QTreeWidgetItem* row : rows)
            row->setSelected(true);
        // NoUpdate moves the current row without touching the selection; the default would replace
        // the rows just selected.
        if (!rows.empty())
            tree->setCurrentItem(rows.front(), 0, QItemSelectionModel::NoUpdate);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        std::vector<QListWidgetItem*> rows;
        for (const QString& item : items) {
            int index = -1;
            if (!ParseIndex(item, index)) {
                const auto found = list->findItems(item, Qt::MatchFixedString);
                index = found.isEmpty() ? -1 : list->row(found.front());
            }
            if (index < 0 || index >= list->count())
                return false;
            rows.push_back(list->item(index));
        }
        list->clearSelection();
        for (QListWidgetItem* row : rows)
            row->setSelected(true);
        return true;
    }
    return false;
}

// The menu is never opened, so aboutToShow is not emitted and the entries must already exist.
// Entries inside submenus are not searched.
bool ChooseMenuItem(QWidget& root, const QString& name, const QString& item) {
    QWidget* w = FindNamed(root, name);
    QMenu* menu = w && w->isEnabled() ? MenuOf(w) : nullptr;
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->objectName() == item || QString(action->text()).remove(QLatin1Char('&')) ==
                                                QString(item).remove(QLatin1Char('&'))) {
            // The first match decides: when it is disabled the search ends, even if a later entry
            // has the same text.
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    }
    return false;
}

bool PressKey(QWidget& root, const QString& key) {
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    // One combination only: "Ctrl+K, Ctrl+S" has a count of 2 and is refused.
    if (sequence.isEmpty() || sequence.count() != 1)
        return false;
    const QKeyCombination combination = sequence[0];
    // The key press may delete the widget, and a QPointer turns null then, which the check before
    // the release relies on.
    QPointer<QWidget> target = root.focusWidget() ? root.focusWidget() : &root;
    // The event carries no text, so a letter key types nothing into an edit; texts go in through
    // SetControlText.
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    // Qt passes a key the widget ignores on to its parents, which is how Return in an edit can
    // reach the dialog.
    QApplication::sendEvent(target, &press);
    if (!target)
        return true; // the key closed the window
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(target, &release);
    return true;
}

// An empty result means that no such control exists, so an existing one has to give at least one
// line, even if that line is blank.
QStringList DescribeControl(QWidget& root, const QString& name) {
    QStringList lines;
    QWidget* w = FindNamed(root, name);
    if (!w)
        return lines;
    const QString disabled = w->isEnabled() ? QString() : QStringLiteral(" (disabled)");
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree->topLevelItem(i);
            QStringList texts;
            for (int c = 0; c < tree->columnCount(); ++c)
                texts << row->text(c);
            // A selected row with the cells "a" and "b" reads "* a", a tab, "b"; an unselected one
            // starts with two spaces to keep the texts aligned.
            lines << (row->isSelected() ? QStringLiteral("* ") : QStringLiteral("  ")) +
                         texts.join(QLatin1Char('\t'));
        }
        if (lines.isEmpty())
            lines << QStringLiteral("(no rows)") + disabled;
        return lines;
    }
    QString text;
    // With "port" selected in "report" this gives "report [selected: port]".
    const auto withSelection = [](const QLineEdit& e) {
        return e.hasSelectedText() ? e.text() + QStringLiteral(" [selected: ") + e.selectedText() +
                                         QLatin1Char(']')
                                   : e.text();
    };
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text = withSelection(*e);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        text = c->lineEdit() ? withSelection(*c->lineEdit()) : c->currentText();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text() + (b->isCheckable() ? (b->isChecked() ? " [x]" : " [ ]") : QString());
    else if (auto* list = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < list->count(); ++i)
            lines << (list->item(i)->isSelected() ? QStringLiteral("* ") : QStringLiteral("  ")) +
                         list->item(i)->text();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        lines = edit->toPlainText().split(QLatin1Char('\n'));
    // Reached without lines by the single-text controls, by a list without rows and by a class
    // that has no branch above; the last two give an empty text.
    if (lines.isEmpty())
        lines << text + disabled;
    return lines;
}

} // namespace orvix::platform::ui
