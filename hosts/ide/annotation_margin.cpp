/*
 * Draws a revision, author and date beside the editor's lines, and marks those that no longer
 * match the annotated text. The constructor keeps the annotation unchanged from then on, and remap
 * rebuilds lines_, the link from editor lines to it, after each edit. Painting, row text and width
 * all go through that link, so it must be current before they are used.
 */
#include "annotation_margin.h"

#include "code_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

namespace orvix::ide {

namespace {
// The author column holds what cvs shows: at most 8 characters.
constexpr int kAuthorWidth = 8;

// The text "a" with a final line feed has two blocks but gives one line; an empty document has a
// single block and gives one empty line.
std::vector<std::string> EditorLines(const CodeEditor& editor) {
    std::vector<std::string> lines;
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    // An empty last block after the final line end is no line of the file.
    if (!lines.empty() && lines.back().empty() && editor.document()->blockCount() > 1 &&
        editor.toPlainText().endsWith(QLatin1Char('\n')))
        lines.pop_back();
    return lines;
}
} // namespace

AnnotationMargin::AnnotationMargin(CodeEditor& editor, QString revision,
                                   std::vector<workingcopy::AnnotatedLine> annotated,
                                   std::map<std::string, std::string> messages)
    : QWidget(&editor), editor_(editor), revision_(std::move(revision)),
      annotated_(std::move(annotated)), messages_(std::move(messages)) {
    setObjectName("annotation");
    setFont(editor.font());
    setCursor(Qt::PointingHandCursor);
    // The editor shows a CR LF file with LF line ends.
    for (workingcopy::AnnotatedLine& line : annotated_)
        if (!line.text.empty() && line.text.back() == '\r')
            line.text.pop_back();
    // The first mapping must follow the removal of the carriage returns, or lines of a CR LF file
    // would not match the editor's text.
    remap();
    connect(editor.document(), &QTextDocument::contentsChanged, this, [this] {
        remap();
        update();
    });
}

// Replaces the whole mapping; its indexes stay valid because annotated_ is not altered after
// construction.
void AnnotationMargin::remap() {
    lines_ = workingcopy::MapLocalChanges(annotated_, EditorLines(editor_));
}

// The range is tested before lines_ is read. The pointer leads into annotated_, so it lives as
// long as the margin.
const workingcopy::AnnotatedLine* AnnotationMargin::annotationOf(int line) const {
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size() ||
        lines_[static_cast<std::size_t>(line)].ChangedLocally())
        return nullptr;
    return &annotated_[lines_[static_cast<std::size_t>(line)].annotated];
}

QString AnnotationMargin::rowText(int line) const {
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size())
        return {};
    const workingcopy::AnnotatedLine* a = annotationOf(line);
    if (!a)
        return QStringLiteral("changed");
    // Negative widths pad on the right: "1.2" gets five spaces and "anna" four. Longer text is not
    // cut.
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdString(a->revision), -8)
        .arg(QString::fromStdString(a->author), -kAuthorWidth)
        .arg(QString::fromStdString(a->date));
}

std::string AnnotationMargin::messageOf(const std::string& revision) const {
    auto it = messages_.find(revision);
    return it == messages_.end() ? std::string() : it->second;
}

// Starting from "changed" gives room for that word before any line has changed. The extra 12
// pixels cover the 4 on either side left by paintEvent, with 4 to spare for the edge line.
int AnnotationMargin::preferredWidth() const {
    int widest = fontMetrics().horizontalAdvance(QStringLiteral("changed"));
    for (std::size_t i = 0; i < lines_.size(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(rowText(static_cast<int>(i))));
    return widest + 12;
}

void AnnotationMargin::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette& p = editor_.palette();
    painter.fillRect(event->rect(), p.color(QPalette::AlternateBase));
    // A line changed since stands out in the colour of a selection, softened.
    QColor changed = p.color(QPalette::Highlight);
    changed.setAlpha(60);
    editor_.forEachVisibleLine(
        event->rect().top(), event->rect().bottom(), [&](int line, int top, int height) {
            const workingcopy::AnnotatedLine* a = annotationOf(line);
            // annotationOf returns null for a line past the mapping as well as for a changed one;
            // this test keeps the former from being painted as changed.
            if (static_cast<std::size_t>(line) >= lines_.size())
                return;
            if (!a)
                painter.fillRect(0, top, width(), height, changed);
            painter.setPen(a ? p.color(QPalette::Text) : p.color(QPalette::Highlight));
            painter.drawText(4, top, width() - 8, height, Qt::AlignLeft | Qt::AlignVCenter,
                             rowText(line));
        });
    // Drawn last, so that the row backgrounds do not cover the edge.
    painter.setPen(p.color(QPalette::Mid));
    painter.drawLine(width() - 1, event->rect().top(), width() - 1, event->rect().bottom());
}

// Changed lines are reported too, so a receiver must expect annotationOf to return null.
void AnnotationMargin::mousePressEvent(QMouseEvent* event) {
    const int line = editor_.lineAt(event->position().toPoint().y());
    if (line >= 0)
        emit lineClicked(line);
}

} // namespace orvix::ide
