// The keyboard shortcuts of named commands: a default scheme of our own for the most used
// CVS commands, and the user's changes, kept in the registry under
// HKEY_CURRENT_USER\Software\Orvix\IDE\Shortcuts (one text value per command, by its full
// name; an empty text removes a default). UI thread only.
//
// The defaults are two-key chords behind Ctrl+Alt+V ("version control"), so that they clash
// with nothing the editor or the window's menus use.
#pragma once

#include <QKeySequence>
#include <QMap>
#include <QString>

namespace orvix::platform {
class Registry;
}

namespace orvix::ide {

class ShortcutScheme {
public:
    explicit ShortcutScheme(platform::Registry& registry);

    // The defaults, by lower-case full command name.
    static const QMap<QString, QKeySequence>& Defaults();

    // The shortcut of a command (empty for none).
    QKeySequence shortcut(const QString& commandName) const;
    // Every command that has a shortcut, by lower-case full name.
    const QMap<QString, QKeySequence>& shortcuts() const { return shortcuts_; }

    // Replaces the whole scheme and stores where it differs from the defaults.
    void setShortcuts(const QMap<QString, QKeySequence>& shortcuts);

    // Reads the stored scheme again.
    void reload();

private:
    platform::Registry& registry_;
    QMap<QString, QKeySequence> shortcuts_;
};

} // namespace orvix::ide
