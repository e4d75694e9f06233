// CodeEditor is the plain-text editor of a document tab: line numbers in a margin beside
// the text, room on their left for a panel that goes with the lines (an annotation),
// and a gate asked before a key changes the text, through which a read-only file
// can be made writable first (cvs edit) without losing the key.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <vector>

namespace orvix::ide {

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    int lineNumberAreaWidth() const;
    void paintLineNumbers(QPaintEvent* event);

    // What the gate says about a key that would change the text: let it through, hold it
    // (the editor turns read-only until releaseHeldKey) or drop it (the editor turns
    // read-only).
    enum class Gate { Allow, Hold, Refuse };
    // Asked before each key that would change the text while the editor is editable; none
    // by default.
    void setTypingGate(std::function<Gate()> gate) { gate_ = std::move(gate); }
    // Ends a hold: with apply, the editor becomes editable and the held key is typed; else
    // the key is dropped and the editor stays read-only.
    void releaseHeldKey(bool apply);
    bool holdsKey() const { return bool(heldKey_); }

    // Whether the key would change the text of an editable editor.
    static bool ChangesText(const QKeyEvent& event);

    // A panel of the given width left of the line numbers, kept beside the text: it is
    // updated and scrolled with it. Null removes it (the editor does not own it).
    void setLeftPanel(QWidget* panel, int width);
    QWidget* leftPanel() const { return leftPanel_; }
    // Each line visible in the viewport's band top..bottom (viewport coordinates): its
    // number from 0, top and height.
    template <class F> void forEachVisibleLine(int top, int bottom, F&& f) const {
        for (const auto& line : visibleLines(top, bottom))
            f(line.number, line.top, line.height);
    }
    // The line at a height of the viewport, or -1.
    int lineAt(int y) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct VisibleLine {
        int number;
        int top;
        int height;
    };
    std::vector<VisibleLine> visibleLines(int top, int bottom) const;
    void updateLineNumberAreaWidth();
    void updateLineNumberArea(const QRect& rect, int dy);

    QWidget* lineNumberArea_;
    std::function<Gate()> gate_;
    std::unique_ptr<QKeyEvent> heldKey_;
    QWidget* leftPanel_ = nullptr;
    int leftPanelWidth_ = 0;
};

} // namespace orvix::ide
