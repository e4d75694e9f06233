// Colours for an output pane: the update letters (a conflict in red and bold), the parts of a
// diff, the add-in's own lines, and an underline under the file names that can be opened.
// The text itself is never changed. Colours are picked for the palette's base colour, so
// they keep their contrast on a dark theme. UI thread only, like the document it colours.
#pragma once

#include "output_lines.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace orvix::ide {

class OutputHighlighter : public QSyntaxHighlighter {
public:
    explicit OutputHighlighter(QTextDocument* document);

    // The format lines of a kind get ("" format for plain text).
    [[nodiscard]] QTextCharFormat formatFor(OutputLineKind kind) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    bool dark_;
};

} // namespace orvix::ide
