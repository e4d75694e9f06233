/*
 * Turns the model's command bars and named commands into tool bars, buttons and one submenu per
 * add-in. A rebuild makes new actions, reuses the tool bars that are still wanted and ends by
 * asking for the status of each action. A triggered action only emits its command's full name;
 * running it is left to the receiver. Names are compared in lower case throughout, and actions_
 * links each action to its command for later changes of status, style and highlight.
 */
#include "command_bars.h"

#include "command_icons.h"
#include "platform/ide/automation.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <climits>

#include <algorithm>

namespace orvix::ide {

CommandBarsView::CommandBarsView(QMainWindow& window, QMenu& menu, CommandIcons& icons)
    : QObject(&window), window_(window), menu_(menu), icons_(icons) {}

QString CommandBarsView::PlainText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an ampersand is copied without being looked at, so "A&&B" gives
        // "A&B" and "&Update" gives "Update". An ampersand at the very end has no successor and is
        // dropped by the test below.
        if (text[i] == '&' && i + 1 < text.size()) {
            out += text[++i];
            continue;
        }
        if (text[i] != '&')
            out += text[i];
    }
    return out;
}

QAction* CommandBarsView::makeAction(QObject* parent, const hosting::NamedCommand& command,
                                     bool onBar) {
    const QString name = QString::fromStdString(command.name);
    // Without a button text the last part of the name serves: "OrvixVC8.Connect.OrvixUpdate" shows
    // as "OrvixUpdate". For a name without a dot lastIndexOf gives -1, so mid(0) keeps it whole.
    QString text = QString::fromStdString(command.buttonText);
    if (text.isEmpty())
        text = name.mid(name.lastIndexOf('.') + 1);
    auto* action = new QAction(text, parent);
    action->setObjectName(QString(onBar ? "button:" : "menu:") + name);
    action->setData(name);
    const QIcon icon = icons_.icon(command.addIn, command.bitmapId);
    if (!icon.isNull())
        action->setIcon(icon);
    const QString tooltip = QString::fromStdString(command.tooltip);
    action->setToolTip(tooltip.isEmpty() ? PlainText(text) : tooltip);
    action->setStatusTip(tooltip);
    action->setIconVisibleInMenu(true);
    // The name is captured by value, so the action does not depend on the command object it was
    // made from.
    connect(action, &QAction::triggered, this, [this, name] { emit commandTriggered(name); });
    actions_.append({action, command});
    return action;
}

void CommandBarsView::rebuild(const hosting::IdeModel& model) {
    // The old actions leave the list at once, although deleteLater keeps them alive until the
    // event loop runs again. Status and style passes therefore deal with the new ones only.
    actions_.clear();
    std::map<QString, hosting::NamedCommand> commands;
    // If two names differ only in letter case, the later one takes the entry.
    for (const hosting::NamedCommand& c : model.Commands())
        commands[QString::fromStdString(c.name).toLower()] = c;

    // Tool bars: kept across rebuilds so that they stay where the user put them.
    std::map<QString, QPointer<QToolBar>> kept;
    for (const hosting::CommandBarState& bar : model.CommandBars()) {
        if (bar.type != ide::vsCommandBarTypeToolbar)
            continue;
        const QString key = QString::fromStdString(bar.name).toLower();
        QPointer<QToolBar> toolBar;
        if (auto it = bars_.find(key); it != bars_.end() && it->second)
            toolBar = it->second;
        // Reached for a bar seen for the first time, and also when the widget of a known bar has
        // been destroyed, since the QPointer is then null.
        if (!toolBar) {
            toolBar = new QToolBar(QString::fromStdString(bar.name), &window_);
            toolBar->setObjectName("bar:" + QString::fromStdString(bar.name));
            toolBar->setIconSize(QSize(16, 16));
            window_.addToolBar(Qt::TopToolBarArea, toolBar);
        }
        // actions() returns a copy of the list, so removing inside the loop is fine. Deletion is
        // deferred because a rebuild can be reached from the triggered signal of one of these
        // actions, which must outlive its own signal.
        for (QAction* old : toolBar->actions()) {
            toolBar->removeAction(old);
            old->deleteLater();
        }
        for (const std::string& control : bar.controls) {
            auto it = commands.find(QString::fromStdString(control).toLower());
            // A control that names no known command gets no button.
            if (it == commands.end())
                continue;
            QAction* action = makeAction(toolBar, it->second, true);
            toolBar->addAction(action);
            // The button exists only once the action is on the bar, so its name, style and
            // highlight have to be set after addAction.
            QWidget* button = toolBar->widgetForAction(action);
            if (button)
                button->setObjectName(action->objectName());
            if (auto* tool = qobject_cast<QToolButton*>(button)) {
                tool->setProperty("commandStyle", it->second.style);
                applyButtonStyle(*tool, *action, it->second.style);
                // The highlight is remembered by command name and not by button, so a command
                // marked before the rebuild has its new button marked again.
                applyHighlight(*tool, QString::fromStdString(it->second.name).toLower() ==
                                          highlighted_);
            }
        }
        kept[key] = toolBar;
    }
    // Bars that the model no longer has are taken down here. This needs the old bars_ and must
    // come before it is replaced by kept.
    for (auto& [key, toolBar] : bars_)
        if (toolBar && !kept.count(key)) {
            window_.removeToolBar(toolBar);
            toolBar->deleteLater();
        }
    bars_ = std::move(kept);

    // The menu: each add-in's commands, in tool bar order first, then by name.
    for (const QPointer<QMenu>& old : addInMenus_)
        if (old) {
            menu_.removeAction(old->menuAction());
            old->deleteLater();
        }
    addInMenus_.clear();
    menuActions_.clear();
    std::map<QString, int> order;
    int position = 0;
    // A command's place is where it is first met, as try_emplace ignores later ones. Bars holding
    // A, B and then B, C give A 0, B 1 and C 3; the gap does no harm because only the order
    // counts.
    for (const hosting::CommandBarState& bar : model.CommandBars())
        for (const std::string& control : bar.controls)
            order.try_emplace(QString::fromStdString(control).toLower(), position++);
    std::map<QString, std::vector<hosting::NamedCommand>> byAddIn;
    for (auto& [key, c] : commands)
        byAddIn[QString::fromStdString(c.addIn)].push_back(c);
    for (auto& [addIn, list] : byAddIn) {
        // The lists were filled from a map sorted by lower-case name. Commands on no bar all
        // compare as INT_MAX, and the stable sort leaves them in that name order behind the
        // others.
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
            auto ia = order.find(QString::fromStdString(a.name).toLower());
            auto ib = order.find(QString::fromStdString(b.name).toLower());
            const int pa = ia == order.end() ? INT_MAX : ia->second;
            const int pb = ib == order.end() ? INT_MAX : ib->second;
            return pa < pb;
        });
        // The ProgID stands in when there is no title lookup or when it gives an empty title.
        const QString title = title_ ? title_(addIn.toStdString()) : addIn;
        auto* sub = new QMenu(title.isEmpty() ? addIn : title, &menu_);
        sub->setObjectName("addInMenu:" + addIn);
        sub->setToolTipsVisible(true);
        for (const hosting::NamedCommand& c : list) {
            // The menu gets actions of its own, and only these carry the shortcut. The same key on
            // a bar action too would make it ambiguous to Qt, and neither would be triggered.
            QAction* action = makeAction(sub, c, false);
            if (shortcuts_)
                action->setShortcut(shortcuts_(QString::fromStdString(c.name)));
            sub->addAction(action);
            menuActions_.insert(QString::fromStdString(c.name).toLower(), action);
        }
        menu_.addMenu(sub);
        addInMenus_.append(sub);
    }
    updateStates();
}

void CommandBarsView::applyShortcuts() {
    if (!shortcuts_)
        return;
    for (auto it = menuActions_.begin(); it != menuActions_.end(); ++it)
        (*it)->setShortcut(shortcuts_((*it)->data().toString()));
}

void CommandBarsView::updateStates() {
    for (auto& [action, command] : actions_) {
        if (!action)
            continue;
        // Until a status query is set, the default Status applies: commands are shown but
        // disabled.
        const Status status = query_ ? query_(command) : Status{};
        action->setEnabled(status.enabled);
        action->setVisible(status.visible);
    }
}

QToolBar* CommandBarsView::toolBar(const QString& barName) const {
    auto it = bars_.find(barName.toLower());
    return it == bars_.end() ? nullptr : it->second.data();
}

QList<QToolBar*> CommandBarsView::toolBars() const {
    QList<QToolBar*> out;
    for (auto& [key, bar] : bars_)
        if (bar)
            out << bar;
    return out;
}

QAction* CommandBarsView::menuAction(const QString& commandName) const {
    return menuActions_.value(commandName.toLower(), nullptr);
}

void CommandBarsView::applyButtonStyle(QToolButton& button, const QAction& action,
                                       int commandStyle) const {
    // A command without an image falls back to its text whatever its style, so that its button is
    // never blank. The general setting for text beside icons affects only the commands that have
    // an image and do not ask for text alone.
    if (commandStyle == ide::vsCommandStyleText || action.icon().isNull())
        button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (commandStyle == ide::vsCommandStylePictAndText || textBesideIcons_)
        button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    else
        button.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void CommandBarsView::applyHighlight(QToolButton& button, bool on) const {
    button.setProperty("highlighted", on);
    button.setStyleSheet(on ? QStringLiteral("QToolButton { background: #f6d32d; color: black;"
                                             " border: 1px solid #c01c28; border-radius: 3px; }")
                            : QString());
}

QList<QToolButton*> CommandBarsView::buttons(const QString& commandName) const {
    QList<QToolButton*> out;
    const QString key = commandName.toLower();
    for (const auto& [action, command] : actions_) {
        // The list also holds menu actions and actions deleted since the last rebuild. The null
        // check skips the deleted ones, and menu actions find no widget on the bars below.
        if (!action || QString::fromStdString(command.name).toLower() != key)
            continue;
        for (auto& [name, bar] : bars_)
            if (bar)
                if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    out << tool;
    }
    return out;
}

void CommandBarsView::setHighlighted(const QString& commandName, bool on) {
    const QString key = commandName.toLower();
    // Switching off clears the remembered name only if it is this command's, so a late switch-off
    // for one command does not lose the mark of another.
    if (on)
        highlighted_ = key;
    else if (highlighted_ == key)
        highlighted_.clear();
    for (QToolButton* button : buttons(commandName))
        applyHighlight(*button, on);
}

void CommandBarsView::setTextBesideIcons(bool on) {
    textBesideIcons_ = on;
    for (const auto& [action, command] : actions_) {
        if (!action)
            continue;
        for (auto& [name, bar] : bars_)
            if (bar)
                if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                    applyButtonStyle(*tool, *action, command.style);
    }
}

} // namespace orvix::ide
