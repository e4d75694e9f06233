// What a line of CVS output is, for the output pane's colours and file links: the classes
// of `cvs update` lines by their status letter, the parts of a `cvs diff`, and the run
// headers the add-in writes. Pure functions of the line's text; any thread.
#pragma once

#include <QString>
#include <QStringView>

namespace orvix::ide {

enum class OutputLineKind {
    Plain,
    Updated,     // U, P: the file was brought up to date
    Modified,    // M: locally modified
    Conflict,    // C: a merge left conflicts
    Added,       // A
    Removed,     // R
    Unknown,     // ?: not under CVS
    DiffHeader,  // Index:, diff, ====, RCS file, retrieving revision
    DiffOldFile, // --- name
    DiffNewFile, // +++ name
    DiffHunk,    // @@ ... @@, or a context diff's *** / --- ranges
    DiffAdded,   // + text, > text
    DiffRemoved, // - text, < text
    RunHeader,   // the add-in's own lines ("Orvix: ...", "***** CVS exited ...")
};

[[nodiscard]] OutputLineKind ClassifyOutputLine(QStringView line);

// Where a file name stands in the line ("U src/main.c", "Index: main.c", "+++ main.c\t..."):
// its start and length, or length 0 when the line names no file.
struct FileNameSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
[[nodiscard]] FileNameSpan FindFileName(QStringView line);

// The folder a run header names ("... (in directory "/src/app") [...]"), or empty.
[[nodiscard]] QString RunDirectory(QStringView line);

} // namespace orvix::ide
