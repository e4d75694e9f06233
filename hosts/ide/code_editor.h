// CodeEditor is the plain-text editor of a document tab: line numbers in a margin beside
// the text, and a gate asked before a key changes the text, through which a read-only file
// can be made writable first (cvs edit) without losing the key.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <memory>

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateLineNumberAreaWidth();
    void updateLineNumberArea(const QRect& rect, int dy);

    QWidget* lineNumberArea_;
    std::function<Gate()> gate_;
    std::unique_ptr<QKeyEvent> heldKey_;
};

} // namespace orvix::ide
