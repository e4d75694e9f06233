/*
 * Adds to a plain-text editor a margin for line numbers and an optional panel, and checks keys
 * before they change the text. Both strips are children of the editor laid over its left viewport
 * margin; a change of line count, size or panel ends in the same layout method, while scrolling
 * and repaints reach them through updateRequest. Keys pass from keyPressEvent through the gate to
 * the base class, and a held one waits in heldKey_ until releaseHeldKey.
 */
#include "code_editor.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace orvix::ide {

namespace {
// Hands painting to the editor, because the block geometry functions it needs are protected in
// QPlainTextEdit.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->lineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintLineNumbers(event); }

private:
    CodeEditor* editor_;
};
} // namespace

CodeEditor::CodeEditor(QWidget* parent)
    : QPlainTextEdit(parent), lineNumberArea_(new LineNumberArea(this)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this](int) { updateLineNumberAreaWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateLineNumberArea);
    updateLineNumberAreaWidth();
}

int CodeEditor::lineNumberAreaWidth() const {
    int digits = 1;
    // 1234 lines divide down through 123 and 12 to 1, giving 4 digits. Below 1000 lines the
    // minimum of 3 applies, so the text does not shift as a short file grows.
    for (int max = qMax(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void CodeEditor::updateLineNumberAreaWidth() {
    setViewportMargins(leftPanelWidth_ + lineNumberAreaWidth(), 0, 0, 0);
    const QRect r = contentsRect();
    if (leftPanel_)
        leftPanel_->setGeometry(QRect(r.left(), r.top(), leftPanelWidth_, r.height()));
    lineNumberArea_->setGeometry(
        QRect(r.left() + leftPanelWidth_, r.top(), lineNumberAreaWidth(), r.height()));
}

void CodeEditor::setLeftPanel(QWidget* panel, int width) {
    if (leftPanel_ && leftPanel_ != panel)
        leftPanel_->hide();
    leftPanel_ = panel;
    leftPanelWidth_ = panel ? width : 0;
    if (panel) {
        // setParent hides a widget, even one that was visible, so show must follow it.
        panel->setParent(this);
        panel->show();
    }
    updateLineNumberAreaWidth();
}

std::vector<CodeEditor::VisibleLine> CodeEditor::visibleLines(int top, int bottom) const {
    std::vector<VisibleLine> lines;
    QTextBlock block = firstVisibleBlock();
    int y = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && y <= bottom) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && y + height >= top)
            lines.push_back({block.blockNumber(), y, height});
        y += height;
        block = block.next();
    }
    return lines;
}

int CodeEditor::lineAt(int y) const {
    for (const VisibleLine& line : visibleLines(y, y))
        if (y >= line.top && y < line.top + line.height)
            return line.number;
    return -1;
}

void CodeEditor::updateLineNumberArea(const QRect& rect, int dy) {
    if (dy) {
        lineNumberArea_->scroll(0, dy);
        if (leftPanel_)
            leftPanel_->scroll(0, dy);
    } else {
        lineNumberArea_->update(0, rect.y(), lineNumberArea_->width(), rect.height());
        if (leftPanel_)
            leftPanel_->update(0, rect.y(), leftPanel_->width(), rect.height());
    }
    // A full repaint may follow a change that blockCountChanged does not report, such as another
    // font.
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth();
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateLineNumberAreaWidth();
}

bool CodeEditor::ChangesText(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
        event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
        event.matches(QKeySequence::DeleteEndOfWord) ||
        event.matches(QKeySequence::DeleteStartOfWord))
        return true;
    // Arrow keys carry no text, and Ctrl combinations are excluded here, which is why the editing
    // shortcuts are matched above.
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    if (gate_ && !isReadOnly() && !heldKey_ && ChangesText(*event)) {
        switch (gate_()) {
        case Gate::Allow:
            break;
        case Gate::Hold:
            // Qt's event does not outlive its delivery, so a copy is kept. It is stored after the
            // gate returns: releaseHeldKey called from inside the gate would find no key.
            heldKey_ = std::make_unique<QKeyEvent>(event->type(), event->key(), event->modifiers(),
                                                   event->text(), event->isAutoRepeat(),
                                                   ushort(event->count()));
            // Later keys now skip the gate and cannot edit, so a hold keeps just this one.
            setReadOnly(true);
            event->accept();
            return;
        case Gate::Refuse:
            setReadOnly(true);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::releaseHeldKey(bool apply) {
    std::unique_ptr<QKeyEvent> key = std::move(heldKey_);
    if (!apply)
        return;
    setReadOnly(false);
    // Goes straight to the base class, so the gate is not asked twice for one key. Read-only must
    // be off by now, or the key would be lost.
    if (key)
        QPlainTextEdit::keyPressEvent(key.get());
}

void CodeEditor::paintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumberArea_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // Keeps 4 of the 8 spare pixels free between digits and text.
    const int width = lineNumberArea_->width() - 4;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight,
                             QString::number(number + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

} // namespace orvix::ide
