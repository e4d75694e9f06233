// The small pieces the dialogs need beside Qt's own widgets: a hyperlink label, the folder
// and open-file pickers, the state of the modifier keys and the text of a combo box.
#pragma once

#include <QLabel>
#include <QString>

#include <optional>
#include <string>

class QComboBox;
class QWidget;

namespace orvix::platform::ui {

// A label that shows its text as a link and opens the address with the desktop's opener.
class CHyperLink : public QLabel {
public:
    CHyperLink(const QString& text, const QString& url, QWidget* parent = nullptr);
    void SetLink(const QString& text, const QString& url);
    [[nodiscard]] const QString& Url() const { return url_; }

private:
    QString url_;
};

// Opens an address with xdg-open, detached. False when it could not be started.
bool OpenUrl(const std::string& url);

// The folder picker with its title; folder holds the starting folder and, on true, the
// chosen one. The dialog is named "BrowseForFolder"; scripts set its "path".
bool BrowseForFolder(QWidget* parent, const std::string& title, std::string& folder);

// The open-file picker for an existing file. filter as "Executable Files (*.exe)|*.exe|
// All Files (*.*)|*.*||"; file holds the starting name and, on true, the chosen path. The
// dialog is named "BrowseForFile".
bool BrowseForOpenFile(QWidget* parent, const std::string& filter, std::string& file);

// The open-file picker for a program: the filter "Programs" lists the executable files
// (and every folder), "All Files" everything. file holds the starting name and, on true,
// the chosen path; whether that is a program is the caller's check. Named "BrowseForFile".
bool BrowseForProgram(QWidget* parent, std::string& file);

// Turns a "Name|pattern|Name|pattern||" filter into Qt's "Name (pattern);;..." form.
[[nodiscard]] QString QtFileFilter(const std::string& filter);

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};
// The modifier keys held down now (or the state set for tests and scripts).
[[nodiscard]] KeyModifiers GetKeyModifiers();
void SetKeyModifiersOverride(std::optional<KeyModifiers> modifiers);

// The text of the selected list item, else the edit text.
[[nodiscard]] std::string GetComboText(const QComboBox& combo);

} // namespace orvix::platform::ui
