// The automation seam: one process-wide hook that sees every modal dialog once it is shown
// and every message box before it is shown. Tests install one directly; `--ui-script`
// installs one from a file (ui_script.h). The hook runs on the UI thread.
#pragma once

#include "platform/prompts/prompts.h"

#include <optional>

#include <QString>

class QDialog;
class QWidget;

namespace orvix::platform::ui {

class IUiAutomation {
public:
    virtual ~IUiAutomation() = default;
    // The dialog is shown and its event loop runs. Act on it (set texts, click). Return
    // false when this hook has nothing for it.
    virtual bool OnDialogShown(QDialog& dialog) = 0;
    // A message box is about to be shown. An answer skips showing it.
    virtual std::optional<MessageAnswer> OnMessageBox(const MessageBoxRequest& request) = 0;
};

// Installs the hook (null: none) and returns the previous one. The caller keeps it alive.
IUiAutomation* SetUiAutomation(IUiAutomation* automation);
[[nodiscard]] IUiAutomation* UiAutomation();

// Acting on a dialog by control name (the control id, or "path" for a file dialog).
// Each returns false when there is no such control or it cannot take the action.
bool SetControlText(QWidget& root, const QString& name, const QString& text);
bool SetControlCheck(QWidget& root, const QString& name, bool checked);
// Picks a list or combo box item by its text, or by its index when item is "#3".
bool PickControlItem(QWidget& root, const QString& name, const QString& item);
// Clicks a button; on a file dialog "1" accepts and "2" cancels.
bool ClickControl(QWidget& root, const QString& name);
// Selects exactly the rows of a list whose text in some column equals one of the items (or
// that "#3" names); false, with the selection unchanged, when an item matches no row.
bool SelectControlItems(QWidget& root, const QString& name, const QStringList& items);
// Chooses an entry of a button's drop-down menu, by its id (object name) or its text
// without the "&".
bool ChooseMenuItem(QWidget& root, const QString& name, const QString& item);
// Presses and releases a key ("F5", "Return", "Ctrl+A") in the widget that has the focus.
bool PressKey(QWidget& root, const QString& key);
// What a control shows, one text per line: a list's rows (columns separated by tabs, "*"
// in front of a selected row), else the control's text (an edit's selected part after it as
// "[selected: TEXT]"), with "(disabled)" after a control
// that cannot be used. Empty when there is no such control.
[[nodiscard]] QStringList DescribeControl(QWidget& root, const QString& name);

} // namespace orvix::platform::ui
