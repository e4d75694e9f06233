// Annotate: "cvs annotate" of the current file at the revision it was made from, into the
// pane; for a host that shows annotations beside the text, the annotation and the file's
// log into files of their own, handed to the host once the runs have ended; and the diff
// of a revision against its predecessor. UI thread.
#pragma once

#include "commands/cmd_exec.h"

#include <optional>
#include <string>

namespace orvix {

// The revision of the file's CVS/Entries line when it names one (not an added file's "0"
// or a removed one's "-1.2"); empty otherwise.
std::string AnnotatedRevision(const std::string& file);

// The runs for an annotation view: the files they write. The files exist from the moment
// this returns; whoever holds the value removes them (RemoveAnnotateFiles).
struct AnnotateViewRun {
    std::string file;       // the annotated file
    std::string revision;   // empty: the head of its branch
    std::string annotation; // "cvs annotate" output
    std::string log;        // "cvs log" output
};
std::optional<AnnotateViewRun> RunAnnotateForView(CCmdExec& exec, const std::string& file, int tty);
void RemoveAnnotateFiles(const AnnotateViewRun& run);

// The differences between two revisions of the file, the way the Diff dialog's type says
// (CVSExternalDiff): the external program on copies of both, else "cvs diff" in the pane.
bool RunRevisionDiff(CCmdExec& exec, const std::string& file, const std::string& older,
                     const std::string& newer, int tty);

} // namespace orvix
