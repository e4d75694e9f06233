/*
 * Maps command names to key sequences by laying the user's registry values over built-in defaults.
 * Names are lower-cased on the way in and on lookup, so their case does not matter. Saving
 * rewrites the registry key with just the differences from the defaults, and loading applies those
 * differences again, so the two must agree on how a removed default is stored.
 */
#include "shortcut_scheme.h"

#include "window_settings.h"

#include "platform/registry/registry.h"

namespace orvix::ide {

using platform::Hive;
using platform::RegValueType;

namespace {

std::string ShortcutsKey() {
    return std::string(kIdeSettingsKey) + "\\Shortcuts";
}

// Gives the lower-case form used as map key: "OrvixDiff" becomes "orvixvc8.connect.orvixdiff".
QString Full(const char* name) {
    return QStringLiteral("orvixvc8.connect.") + QString::fromLatin1(name).toLower();
}

} // namespace

ShortcutScheme::ShortcutScheme(platform::Registry& registry) : registry_(registry) {
    reload();
}

const QMap<QString, QKeySequence>& ShortcutScheme::Defaults() {
    static const QMap<QString, QKeySequence> defaults = {
        {Full("OrvixUpdate"), QKeySequence("Ctrl+Alt+V, U")},
        {Full("OrvixCommit"), QKeySequence("Ctrl+Alt+V, C")},
        {Full("OrvixDiff"), QKeySequence("Ctrl+Alt+V, D")},
        {Full("OrvixLog"), QKeySequence("Ctrl+Alt+V, L")},
        {Full("OrvixStatus"), QKeySequence("Ctrl+Alt+V, S")},
        {Full("OrvixQueryUpdate"), QKeySequence("Ctrl+Alt+V, Q")},
        {Full("OrvixEdit"), QKeySequence("Ctrl+Alt+V, E")},
        {Full("OrvixUnedit"), QKeySequence("Ctrl+Alt+V, N")},
        {Full("OrvixWizard"), QKeySequence("Ctrl+Alt+V, W")},
        {Full("OrvixStopCVS"), QKeySequence("Ctrl+Alt+V, K")},
        {Full("OrvixAnnotate"), QKeySequence("Ctrl+Alt+V, A")},
    };
    return defaults;
}

// A command without a shortcut gives an empty sequence.
QKeySequence ShortcutScheme::shortcut(const QString& commandName) const {
    return shortcuts_.value(commandName.toLower());
}

void ShortcutScheme::reload() {
    shortcuts_ = Defaults();
    for (const auto& [name, value] : registry_.EnumValues(Hive::CurrentUser, ShortcutsKey())) {
        if (value.type != RegValueType::String)
            continue;
        const QString command = QString::fromStdString(name).toLower();
        const QKeySequence keys =
            QKeySequence::fromString(QString::fromStdString(value.text), QKeySequence::PortableText);
        // A value that yields no keys takes the command's default away; a command with no value at
        // all keeps it.
        if (keys.isEmpty())
            shortcuts_.remove(command);
        else
            shortcuts_.insert(command, keys);
    }
}

void ShortcutScheme::setShortcuts(const QMap<QString, QKeySequence>& shortcuts) {
    shortcuts_.clear();
    // Empty sequences are left out, which is how a caller removes a shortcut. Of names that differ
    // only in case, the last in map order wins.
    for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it)
        if (!it.value().isEmpty())
            shortcuts_.insert(it.key().toLower(), it.value());
    platform::Registry::Batch batch(registry_);
    // Removes earlier values first, or a command now back at its default would still be overridden
    // by its old one.
    registry_.DeleteKeyTree(Hive::CurrentUser, ShortcutsKey());
    registry_.CreateKey(Hive::CurrentUser, ShortcutsKey());
    QMap<QString, QKeySequence> stored = Defaults();
    // A default missing from the new set needs a value of its own, or the next reload would bring
    // it back.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (!shortcuts_.contains(it.key()))
            registry_.SetString(Hive::CurrentUser, ShortcutsKey(), it.key().toStdString(), "");
    // Changing just the diff command to Ctrl+D writes one value here, as the other defaults
    // compare equal. A command without a default compares with an empty sequence and is therefore
    // written.
    for (auto it = shortcuts_.begin(); it != shortcuts_.end(); ++it)
        if (Defaults().value(it.key()) != it.value())
            registry_.SetString(Hive::CurrentUser, ShortcutsKey(), it.key().toStdString(),
                                it.value().toString(QKeySequence::PortableText).toStdString());
}

} // namespace orvix::ide
