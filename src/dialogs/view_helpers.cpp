/*
 * Carries remembered lists through combo boxes without loss, and builds the error box and warning
 * layout the dialogs share. ShowMRUList keeps each entry's original text as item data beside a
 * one-line version for display, and MRUListOf collects the originals through EntryText, so line
 * breaks survive the round trip.
 */
#include "dialogs/view_helpers.h"

#include "platform/ui/message_box.h"
#include "settings/mru/mru_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace orvix::dialogs {

void ShowMRUList(QComboBox& box, const std::string& listText) {
    // Read first, because clearing and refilling the box can change its edit text.
    const QString text = box.currentText();
    box.clear();
    for (const std::string& entry : settings::mru::SplitMRUList(listText)) {
        QString shown = QString::fromStdString(entry);
        // The pairs go first so that each CR LF becomes one blank; the other order would leave the
        // CR behind.
        shown.replace(QLatin1String("\r\n"), QLatin1String(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        box.addItem(shown, QString::fromStdString(entry));
    }
    // The first item added to an empty box becomes current, so a box without an edit field is set
    // back to no selection.
    if (box.isEditable())
        box.setEditText(text);
    else
        box.setCurrentIndex(-1);
}

std::string EntryText(const QComboBox& box, int index) {
    const QVariant own = box.itemData(index, Qt::UserRole);
    // An item added without data of its own has an invalid variant here, and its shown text is
    // used.
    return (own.isValid() ? own.toString() : box.itemText(index)).toStdString();
}

std::string MRUListOf(const QComboBox& box) {
    std::vector<std::string> entries;
    for (int i = 0; i < box.count(); ++i)
        entries.push_back(EntryText(box, i));
    return settings::mru::JoinMRUList(entries);
}

void DDX_Check(platform::ui::CDataExchange& dx, int id, bool& value) {
    int checked = value ? 1 : 0;
    platform::ui::DDX_Check(dx, id, checked);
    value = checked != 0;
}

void ShowErrorBox(const std::string& text, QWidget* parent) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = "Orvix";
    request.buttons = platform::MessageButtons::Ok;
    request.icon = platform::MessageIcon::Error;
    platform::ui::ShowMessageBox(request, parent);
}

void LayOutWarningList(QDialog& dialog, QWidget* info, QWidget* list, QLayout* buttons) {
    auto* icon = new QLabel(&dialog);
    const int iconSize = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(
        dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(info, 0, 1);
    layout->addWidget(list, 1, 0, 1, 2);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // Spare width goes to the info text's column and spare height to the list's row.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
}

} // namespace orvix::dialogs
