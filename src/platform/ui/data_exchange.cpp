/*
 * Copies values between a dialog's fields and its controls, one control per call, in the direction
 * that saveAndValidate gives. Each call looks its control up by id and does nothing when it is
 * missing or when an earlier call has set failed. After a refusal the remaining fields therefore
 * keep their old values, while fields read before it keep the new ones. Text goes through GetText
 * and PutText, which choose the accessor by casting to the widget's type.
 */
#include "platform/ui/data_exchange.h"

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace orvix::platform::ui {

namespace {
QWidget* Find(CDataExchange& dx, int id) {
    return FindControl<QWidget>(dx.root, id);
}

QString GetText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

void PutText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A fixed list can only select an existing entry. The match ignores case, and a text that
        // is not in the list gives index -1, which clears the selection.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    }
}

// The message comes first and the focus second, so that the user lands on the refused control once
// the box is closed. Setting failed makes the later calls of the same exchange return early, so
// one pass shows one message at most.
void Refuse(CDataExchange& dx, QWidget* control, const std::string& message) {
    MessageBoxRequest request;
    request.text = message;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request, &dx.root);
    if (control)
        control->setFocus();
    dx.failed = true;
}
} // namespace

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    QWidget* w = Find(dx, id);
    if (!w || dx.failed)
        return;
    if (dx.saveAndValidate)
        value = GetText(w).toStdString();
    else
        PutText(w, QString::fromStdString(value));
}

void DDX_Text(CDataExchange& dx, int id, int& value, int min, int max) {
    QWidget* w = Find(dx, id);
    if (!w || dx.failed)
        return;
    if (!dx.saveAndValidate) {
        PutText(w, QString::number(value));
        return;
    }
    bool ok = false;
    const QString text = GetText(w).trimmed();
    const long long number = text.toLongLong(&ok);
    // Digits with an optional sign: no blanks, exponents or hexadecimal.
    const auto digits =
        text.begin() +
        (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0);
    // The length limit leaves room for the longest int, "-2147483648" with 11 characters. A lone
    // "-" fails because nothing follows the sign, and a number padded with zeros to 12 characters
    // is refused even if its value is in range.
    const bool digitsOnly = digits != text.end() && text.size() < 12 &&
                            std::all_of(digits, text.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || number < min || number > max) {
        Refuse(dx, w,
               "Please enter an integer between " + std::to_string(min) + " and " +
                   std::to_string(max) + ".");
        return;
    }
    // Reached only after the range test against two int bounds, so the cast cannot lose digits. A
    // refused text leaves value as it was.
    value = static_cast<int>(number);
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    auto* b = qobject_cast<QAbstractButton*>(Find(dx, id));
    if (!b || dx.failed)
        return;
    if (dx.saveAndValidate)
        value = b->isChecked() ? 1 : 0;
    else
        b->setChecked(value != 0);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& value) {
    auto* c = qobject_cast<QComboBox*>(Find(dx, id));
    if (!c || dx.failed)
        return;
    // An index outside the list, such as 5 with 3 entries, selects nothing.
    if (dx.saveAndValidate)
        value = c->currentIndex();
    else
        c->setCurrentIndex(value >= 0 && value < c->count() ? value : -1);
}

void DDX_Radio(CDataExchange& dx, int firstId, int count, int& value) {
    if (dx.failed)
        return;
    // Cleared before the loop, so a group with no checked button reads as -1.
    if (dx.saveAndValidate)
        value = -1;
    for (int i = 0; i < count; ++i) {
        auto* b = qobject_cast<QAbstractButton*>(Find(dx, firstId + i));
        // A missing button is skipped but keeps its index: with firstId 100 and no control 101, a
        // checked 102 still reads as 2.
        if (!b)
            continue;
        if (dx.saveAndValidate) {
            if (b->isChecked())
                value = i;
        } else {
            b->setChecked(i == value);
        }
    }
}

} // namespace orvix::platform::ui
