/*
 * Turns the choices of the Diff dialog into entries appended to the command batch. Diff settles
 * mode, compare type and revisions, then hands the whole list or one file at a time to
 * RunDiffStep. That appends a "cvs diff", or a call of the external program on a base copy or on
 * temporary copies. A copy's fetch is appended before the program that reads it. The remembered
 * choices and the replaceable UI are function-local statics shared by all calls.
 */
#include "commands/diff_command.h"

#include "commands/cmd_batch.h"
#include "commands/cmd_targets.h"
#include "commands/diff_copies.h"
#include "engine/text_utils.h"
#include "host/services/output_services.h"
#include "integration/integration_manager.h"
#include "platform/command_line.h"
#include "platform/dialog_host.h"
#include "platform/key_modifiers.h"
#include "settings/settings.h"
#include "workingcopy/file_info.h"
#include "workingcopy/files_tool.h"
#include "workingcopy/folder_files.h"

#include <utility>

namespace orvix {

using dialogs::CompareType;
using dialogs::DiffMode;

namespace {
constexpr unsigned kErrorFlashColour = 255;
constexpr int kErrorFlashMs = 3000;
constexpr const char* kNoBaseCopy = "Can't find the file to diff against.\nYou have to use "
                                    "another diff type or \"Edit\" (cvs edit) file first!";
constexpr const char* kNoTempFile = "Can't create temp file: ";

DiffUi& TestUi() {
    static DiffUi ui;
    return ui;
}

// The external program's part of a command line, with the detach mark in front.
std::string ProgramText() {
    // Callers put a file argument directly behind this text, so the separating blank has to be
    // part of it already.
    std::string program = settings::CVSExternalDiffPath;
    TrimAndSpace(program);
    return "*" + program;
}

// What a revision option fetches, for the copy's name: "1.4" for "-r 1.4 ".
std::string RevisionLabel(const std::string& revisionOption) {
    // Word 0 is the switch itself and is skipped. An empty option has no words at all and so ends
    // up as "HEAD".
    const std::vector<std::string> words = platform::SplitCommandLine(revisionOption);
    std::string label;
    for (std::size_t i = 1; i < words.size(); ++i)
        label += (label.empty() ? "" : " ") + words[i];
    return label.empty() ? "HEAD" : label;
}

// The files of the per-file diffs: a folder stands for its changed files below it, since
// only "cvs diff" itself works on a whole folder.
std::vector<std::string> PerFileTargets(const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const std::string& file : files) {
        if (!IsFolderPath(file)) {
            out.push_back(file);
            continue;
        }
        // Files flagged added, removed or unknown drop out even when they are also flagged
        // modified: they offer no pair of repository copy and working file to compare. Files named
        // directly in the selection skip this test.
        for (const FolderFile& below : WorkingCopyFiles(file))
            if ((below.status.flags & CVSFILE_MODIFIED) &&
                !(below.status.flags & (CVSFILE_ADDED | CVSFILE_REMOVED | CVSFILE_UNKNOWN)))
                out.push_back(below.path);
    }
    return out;
}

std::string FileName(const std::string& path) {
    std::string name;
    std::string folder;
    SplitPath(path, name, folder, false);
    return name;
}
} // namespace

dialogs::RememberedDiff& RememberedDiffState() {
    static dialogs::RememberedDiff remembered;
    return remembered;
}

void SetDiffUi(DiffUi ui) {
    TestUi() = std::move(ui);
}

bool ShowDiffDialog(dialogs::DiffModel& dialog) {
    if (TestUi().showDialog)
        return TestUi().showDialog(dialog);
    return platform::ShowDialog(dialog) == platform::DialogResult::Ok;
}

bool DiffShiftHeld() {
    if (TestUi().shiftHeld)
        return TestUi().shiftHeld();
    return platform::GetKeyModifiers().shift;
}

// Returns 0 only when the dialog was shown and not confirmed. The results of the single steps are
// not looked at, so a file that fails does not keep the remaining ones from being handled.
int CCmdBatch::Diff(const std::vector<std::string>& files, int mode) {
    dialogs::DiffModel dialog(files);
    // Needed even when the caller gives the mode: the dialog is then never opened, but the compare
    // type, revisions and diff options below are still read from it.
    dialog.Preset(RememberedDiffState());
    if (mode == kAskDiffMode) {
        dialog.Open();
        // Without a view nobody else runs Ok, so it is called here; a dialog that was shown has
        // had it run by its view.
        if (dialog.ConfirmsWithoutShowing(DiffShiftHeld()))
            dialog.Ok();
        else if (!ShowDiffDialog(dialog))
            return 0;
        // Reached only after a confirmation, so a cancelled dialog leaves the earlier choices in
        // place.
        RememberedDiffState() = dialog.Remembered();
        mode = static_cast<int>(dialog.m_diffMode);
    }
    const CompareType compareType = dialog.m_compareType;

    std::string revision1;
    std::string revision2;
    // An offline diff works against the local base copy, so a revision has no meaning for it. In
    // the Both mode the options are still read, for the command-line half; the offline step
    // ignores them.
    if (mode != static_cast<int>(DiffMode::Offline)) {
        if (compareType == CompareType::OtherRevision) {
            revision1 = dialog.GetRevisionOption1();
        } else if (compareType == CompareType::TwoRevisions) {
            revision2 = dialog.GetRevisionOption2();
            revision1 = dialog.GetRevisionOption1();
        }
    }
    const std::string options = dialog.GetDiffOptions();

    // The command-line mode works on the original list, folders included, so no folder is searched
    // for changed files on its behalf.
    const std::vector<std::string> perFile =
        static_cast<DiffMode>(mode) == DiffMode::CommandLine ? files : PerFileTargets(files);
    switch (static_cast<DiffMode>(mode)) {
    case DiffMode::CommandLine:
        RunDiffStep(DiffStep::CommandLine, compareType, files, revision1, revision2, options);
        break;
    case DiffMode::Both:
        // One offline step for each file, then a single "cvs diff" for the whole selection.
        for (const auto& file : perFile)
            RunDiffStep(DiffStep::Offline, compareType, {file}, revision1, revision2, options);
        RunDiffStep(DiffStep::CommandLine, compareType, files, revision1, revision2, options);
        break;
    case DiffMode::External:
        for (const auto& file : perFile)
            RunDiffStep(DiffStep::External, compareType, {file}, revision1, revision2, options);
        break;
    case DiffMode::Offline:
        for (const auto& file : perFile)
            RunDiffStep(DiffStep::Offline, compareType, {file}, revision1, revision2, options);
        break;
    }
    return 1;
}

// Only the command-line step takes the whole list. The others look at the first file alone, which
// is why Diff passes them lists of one.
int CCmdBatch::RunDiffStep(DiffStep step, CompareType compareType,
                           const std::vector<std::string>& files,
                           const std::string& revisionOption1, const std::string& revisionOption2,
                           const std::string& diffOptions) {
    if (step == DiffStep::CommandLine) {
        // The parts are joined without separators, so each must end in its own blank: "-r 1.3 "
        // and "-r 1.4 " make "-r 1.3 -r 1.4 ".
        Append(files, 1, "diff ", revisionOption1 + revisionOption2 + diffOptions);
        return 1;
    }
    if (files.empty())
        return 0;
    const std::string& file = files.front();
    const std::string program = ProgramText();

    if (step == DiffStep::Offline) {
        std::string basePath;
        if (!CFilesTool::GetBasePath(file, basePath)) {
            ReportError(kNoBaseCopy, file);
            return 0;
        }
        Append({file}, 0, program + FileArgument(basePath));
        return 1;
    }

    std::string revision1 = revisionOption1;
    if (compareType == CompareType::SameRevision) {
        // Names the revision that the working file is based on. When none is found, the option
        // stays as passed, and Diff passes an empty one for this compare type, so the update runs
        // without a revision.
        const std::string revision = CvsFileInfo().GetFileRevision(file);
        if (!revision.empty())
            revision1 = dialogs::RevisionOption(revision, false);
    }
    std::string command;
    std::string copy1;
    // The empty copy is created now, while its content arrives only when the appended update runs.
    // On failure nothing has been appended for this file yet.
    if (!MakeTempUpdate(file, revision1, command, copy1))
        return 0;
    Append({file}, 1, command);

    // With "-r 1.3 " and "-r 1.4 ", 1.3 is fetched into copy1 and 1.4 into copy2, and the program
    // gets copy2, then copy1. If the second revision is empty, the first is compared with the
    // working file instead.
    if (compareType == CompareType::TwoRevisions && !revisionOption2.empty()) {
        std::string copy2;
        if (!MakeTempUpdate(file, revisionOption2, command, copy2))
            return 0;
        Append({file}, 1, command);
        // The second revision first, the first one second.
        Append({copy1}, 0, program + FileArgument(copy2));
    } else {
        // The repository's copy first, the working file second.
        Append({file}, 0, program + FileArgument(copy1));
    }
    return 1;
}

// Prepares one fetch: "-p" makes cvs write the revision to standard output, which the redirection
// sends into the copy, so the working file stays as it is. For "-r 1.4 " the command reads "update
// -r 1.4 -p > " and then the copy's path.
bool CCmdBatch::MakeTempUpdate(const std::string& file, const std::string& revisionOption,
                               std::string& command, std::string& tempPath) {
    std::string error;
    tempPath = SessionDiffCopies().Create(FileName(file), RevisionLabel(revisionOption), &error);
    if (tempPath.empty()) {
        ReportError(kNoTempFile + error, {});
        return false;
    }
    // The copy's path goes in quotes when it needs them; the runner takes them off again.
    command = "update " + revisionOption + "-p > " + FileArgument(tempPath);
    return true;
}

void CCmdBatch::ReportError(const std::string& message, const std::string& path) {
    // The flash is only an extra signal: its result is dropped, and the text goes to the output
    // and the status bar in either case.
    static_cast<void>(IntegrationManager().FlashMargin(kErrorFlashColour, kErrorFlashMs));
    std::string text = message;
    if (!path.empty())
        text += " File: [" + path + "]";
    OutputServices::OutputLine(text, true);
    OutputServices::SetStatusText(text);
}

} // namespace orvix
