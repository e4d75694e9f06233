// Small helpers the command dialogs' views share: UTF-8 texts to QString, a remembered list
// shown in a combo box and read back (with the entries DEL removed), and the error box.
#pragma once

#include "platform/ui/data_exchange.h"

#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QString>

#include <string>
#include <string_view>

namespace orvix::dialogs {

[[nodiscard]] inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Fills the box with the list's entries, keeping its edit text; each entry's own text is
// kept in Qt::UserRole, the shown text has its line ends as blanks.
void ShowMRUList(QComboBox& box, const std::string& listText);
// The entries the box holds now, as list text.
[[nodiscard]] std::string MRUListOf(const QComboBox& box);
// An entry's own text (Qt::UserRole), else its shown text.
[[nodiscard]] std::string EntryText(const QComboBox& box, int index);

// A check box and a bool field, in either direction.
void DDX_Check(platform::ui::CDataExchange& dx, int id, bool& value);

// The layout of a warning over a list of files: the warning icon beside the info text, the
// list below taking the room, the buttons' row at the bottom.
void LayOutWarningList(QDialog& dialog, QWidget* info, QWidget* list, QLayout* buttons);

// A message box with the error icon and OK, over parent.
void ShowErrorBox(const std::string& text, QWidget* parent);

} // namespace orvix::dialogs
