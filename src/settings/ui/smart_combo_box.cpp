/*
 * Extends QComboBox with behaviours chosen by option bits at construction. Each opening of the
 * list can recompute its width, and an event filter on the list view catches DEL before the list
 * handles it. The edit part is set up again whenever editability changes, since Qt may then create
 * a new line edit.
 */
#include "settings/ui/smart_combo_box.h"

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "settings/mru/combo_metrics.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace orvix::settings::ui {

CSmartComboBox::CSmartComboBox(int options, QWidget* parent)
    : QComboBox(parent), options_(options) {
    // Compares the whole value, not one bit: AutoDropWidth alone (1) gives a plain drop list,
    // while AutoDropWidth with DeleteItems (3), or no option at all (0), gives an editable box.
    QComboBox::setEditable(options != AutoDropWidth);
    ApplyReadOnly();
    setInsertPolicy(QComboBox::NoInsert);
    view()->installEventFilter(this);
}

// Hides the base class function, which is not virtual. Call it through CSmartComboBox, or a new
// line edit misses the settings of ApplyReadOnly.
void CSmartComboBox::setEditable(bool editable) {
    QComboBox::setEditable(editable);
    ApplyReadOnly();
}

void CSmartComboBox::ApplyReadOnly() {
    if (QLineEdit* edit = lineEdit()) {
        platform::ui::SetControlId(edit, 1001);
        edit->setReadOnly((options_ & ReadOnlyEdit) != 0);
        // Qt's inline completion would turn a typed "cvs" into the entry "cvs update": what
        // the user typed is what the box holds.
        edit->setCompleter(nullptr);
    }
}

int CSmartComboBox::ComputeDropWidth() const {
    const QFontMetrics metrics(font());
    mru::DropWidthInput in;
    for (int i = 0; i < count(); ++i)
        in.widestText = std::max(in.widestText, metrics.horizontalAdvance(itemText(i)));
    in.averageChar = metrics.averageCharWidth();
    in.edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    in.scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QScreen* where = screen();
    // Without a screen, an area 1 << 20 (1048576) pixels wide stands in, so that the screen edge
    // does not limit the width in practice.
    const QRect area = where ? where->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // One past the last pixel column: a screen at x 1920 that is 1920 wide gives 3840, where
    // QRect::right() would give 3839.
    in.screenRight = area.x() + area.width();
    in.boxLeft = mapToGlobal(QPoint(0, 0)).x();
    in.boxWidth = width();
    return mru::ComputeDropWidth(in);
}

void CSmartComboBox::showPopup() {
    if (options_ & AutoDropWidth) {
        // Computed at each opening, since entries, font and position may have changed, and set
        // before the base class sizes and shows the list.
        lastDropWidth_ = ComputeDropWidth();
        view()->setMinimumWidth(lastDropWidth_);
    }
    QComboBox::showPopup();
}

bool CSmartComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view() || event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete || !(options_ & DeleteItems))
        return QComboBox::eventFilter(watched, event);

    const int row = view()->currentIndex().row();
    // The last remaining entry is never removed; with a single entry, DEL goes on to the edit part
    // below.
    if (row >= 0 && count() > 1) {
        platform::MessageBoxRequest question;
        question.text = "Do you want to remove that item from the list?\nItem to be removed:\n" +
                        itemText(row).toStdString();
        question.buttons = platform::MessageButtons::YesNo;
        question.icon = platform::MessageIcon::Question;
        if (platform::ui::ShowMessageBox(question, this) == platform::MessageAnswer::Yes) {
            // Keep the edit text: removing the current item would otherwise replace it.
            const QString text = currentText();
            removeItem(row);
            if (isEditable())
                setEditText(text);
            // Called once the entry is gone and the text is restored, so row is the old position
            // and now belongs to the following entry, if there is one.
            OnItemRemoved(row);
        }
        // DEL is used up even when the answer is No, so it does not also delete a character in the
        // edit part.
        return true;
    }
    // Nothing to remove: the key belongs to the edit part.
    if (QLineEdit* edit = lineEdit()) {
        // sendEvent delivers at once, so a copy on the stack is enough. The modifiers are kept so
        // that the line edit sees the same key combination.
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_Delete,
                       static_cast<QKeyEvent*>(event)->modifiers());
        QCoreApplication::sendEvent(edit, &copy);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace orvix::settings::ui
