// AnnotationMargin: "cvs annotate" beside a document's text, in a panel of its editor left
// of the line numbers: each line's revision, author and date, and "changed" for a line
// the user changed since the annotated revision (set against the editor's text as it is,
// again after every change). A click on a line asks for its revision. Owned by its editor;
// UI thread.
#pragma once

#include "workingcopy/annotate.h"

#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace orvix::ide {

class CodeEditor;

class AnnotationMargin : public QWidget {
    Q_OBJECT
public:
    // revision: the annotated one (empty: the head of the file's branch); messages: the log
    // message of each revision.
    AnnotationMargin(CodeEditor& editor, QString revision,
                     std::vector<workingcopy::AnnotatedLine> annotated,
                     std::map<std::string, std::string> messages);

    const QString& revision() const { return revision_; }
    // The annotation of the editor's line (from 0); null for a line changed since, or past
    // the end.
    const workingcopy::AnnotatedLine* annotationOf(int line) const;
    // What the margin shows for the line: "1.2 anna 03-Jan-27", or "changed".
    QString rowText(int line) const;
    // The log message of a revision; empty when the log did not name it.
    std::string messageOf(const std::string& revision) const;
    // The width the editor gives the panel.
    int preferredWidth() const;

signals:
    void lineClicked(int line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void remap();

    CodeEditor& editor_;
    QString revision_;
    std::vector<workingcopy::AnnotatedLine> annotated_;
    std::map<std::string, std::string> messages_;
    std::vector<workingcopy::WorkingLine> lines_;
};

} // namespace orvix::ide
