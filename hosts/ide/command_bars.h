// CommandBarsView presents the host's command bars and named commands as widgets: one tool
// bar per command bar, with a button per control (image from the add-in's resource module,
// button text, tooltip), and a submenu per add-in with its commands at the end of a menu. Buttons
// ask the owner to run their command; their enabled state comes from the owner's status query.
#pragma once

#include "hosts/common/ide_model.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace orvix::ide {

class CommandIcons;

class CommandBarsView : public QObject {
    Q_OBJECT
public:
    // The state of a command: supported and enabled, hidden, or not available at all (its
    // add-in is not connected).
    struct Status {
        bool enabled = false;
        bool visible = true;
    };
    using StatusQuery = std::function<Status(const hosting::NamedCommand&)>;
    // The title under which an add-in's commands are listed.
    using AddInTitle = std::function<QString(const std::string& progId)>;
    // The keyboard shortcut of a command by its full name (empty for none).
    using ShortcutLookup = std::function<QKeySequence(const QString& name)>;

    CommandBarsView(QMainWindow& window, QMenu& menu, CommandIcons& icons);

    void setStatusQuery(StatusQuery query) { query_ = std::move(query); }
    void setAddInTitle(AddInTitle title) { title_ = std::move(title); }
    // The menu entries carry the commands' shortcuts; applyShortcuts asks for them again.
    void setShortcutLookup(ShortcutLookup lookup) { shortcuts_ = std::move(lookup); }
    void applyShortcuts();

    // Rebuilds the tool bars and the menu from the model (UI thread).
    void rebuild(const hosting::IdeModel& model);
    // Asks every command's status again.
    void updateStates();

    QToolBar* toolBar(const QString& barName) const;
    QList<QToolBar*> toolBars() const;
    QAction* menuAction(const QString& commandName) const;
    // The tool bar buttons of a command (there may be several bars holding it).
    QList<QToolButton*> buttons(const QString& commandName) const;

    // Marks the buttons of a command as the one to press now (the running command's Stop).
    void setHighlighted(const QString& commandName, bool on);
    // Buttons with an image show their text beside it as well.
    void setTextBesideIcons(bool on);
    bool textBesideIcons() const { return textBesideIcons_; }

    // "&Update File" -> "Update File" ("&&" stays one "&").
    static QString PlainText(const QString& text);

signals:
    void commandTriggered(const QString& name);

private:
    QAction* makeAction(QObject* parent, const hosting::NamedCommand& command, bool onBar);
    void applyButtonStyle(QToolButton& button, const QAction& action, int commandStyle) const;
    void applyHighlight(QToolButton& button, bool on) const;

    QMainWindow& window_;
    QMenu& menu_;
    CommandIcons& icons_;
    StatusQuery query_;
    AddInTitle title_;
    ShortcutLookup shortcuts_;
    std::map<QString, QPointer<QToolBar>> bars_; // by lower-case bar name
    QHash<QString, QAction*> menuActions_;       // by lower-case command name
    QList<QPointer<QMenu>> addInMenus_;          // one per add-in, at the end of the menu
    QList<QPair<QPointer<QAction>, hosting::NamedCommand>> actions_;
    QString highlighted_; // lower-case command name, or empty
    bool textBesideIcons_ = false;
};

} // namespace orvix::ide
