/*
 * Turns each line of an output document into character formats. Qt calls highlightBlock for a line
 * that was added or changed; the line is classified, formatFor supplies the format of its kind,
 * and a file name found in it is underlined on top. No state passes from one line to the next, so
 * a line's look depends on its own text and on dark_.
 */
#include "output_highlighter.h"

#include <QGuiApplication>
#include <QPalette>

namespace orvix::ide {

namespace {

QColor Pick(bool dark, QColor onLight, QColor onDark) {
    return dark ? onDark : onLight;
}

} // namespace

// Lightness runs from 0 to 255, so a text background below 128 counts as dark. The palette is read
// once, here, and formatFor relies on that answer from then on.
OutputHighlighter::OutputHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      dark_(QGuiApplication::palette().color(QPalette::Base).lightness() < 128) {}

QTextCharFormat OutputHighlighter::formatFor(OutputLineKind kind) const {
    QTextCharFormat format;
    switch (kind) {
    case OutputLineKind::Plain:
        break;
    case OutputLineKind::Updated:
        format.setForeground(Pick(dark_, QColor(0x1a, 0x5f, 0xb4), QColor(0x8c, 0xc4, 0xff)));
        break;
    case OutputLineKind::Modified:
        format.setForeground(Pick(dark_, QColor(0x9a, 0x5b, 0x00), QColor(0xff, 0xc6, 0x6d)));
        break;
    case OutputLineKind::Conflict:
        format.setForeground(Pick(dark_, QColor(0xc0, 0x1c, 0x28), QColor(0xff, 0x7b, 0x7b)));
        format.setFontWeight(QFont::Bold);
        break;
    case OutputLineKind::Added:
    case OutputLineKind::DiffAdded:
        format.setForeground(Pick(dark_, QColor(0x26, 0x7d, 0x2e), QColor(0x8f, 0xe3, 0x88)));
        break;
    case OutputLineKind::Removed:
    case OutputLineKind::DiffRemoved:
        format.setForeground(Pick(dark_, QColor(0xa5, 0x1d, 0x2d), QColor(0xff, 0x9a, 0x9a)));
        break;
    case OutputLineKind::Unknown:
        format.setForeground(Pick(dark_, QColor(0x5e, 0x5c, 0x64), QColor(0xb0, 0xb0, 0xb8)));
        break;
    case OutputLineKind::DiffHeader:
    case OutputLineKind::DiffOldFile:
    case OutputLineKind::DiffNewFile:
        format.setFontWeight(QFont::Bold);
        break;
    case OutputLineKind::DiffHunk:
        format.setForeground(Pick(dark_, QColor(0x61, 0x35, 0x83), QColor(0xd0, 0xa8, 0xff)));
        break;
    case OutputLineKind::RunHeader:
        format.setForeground(Pick(dark_, QColor(0x3d, 0x55, 0x6e), QColor(0x9f, 0xb8, 0xd0)));
        format.setFontItalic(true);
        break;
    }
    return format;
}

void OutputHighlighter::highlightBlock(const QString& text) {
    const OutputLineKind kind = ClassifyOutputLine(text);
    if (kind != OutputLineKind::Plain)
        setFormat(0, int(text.size()), formatFor(kind));
    const FileNameSpan name = FindFileName(text);
    if (name.length > 0) {
        // Starts from the format set just above, because setFormat replaces a range's format
        // instead of merging into it. For "C src/a.c" all 9 characters turn bold red first, then
        // the 7 from column 2 get that format plus the underline.
        QTextCharFormat link = format(int(name.start));
        link.setFontUnderline(true);
        setFormat(int(name.start), int(name.length), link);
    }
}

} // namespace orvix::ide
