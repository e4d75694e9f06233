/*
 * Takes a typed command line, works out which known command is meant and emits its name and
 * arguments. Known names live in one string list model, which feeds both the completer and the
 * name lookup. Entered lines go to the history, while the log shows them together with whatever
 * the owner adds through log().
 */
#include "command_window.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringListModel>
#include <QVBoxLayout>

namespace orvix::ide {

CommandWindow::CommandWindow(QWidget* parent)
    : QWidget(parent), input_(new QLineEdit(this)), log_(new QPlainTextEdit(this)),
      names_(new QStringListModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    input_->setObjectName("commandLine");
    input_->setPlaceholderText(
        tr("Type a command by its full name, e.g. OrvixVC8.Connect.OrvixUpdate"));
    input_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* completer = new QCompleter(names_, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the name, so "update" offers "OrvixVC8.Connect.OrvixUpdate".
    completer->setFilterMode(Qt::MatchContains);
    input_->setCompleter(completer);
    // The filter sees the arrow keys before the line edit does.
    input_->installEventFilter(this);
    log_->setObjectName("commandLog");
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(2000);
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(input_);
    layout->addWidget(log_, 1);
    connect(input_, &QLineEdit::returnPressed, this, &CommandWindow::submit);
}

void CommandWindow::setCommandNames(const QStringList& names) {
    names_->setStringList(names);
}

void CommandWindow::log(const QString& line) {
    log_->appendPlainText(line);
}

QString CommandWindow::logText() const {
    return log_->toPlainText();
}

void CommandWindow::Split(const QString& line, QString& name, QString& arguments) {
    const QString trimmed = line.trimmed();
    // Any white space ends the name: " FileOpen   a b " gives "FileOpen" and "a b".
    const qsizetype space = trimmed.indexOf(QRegularExpression("\\s"));
    name = space < 0 ? trimmed : trimmed.left(space);
    arguments = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();
}

QString CommandWindow::Resolve(const QString& typed, const QStringList& names,
                               QString& problem) {
    problem.clear();
    // Full names are tried first, so an exact one wins even if it is also the short name of
    // another command.
    for (const QString& name : names)
        if (name.compare(typed, Qt::CaseInsensitive) == 0)
            return name;
    // A short name is the part after the last dot and cannot contain one, so a dotted name without
    // a full match is unknown.
    if (typed.contains('.'))
        return {};
    QStringList matches;
    for (const QString& name : names)
        if (name.section('.', -1).compare(typed, Qt::CaseInsensitive) == 0)
            matches << name;
    if (matches.size() == 1)
        return matches.front();
    // Only an ambiguous name sets the problem. An unknown one returns empty with no problem, and
    // submit() relies on this to tell the two apart.
    if (matches.size() > 1)
        problem = QString("\"%1\" names several commands: %2.").arg(typed, matches.join(", "));
    return {};
}

void CommandWindow::submit() {
    QString name, arguments;
    Split(input_->text(), name, arguments);
    if (name.isEmpty())
        return;
    QString problem;
    if (const QString full = Resolve(name, names_->stringList(), problem); !full.isEmpty())
        name = full;
    // An ambiguous line stays in the input, ready to be completed, and does not enter the history.
    if (!problem.isEmpty()) {
        log(">" + input_->text().trimmed());
        log(problem);
        return;
    }
    // An earlier copy of the line is removed, so the history holds it once, at the end. The index
    // is set one past the last entry, which stands for the empty line.
    history_.removeAll(input_->text().trimmed());
    history_.append(input_->text().trimmed());
    historyIndex_ = int(history_.size());
    input_->clear();
    log(">" + name + (arguments.isEmpty() ? QString() : " " + arguments));
    emit commandEntered(name, arguments);
}

bool CommandWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_ && event->type() == QEvent::KeyPress && !history_.isEmpty()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While the completion list is open, the arrow keys belong to it.
        if (input_->completer()->popup()->isVisible())
            return false;
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // With three entries the index starts at 3. Up shows entry 2, a further Up entry 1,
            // and Down from entry 2 returns to 3 and an empty line; the clamp stops at both ends.
            historyIndex_ += key->key() == Qt::Key_Up ? -1 : 1;
            historyIndex_ = std::clamp(historyIndex_, 0, int(history_.size()));
            input_->setText(historyIndex_ < history_.size() ? history_[historyIndex_] : QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvix::ide
