// CommandWindow: a line where any named command can be typed by its full name, optionally
// followed by arguments ("OrvixVC8.Connect.OrvixUpdate", "FileSaveAll"), with completion of
// the known names, a history (Up/Down) and a log of what ran and how it ended.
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
