// Tools > Keyboard: every named command with its shortcut; the user picks one, presses the
// keys and assigns them (taking them from a command that had them), or removes the shortcut,
// or goes back to the defaults. The result is read after OK. UI thread only.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QMap>
#include <QStringList>

class QKeySequenceEdit;
class QLabel;
class QTreeWidget;

namespace orvix::ide {

struct KeyboardCommand {
    QString name;        // full name
    QString description; // the command's tooltip, may be empty
};

class KeyboardDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardDialog(const QList<KeyboardCommand>& commands,
                   const QMap<QString, QKeySequence>& shortcuts,
                   const QMap<QString, QKeySequence>& defaults, QWidget* parent = nullptr);

    // By lower-case full name; commands without a shortcut are left out.
    QMap<QString, QKeySequence> shortcuts() const { return shortcuts_; }

    // Gives the selected command the keys; the command that had them loses them.
    // Returns that command's name, empty when none had them.
    QString assign(const QString& commandName, const QKeySequence& keys);
    void remove(const QString& commandName);
    void selectCommand(const QString& commandName);

private:
    void refreshRows();
    QString selectedCommand() const;

    QTreeWidget* list_;
    QKeySequenceEdit* keys_;
    QLabel* note_;
    QMap<QString, QKeySequence> shortcuts_;
    QMap<QString, QKeySequence> defaults_;
};

} // namespace orvix::ide
