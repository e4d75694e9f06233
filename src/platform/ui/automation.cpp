#include "platform/ui/automation.h"

#include <QAbstractButton>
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

#include <atomic>

namespace orvix::platform::ui {

namespace {
std::atomic<IUiAutomation*> gAutomation{nullptr};

// The widget named so under root; a tab widget's page may be named too.
QWidget* FindNamed(QWidget& root, const QString& name) {
    if (root.objectName() == name)
        return &root;
    return root.findChild<QWidget*>(name);
}

// "#3" means index 3; anything else is a text.
bool ParseIndex(const QString& item, int& index) {
    if (!item.startsWith(QLatin1Char('#')))
        return false;
    bool ok = false;
    index = item.mid(1).toInt(&ok);
    return ok;
}
} // namespace

IUiAutomation* SetUiAutomation(IUiAutomation* automation) {
    return gAutomation.exchange(automation);
}

IUiAutomation* UiAutomation() {
    return gAutomation.load();
}

bool SetControlText(QWidget& root, const QString& name, const QString& text) {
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
        if (!c->isEditable() || (c->lineEdit() && c->lineEdit()->isReadOnly()))
            return false;
        c->setEditText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok)
            return false;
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
    return b->isChecked() == checked;
}

bool PickControlItem(QWidget& root, const QString& name, const QString& item) {
    QWidget* w = FindNamed(root, name);
    if (!w || !w->isEnabled())
        return false;
    int index = -1;
    const bool byIndex = ParseIndex(item, index);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (!byIndex)
            index = c->findText(item, Qt::MatchFixedString);
        if (index < 0 || index >= c->count())
            return false;
        c->setCurrentIndex(index);
        emit c->activated(index);
        return true;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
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
            index = list->row(found.front());
        }
        if (index < 0 || index >= list->count())
            return false;
        list->setCurrentRow(index);
        return true;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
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
    b->click();
    return true;
}

} // namespace orvix::platform::ui
