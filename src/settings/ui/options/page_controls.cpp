/*
 * Creates the controls of the option pages with their ids already set, so that pages can look them
 * up by id later. The parent passed in owns the control, as usual in Qt, and the returned pointer
 * is only for layout and connections.
 */
#include "settings/ui/options/page_controls.h"

#include "platform/ui/dialog.h"

#include <QRegularExpressionValidator>

namespace orvix::settings::ui {

using platform::ui::SetControlId;

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(check, id);
    return check;
}

QRadioButton* MakeRadio(QWidget* parent, int id, const char* text) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetControlId(radio, id);
    return radio;
}

QPushButton* MakePushButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    // Push buttons in a QDialog are auto-default, so Enter in an edit could press this one;
    // turning that off leaves Enter to the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    return edit;
}

// maxDigits sets only the width and does not limit the input: with maxDigits 3 the edit still
// accepts nine digits. An empty text passes the validator too, so the reader of the value must
// handle it.
QLineEdit* MakeNumberEdit(QWidget* parent, int id, int maxDigits) {
    QLineEdit* edit = MakeEdit(parent, id);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Longer numbers are typed and refused with the range message, not cut short.
    edit->setMaxLength(9);
    // Room for two extra digits plus 12 pixels for the frame and margins: with a digit 8 pixels
    // wide and maxDigits 4, the width is 8 * 6 + 12 = 60.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxDigits + 2) +
                        12);
    return edit;
}

CMRUComboBox* MakeHistoryCombo(QWidget* parent, int id) {
    auto* combo = new CMRUComboBox(parent);
    SetControlId(combo, id);
    // Sizes the box by the minimum length of 24 characters instead of its longest entry, so a long
    // path in the history does not widen the page.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    return combo;
}

QComboBox* MakeDropList(QWidget* parent, int id, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    SetControlId(combo, id);
    combo->addItems(items);
    return combo;
}

QLabel* MakeLabel(QWidget* parent, const char* text, QWidget* buddy, int id) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    SetControlId(label, id);
    // Without a buddy, a mnemonic in the text has no control to move the focus to.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QToolButton* MakeBrowseButton(QWidget* parent, int id) {
    auto* button = new QToolButton(parent);
    SetControlId(button, id);
    button->setText(QStringLiteral("&..."));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace orvix::settings::ui
