// What "cvs annotate" says of a file, line by line, set against the file as it is now: each
// line of the working file gets the revision, author and date of the annotated line it
// still is, or is marked as changed by the user since that revision. Also the log
// messages of "cvs log", by revision, and a revision's predecessor. Plain data and
// functions, no Qt; any thread.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::workingcopy {

// One line of "cvs annotate" output: "1.2          (anna     03-Jan-27): text".
struct AnnotatedLine {
    std::string revision;
    std::string author; // as cvs shows it: at most 8 characters
    std::string date;   // as cvs shows it: "03-Jan-27"
    std::string text;   // the line itself, without its line end
};

// The annotated lines of the client's standard output, in order. Lines that are not
// annotations (cvs's "Annotations for" banner, a warning) are left out; a CR before the
// line end stays part of the text, as it is part of the file's line.
std::vector<AnnotatedLine> ParseAnnotate(std::string_view output);

// The lines of a file's text without their line ends (LF; a final line without one
// counts, an empty text has none).
std::vector<std::string> SplitLines(std::string_view text);

// The working file's lines beside the annotation of the revision they were changed from.
struct WorkingLine {
    std::string text;
    // Index into the annotated lines when this line is one of them unchanged; npos when the
    // user added or changed it since.
    std::size_t annotated = npos;
    [[nodiscard]] bool ChangedLocally() const { return annotated == npos; }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

// Sets the working text against the annotated text with a shortest edit script, so that
// every line the user did not touch keeps its annotation and only added or changed lines
// are marked.
std::vector<WorkingLine> MapLocalChanges(const std::vector<AnnotatedLine>& annotated,
                                         const std::vector<std::string>& working);

// The log message of each revision in "cvs log" output, by revision number, its lines
// joined with LF.
std::map<std::string, std::string> ParseLogMessages(std::string_view output);

// The revision a revision was made from: 1.3 -> 1.2, 1.2.2.1 -> 1.2 (the branch point),
// 1.2.2.4 -> 1.2.2.3; empty for a first revision (1.1) or a text that is no revision.
std::string PredecessorRevision(std::string_view revision);

} // namespace orvix::workingcopy
