// CCmdBatch collects the CVS invocations that one command composes, each a CCmdArgs, and
// holds the builders that decide each command's subcommand and options. A builder never
// runs anything; the executor queues the invocations folder by folder.
#pragma once

#include "base/command_kind.h"
#include "dialogs/models/diff_model.h"
#include "engine/cmd_args.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

class CCmdBatch {
public:
    enum class EditType { Plain, Reserved, Forced };

    // Appends one invocation; returns its index. The targets text quotes every path so
    // that it reads back unchanged (see cmd_targets.h).
    int Append(const std::vector<std::string>& files, int isCvs, std::string_view command,
               std::string_view options = {}, std::string_view preOptions = {});

    std::size_t GetCount() const { return invocations_.size(); }
    const CCmdArgs& GetAt(std::size_t index) const { return invocations_.at(index); }

    // The builders: non-zero when an invocation was appended, 0 when the user cancelled.
    int Update(const std::vector<std::string>& files);
    int QueryUpdate(const std::vector<std::string>& files);
    int Log(const std::vector<std::string>& files);
    int Status(const std::vector<std::string>& files);
    int Edit(const std::vector<std::string>& files, EditType type = EditType::Plain);
    int Unedit(const std::vector<std::string>& files);
    int Watch(const std::vector<std::string>& files);
    int ReleaseWatch(const std::vector<std::string>& files);
    int Editors(const std::vector<std::string>& files);
    int Watchers(const std::vector<std::string>& files);
    int Unlock(const std::vector<std::string>& files);
    // Asks "Are you sure you want to (cvs)remove the selection?" first; only Yes goes on.
    int RemoveFiles(const std::vector<std::string>& files);

    // "cvs login" and "cvs logout" on the CVSROOT of the first file's folder (its
    // CVS/Root), run in that folder. A root that is not a pserver root needs neither:
    // that is said in the pane and nothing is appended (0), as for a folder without
    // CVS/Root.
    int Login(const std::vector<std::string>& files);
    int Logout(const std::vector<std::string>& files);

    // "cvs annotate" of each file at the revision its CVS/Entries line names (the one the
    // working file was made from), so that local edits show against it; the head of its
    // branch when the entry names none.
    int Annotate(const std::vector<std::string>& files);

    // The diffs of the files (see diff_command.h). mode is a dialogs::DiffMode value, or
    // kAskDiffMode: the Diff dialog chooses, unless it is set to confirm itself while Shift
    // is not held. 0 when the dialog was cancelled, else 1. The Diff command asks; Offline
    // Diff passes DiffMode::Offline; the Wizard calls it with the selected files.
    static constexpr int kAskDiffMode = -1;
    int Diff(const std::vector<std::string>& files, int mode = kAskDiffMode);

    enum class DiffStep { CommandLine, External, Offline };
    // One step of a diff: a "cvs diff" over all files, or per file an external comparison
    // of fetched revisions or an offline one against the CVS/Base copy.
    int RunDiffStep(DiffStep step, dialogs::CompareType compareType,
                    const std::vector<std::string>& files, const std::string& revisionOption1,
                    const std::string& revisionOption2, const std::string& diffOptions);
    // A new temporary copy for the file at the revision (an option text such as "-r 1.4 ",
    // empty for the head) and the "update -p" command that fills it. False, reported,
    // when no copy could be made.
    bool MakeTempUpdate(const std::string& file, const std::string& revisionOption,
                        std::string& command, std::string& tempPath);
    // A failed diff step: the margin flashes red, the message (with "File: [path]" when a
    // path is given) goes to the pane and the status bar.
    static void ReportError(const std::string& message, const std::string& path);

    // The builders that show a dialog first (platform::ShowDialog); anything but OK
    // appends nothing and returns 0.
    // The Commit dialog, offering the last commit's message; OK keeps the message typed
    // for the next commit.
    int Commit(const std::vector<std::string>& files);
    // The Update settings sheet.
    int UpdateWithSettings(const std::vector<std::string>& files);
    // The Tag dialog: create a tag, delete a tag, create a branch.
    int Tag(const std::vector<std::string>& files);
    int Untag(const std::vector<std::string>& files);
    int Fork(const std::vector<std::string>& files);
    // The add-warnings dialog, shown only when a file looks wrong for the kind of add.
    int AddFiles(const std::vector<std::string>& files);
    int AddBinaryFiles(const std::vector<std::string>& files);

    // What the Commit dialog's "Offline &Diff..." runs for a file; the executor sets its
    // own offline diff before it builds.
    void SetOfflineDiff(std::function<void(const std::string& file)> offlineDiff) {
        offlineDiff_ = std::move(offlineDiff);
    }

private:
    std::vector<CCmdArgs> invocations_;
    std::function<void(const std::string&)> offlineDiff_;
};

// The message the next Commit dialog offers: the one of the last confirmed commit, as it
// was typed (LF line ends), or "no message" before the first. Lives as long as the module;
// never stored. UI thread only.
std::string& LastCommitMessage();

// Whether a kind has a builder here: Stop and Graph have none.
bool HasBuilder(CommandKind kind);

// Calls the builder of the kind; 0 when the kind has none or the user cancelled.
int BuildCommand(CCmdBatch& batch, CommandKind kind, const std::vector<std::string>& files);

} // namespace orvix
