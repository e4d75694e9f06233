// OutputWindow shows the host's output panes: a pane selector and the selected pane's
// text. Lines may be appended from any thread; they are queued and added to the widgets in
// batches on the UI thread, so a flood of output never blocks the writer per line and
// never freezes the window.
#pragma once

#include <QComboBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <mutex>
#include <string>
#include <vector>

namespace orvix::ide {

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);

    // Thread-safe. The text is appended as it is (lines end in "\n").
    void append(const std::string& pane, const std::string& text);
    // Thread-safe. Brings the pane to the front at the next batch.
    void activate(const std::string& pane);

    // UI thread: adds everything queued so far (also done by the timer).
    void flushPending();
    // UI thread: the text of a pane ("" when it does not exist).
    QString paneText(const QString& pane) const;
    QString currentPane() const;
    QStringList paneNames() const;

signals:
    void batchAppended(int lines);

private:
    QPlainTextEdit* paneView(const QString& name);

    QComboBox* selector_;
    QStackedWidget* stack_;
    QHash<QString, QPlainTextEdit*> panes_;
    QTimer timer_;

    struct Chunk {
        std::string pane;
        std::string text;
    };
    std::mutex mutex_;
    std::vector<Chunk> pending_;
    std::string activatePending_;
};

} // namespace orvix::ide
