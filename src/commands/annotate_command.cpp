/*
 * Builds and starts the cvs runs behind annotations and revision comparisons. AnnotatedRevision
 * supplies the working revision both to the batch that prints into the pane and to
 * RunAnnotateForView, which sends the output of two runs to temporary files and passes their names
 * to the caller. RevisionOption turns revisions into command text throughout.
 */
#include "commands/annotate_command.h"

#include "commands/cmd_batch.h"
#include "dialogs/models/diff_model.h"
#include "platform/command_line.h"
#include "settings/settings.h"
#include "workingcopy/file_info.h"
#include "workingcopy/files_tool.h"

#include <unistd.h>

namespace orvix {

namespace {
bool IsRevisionNumber(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.' || text == "0")
        return false;
    for (char c : text)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    return text.find('.') != std::string::npos;
}

// The trailing blank lets the caller append further text directly; an empty revision adds no
// option.
std::string RevisionOption(const std::string& revision) {
    return revision.empty() ? std::string() : "-r " + platform::QuoteArgument(revision) + " ";
}
} // namespace

std::string AnnotatedRevision(const std::string& file) {
    std::string revision = CvsFileInfo().GetFileRevision(file);
    return IsRevisionNumber(revision) ? revision : std::string();
}

// One entry per file, since each has its own revision. The result says whether anything was
// queued, not how many files.
int CCmdBatch::Annotate(const std::vector<std::string>& files) {
    for (const std::string& file : files)
        Append({file}, 1, "annotate ", RevisionOption(AnnotatedRevision(file)));
    return files.empty() ? 0 : 1;
}

std::optional<AnnotateViewRun> RunAnnotateForView(CCmdExec& exec, const std::string& file,
                                                  int tty) {
    // Checked before the temporary files are made, so a refused run leaves none behind.
    if (exec.CheckBusy(false))
        return std::nullopt;
    AnnotateViewRun run{file, AnnotatedRevision(file), CFilesTool::MakeTempFileName(),
                        CFilesTool::MakeTempFileName()};
    // One name may have been created and the other not; the removal skips the empty one.
    if (run.annotation.empty() || run.log.empty()) {
        RemoveAnnotateFiles(run);
        CCmdBatch::ReportError("Can't create temp file: ", "");
        return std::nullopt;
    }
    CCmdBatch batch;
    // Standard output goes to the files; cvs's own notes stay in the pane.
    batch.Append({file}, 1, "annotate ",
                 RevisionOption(run.revision) + "> " + platform::QuoteArgument(run.annotation) +
                     " ");
    // No revision is passed here, so the log is not narrowed to the annotated one.
    batch.Append({file}, 1, "log ", "> " + platform::QuoteArgument(run.log) + " ");
    // When the batch does not start, no caller learns the file names, so they are removed here.
    if (!exec.RunBatch(batch, tty)) {
        RemoveAnnotateFiles(run);
        return std::nullopt;
    }
    return run;
}

void RemoveAnnotateFiles(const AnnotateViewRun& run) {
    for (const std::string* path : {&run.annotation, &run.log})
        if (!path->empty())
            ::unlink(path->c_str());
}

bool RunRevisionDiff(CCmdExec& exec, const std::string& file, const std::string& older,
                     const std::string& newer, int tty) {
    CCmdBatch batch;
    const bool external =
        settings::CVSExternalDiff == static_cast<int>(dialogs::DiffMode::External);
    batch.RunDiffStep(external ? CCmdBatch::DiffStep::External : CCmdBatch::DiffStep::CommandLine,
                      dialogs::CompareType::TwoRevisions, {file}, RevisionOption(older),
                      RevisionOption(newer), {});
    // An empty count means that no diff step was queued; the batch is then not run and the result
    // is false.
    return batch.GetCount() > 0 && exec.RunBatch(batch, tty);
}

} // namespace orvix
