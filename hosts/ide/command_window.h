// CommandWindow: a line where any named command can be typed by its full name, or by its
// short name without the ProgID when only one command has it, optionally followed by
// arguments ("OrvixVC8.Connect.OrvixUpdate", "OrvixUpdate", "FileSaveAll"), with completion
// of the known names, a history (Up/Down) and a log of what ran and how it ended.
#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QStringListModel;

namespace orvix::ide {

class CommandWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommandWindow(QWidget* parent = nullptr);

    void setCommandNames(const QStringList& names);
    // Adds a line to the log under the command line.
    void log(const QString& line);
    QString logText() const;
    QLineEdit* input() const { return input_; }

    // Splits "Name rest of line" into the name and its arguments.
    static void Split(const QString& line, QString& name, QString& arguments);
    // The full name a typed name stands for: a known name in any letter case, or the one
    // known name whose part after the last "." it is. Empty with a reason otherwise (the
    // command is then passed on as typed, and reported as not valid, when none has it).
    static QString Resolve(const QString& typed, const QStringList& names, QString& problem);

signals:
    void commandEntered(const QString& name, const QString& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void submit();

    QLineEdit* input_;
    QPlainTextEdit* log_;
    QStringListModel* names_;
    QStringList history_;
    int historyIndex_ = 0;
};

} // namespace orvix::ide
