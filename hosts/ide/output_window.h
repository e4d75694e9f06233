// OutputWindow shows the host's output panes: a pane selector and the selected pane's
// text. Text may be appended from any thread; it is queued and added to the widgets in
// batches on the UI thread, so a flood of output never blocks the writer per line and
// never freezes the window: one batch does a bounded amount of work and leaves the rest
// for the next turn of the event loop. Nothing queued is ever dropped.
//
// A line too long to lay out (LongLineCutter) is shown cut, with a note saying how long it
// was; only the view is cut, and memory and time grow with the text, not faster.
//
// Each pane is monospaced with 8-character tab stops, coloured by OutputHighlighter, and
// follows new output only while it is scrolled to its end, as a terminal does (the Follow
// button shows which, and brings the end back). Clear empties the shown pane; Find (Ctrl+F,
// F3 and Shift+F3) searches it. A click on a file name that a CVS line names opens the file.
#pragma once

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "long_lines.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orvix::ide {

class OutputHighlighter;

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);

    // Thread-safe. The text is appended as it is (lines end in "\n"), a line longer than
    // LongLineCutter::kMaxShownLineBytes cut.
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

    // UI thread: whether the shown pane follows new output (it is scrolled to its end).
    bool following() const;
    // UI thread: searches the shown pane from its cursor for the text of the Find box (or
    // `text` when given); the match is selected. False when there is none.
    bool findNext(const QString& text = {});
    bool findPrevious(const QString& text = {});
    // UI thread: the file that the pane's line names at that line, made absolute with the
    // folder of the run it belongs to; empty when the line names no existing file.
    QString fileAtLine(const QString& pane, int line) const;

signals:
    void batchAppended(int lines);
    // The user chose a pane in the selector.
    void paneSelected(const QString& pane);
    // A file name in a pane was clicked; the path is absolute and the file exists.
    void fileLinkActivated(const QString& path);
    // The user emptied the shown pane with Clear.
    void paneCleared(const QString& pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Chunk {
        enum Kind { Text, Activate, Clear } kind = Text;
        std::string pane;
        std::string text;
    };

    QPlainTextEdit* paneView(const QString& name);
    QPlainTextEdit* shownView() const;
    bool find(const QString& text, bool backward);
    void updateFollowButton();
    // Follow on: the view goes to its end and stays there as it grows. Off: it stays put.
    void setFollowing(QPlainTextEdit& view, bool follow);
    // The file the line at a point of a pane's viewport names, as fileAtLine does.
    QString fileAt(QPlainTextEdit& view, const QPoint& viewportPos) const;
    // Takes at most maxBytes of text (ending at a line end when one is near) from the front.
    bool takeSlice(Chunk& slice, std::size_t maxBytes);
    int apply(const Chunk& slice);

    QComboBox* selector_;
    QToolButton* followButton_;
    QLineEdit* findBox_;
    QStackedWidget* stack_;
    QHash<QString, QPlainTextEdit*> panes_;
    QTimer timer_;
    bool scrolling_ = false; // the window itself is moving a view to its end

    mutable std::mutex mutex_;
    std::deque<Chunk> pending_;
    std::unordered_map<std::string, LongLineCutter> cutters_; // by pane, in queue order
    std::size_t frontOffset_ = 0; // bytes of pending_.front().text already shown
};

} // namespace orvix::ide
