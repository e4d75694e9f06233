// CodeEditor is the plain-text editor of a document tab: line numbers in a margin beside
// the text, nothing more.
#pragma once

#include <QPlainTextEdit>

namespace orvix::ide {

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    int lineNumberAreaWidth() const;
    void paintLineNumbers(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateLineNumberAreaWidth();
    void updateLineNumberArea(const QRect& rect, int dy);

    QWidget* lineNumberArea_;
};

} // namespace orvix::ide
