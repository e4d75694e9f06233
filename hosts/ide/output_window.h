// OutputWindow shows the host's output panes: a pane selector and the selected pane's
// text. Text may be appended from any thread; it is queued and added to the widgets in
// batches on the UI thread, so a flood of output never blocks the writer per line and
// never freezes the window: one batch does a bounded amount of work and leaves the rest
// for the next turn of the event loop. Nothing queued is ever dropped.
#pragma once

#include <QComboBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <mutex>
#include <string>

namespace orvix::ide {

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);

    // Thread-safe. The text is appended as it is (lines end in "\n").
    void append(const std::string& pane, const std::string& text);
    // Thread-safe. Brings the pane to the front at the next batch (creating it empty).
    void activate(const std::string& pane);
    // Thread-safe. Empties the pane at the next batch (text queued before is dropped with it).
    void clear(const std::string& pane);

    // UI thread: adds everything queued so far, however long it takes.
    void flushPending();
    // UI thread: one bounded batch; true when more is queued.
    bool flushBatch();
    // Thread-safe: true when nothing waits to be shown.
    bool idle() const;

    // UI thread: the text of a pane ("" when it does not exist).
    QString paneText(const QString& pane) const;
    int paneLineCount(const QString& pane) const;
    QString currentPane() const;
    QStringList paneNames() const;
    void selectPane(const QString& pane);

signals:
    void batchAppended(int lines);
    // The user chose a pane in the selector.
    void paneSelected(const QString& pane);

private:
    struct Chunk {
        enum Kind { Text, Activate, Clear } kind = Text;
        std::string pane;
        std::string text;
    };

    QPlainTextEdit* paneView(const QString& name);
    // Takes at most maxBytes of text (ending at a line end when one is near) from the front.
    bool takeSlice(Chunk& slice, std::size_t maxBytes);
    int apply(const Chunk& slice);

    QComboBox* selector_;
    QStackedWidget* stack_;
    QHash<QString, QPlainTextEdit*> panes_;
    QTimer timer_;

    mutable std::mutex mutex_;
    std::deque<Chunk> pending_;
    std::size_t frontOffset_ = 0; // bytes of pending_.front().text already shown
};

} // namespace orvix::ide
