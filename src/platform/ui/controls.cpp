/*
 * Runs Qt's file dialogs, opens links through xdg-open, and reads the modifier keys and combo box
 * texts. The pickers share one path: each sets up a non-native QFileDialog with a fixed object
 * name and hands it to RunPicker, which writes the caller's string only after a choice. The one
 * state shared between calls is the modifier override, guarded by a mutex.
 */
#include "platform/ui/controls.h"

#include "platform/command_line.h"
#include "platform/launch_process.h"
#include "platform/ui/dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>

#include <mutex>

namespace orvix::platform::ui {

namespace {
std::mutex gModifiersMutex;
// Empty means that the keyboard is asked. A value with all three flags false is still an override
// and reports that no key is held.
std::optional<KeyModifiers> gModifiersOverride;

// Runs a picker; on a choice, chosen takes the path picked.
bool RunPicker(QFileDialog& dialog, std::string& chosen) {
    // The callers pass the string that also held the starting path, so it must stay untouched on a
    // cancel or an empty choice.
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return false;
    chosen = files.front().toStdString();
    return true;
}

QString LinkHtml(const QString& text, const QString& url) {
    // Both values are escaped because they become markup: "A & B" would otherwise be read as HTML.
    // The two-argument arg fills both places in one pass, so a "%20" in the address is not taken
    // for a placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

CHyperLink::CHyperLink(const QString& text, const QString& url, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this on, Qt would open the link itself and not emit linkActivated, and the handler
    // below would not run.
    setOpenExternalLinks(false);
    setCursor(Qt::PointingHandCursor);
    // The handler ignores the address it is passed and reads url_ at the time of the click, so a
    // later SetLink needs no new connection.
    connect(this, &QLabel::linkActivated, this,
            [this](const QString&) { OpenUrl(url_.toStdString()); });
    SetLink(text, url);
}

void CHyperLink::SetLink(const QString& text, const QString& url) {
    url_ = url;
    setText(LinkHtml(text, url));
    setToolTip(url);
}

bool OpenUrl(const std::string& url) {
    // The command is a single string, so the address is quoted to stay one argument. True means
    // only that the opener was started, not that it could show the address.
    return LaunchProcess("xdg-open " + QuoteArgument(url), nullptr, kShowNormal, nullptr)
        .has_value();
}

bool BrowseForFolder(QWidget* parent, const std::string& title, std::string& folder) {
    QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(folder));
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    return RunPicker(dialog, folder);
}

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Walks the parts in pairs. "Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||" splits into
    // six parts, the last two empty, and becomes "Executable Files (*.exe);;All Files (*)". A last
    // name without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // Qt separates patterns by spaces: "*.c;*.h" becomes "*.c *.h".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "All Files (*.*)" means every file; on Linux many have no dot.
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        QString name = parts[i];
        // Cuts the pattern list out of the name, since it is added again below; otherwise it would
        // show twice.
        const int paren = static_cast<int>(name.indexOf(QLatin1String(" (")));
        if (paren >= 0)
            name.truncate(paren);
        filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters.join(QLatin1String(";;"));
}

bool BrowseForOpenFile(QWidget* parent, const std::string& filter, std::string& file) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("BrowseForFile"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(QtFileFilter(filter));
    if (!file.empty())
        dialog.selectFile(QString::fromStdString(file));
    return RunPicker(dialog, file);
}

bool BrowseForProgram(QWidget* parent, std::string& file) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("BrowseForFile"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const QString programs = QStringLiteral("Programs (*)");
    const QString all = QStringLiteral("All Files (*)");
    dialog.setNameFilters({programs, all});
    // Folders always, so that one can walk to the program; files only when executable.
    const QDir::Filters base = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
    // Set by hand for the start, because filterSelected comes only when a filter is picked. Both
    // name filters are "*", so this filter alone tells programs from other files.
    dialog.setFilter(base | QDir::Executable);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, base, programs](const QString& selected) {
                         dialog.setFilter(selected == programs ? base | QDir::Executable : base);
                     });
    if (!file.empty())
        dialog.selectFile(QString::fromStdString(file));
    return RunPicker(dialog, file);
}

KeyModifiers GetKeyModifiers() {
    {
        // The lock ends with this block, before Qt is asked.
        std::lock_guard lock(gModifiersMutex);
        if (gModifiersOverride)
            return *gModifiersOverride;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    // Asks for the keys' state now; keyboardModifiers() would give the state as of the last event
    // handled.
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
            m.testFlag(Qt::AltModifier)};
}

void SetKeyModifiersOverride(std::optional<KeyModifiers> modifiers) {
    std::lock_guard lock(gModifiersMutex);
    gModifiersOverride = modifiers;
}

std::string GetComboText(const QComboBox& combo) {
    // If "abc" was picked and then edited to "abcd", the index still points at "abc" but the
    // result is "abcd". With nothing selected the index is -1 and the current text is used.
    const int index = combo.currentIndex();
    // An edit text that no longer matches the selected item was typed after the pick.
    if (index >= 0 && (!combo.isEditable() || combo.itemText(index) == combo.currentText()))
        return combo.itemText(index).toStdString();
    return combo.currentText().toStdString();
}

} // namespace orvix::platform::ui
