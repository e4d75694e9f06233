/*
 * Turns a command kind and a list of files into CVS invocations. BuildCommand picks the builder; a
 * builder that needs the user's consent or choices gets them first, and then Append stores
 * subcommand, options and paths in the batch. Nothing is run here: CCmdExec reads the batch
 * afterwards and queues it. The builders share one result rule, non-zero for go on and 0 for stop,
 * and the caller drops the whole command on 0. The commit message is the one piece of state that
 * outlives a batch.
 */
#include "commands/cmd_batch.h"

#include "commands/cmd_targets.h"
#include "commands/dialog_args.h"
#include "dialogs/models/commit_checks_model.h"
#include "dialogs/models/files_warning_model.h"
#include "engine/text_utils.h"
#include "host/services/output_services.h"
#include "platform/dialog_host.h"
#include "platform/prompts/prompts.h"
#include "settings/settings.h"

namespace orvix {

namespace {
bool Confirmed(platform::DialogModel& model) {
    return platform::ShowDialog(model) == platform::DialogResult::Ok;
}

// Shared by Tag, Untag and Fork, which differ only in the mode. The options are read from the
// model after OK, since the dialog is what fills them in.
int TagWithDialog(CCmdBatch& batch, dialogs::TagMode mode, const std::vector<std::string>& files) {
    dialogs::CTagModel tag(mode, files);
    if (!Confirmed(tag))
        return 0;
    batch.Append(files, 1, "tag ", TagOptions(tag));
    return 1;
}

// Unlike the tag dialog, this one can be skipped: when the model finds nothing to warn about, the
// add goes ahead unasked.
int AddWithDialog(CCmdBatch& batch, dialogs::AddMode mode, const std::vector<std::string>& files) {
    dialogs::CFilesWarningModel warning(mode, files);
    // With nothing suspicious the dialog closes by itself: it is not shown at all.
    if (!warning.NothingToShow() && !Confirmed(warning))
        return 0;
    // -kb makes cvs store the file as binary, without keyword expansion or line end conversion.
    // The trailing space separates it from what follows in the command text.
    batch.Append(files, 1, "add ", mode == dialogs::AddMode::Binary ? "-kb " : "");
    return 1;
}
} // namespace

// The static is set up on the first call and handed out by reference, so Commit both reads the
// offered message and replaces it through this one function.
std::string& LastCommitMessage() {
    static std::string message(dialogs::kNoMessage);
    return message;
}

// One call makes one invocation however many folders the files span; the executor does the
// splitting. Files from two folders give one entry here and two in the runner's queue.
int CCmdBatch::Append(const std::vector<std::string>& files, int isCvs, std::string_view command,
                      std::string_view options, std::string_view preOptions) {
    CCmdArgs args({}, isCvs, std::string(command), std::string(options), std::string(preOptions));
    // The paths go as they are: the constructor would take quotes off their ends.
    args.targetPaths = files;
    invocations_.push_back(std::move(args));
    // The first invocation has index 0, which a builder's caller would take for a cancel. That is
    // why the builders return 1 of their own instead of passing this value on.
    return static_cast<int>(invocations_.size() - 1);
}

int CCmdBatch::Update(const std::vector<std::string>& files) {
    Append(files, 1, "update ");
    return 1;
}

int CCmdBatch::QueryUpdate(const std::vector<std::string>& files) {
    // -n is a global cvs option and has to stand before the subcommand, so it goes in as a
    // pre-option: "-n update" reports what would change and leaves the working files alone.
    Append(files, 1, "update ", {}, "-n ");
    return 1;
}

int CCmdBatch::Log(const std::vector<std::string>& files) {
    Append(files, 1, "log ");
    return 1;
}

int CCmdBatch::Status(const std::vector<std::string>& files) {
    Append(files, 1, "status ");
    return 1;
}

int CCmdBatch::Edit(const std::vector<std::string>& files, EditType type) {
    // Plain adds no option, so cvs edit keeps its default behaviour.
    const char* options = type == EditType::Reserved ? "-c "
                          : type == EditType::Forced ? "-f "
                                                     : "";
    Append(files, 1, "edit ", options);
    return 1;
}

int CCmdBatch::Unedit(const std::vector<std::string>& files) {
    Append(files, 1, "unedit ");
    return 1;
}

int CCmdBatch::Watch(const std::vector<std::string>& files) {
    // "add" is the second word of the cvs subcommand, not an option, but it belongs in the same
    // place, right after "watch".
    Append(files, 1, "watch ", "add ");
    return 1;
}

int CCmdBatch::ReleaseWatch(const std::vector<std::string>& files) {
    Append(files, 1, "watch ", "remove ");
    return 1;
}

int CCmdBatch::Editors(const std::vector<std::string>& files) {
    Append(files, 1, "editors ");
    return 1;
}

int CCmdBatch::Watchers(const std::vector<std::string>& files) {
    Append(files, 1, "watchers ");
    return 1;
}

int CCmdBatch::Unlock(const std::vector<std::string>& files) {
    Append(files, 1, "admin ", "-u ");
    return 1;
}

// The question comes first because -f makes cvs delete the working files as well as schedule their
// removal.
int CCmdBatch::RemoveFiles(const std::vector<std::string>& files) {
    const auto answer =
        platform::MessageBox("Are you sure you want to (cvs)remove the selection?",
                             platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    if (answer != platform::MessageAnswer::Yes)
        return 0;
    Append(files, 1, "remove ", "-f ");
    return 1;
}

int CCmdBatch::Commit(const std::vector<std::string>& files) {
    // What cvs would refuse, or what is likely a mistake, is shown before the message is
    // asked for.
    if (!dialogs::ConfirmCommitChecks(files))
        return 0;
    dialogs::CCommitModel commit(files);
    // Must be set before the dialog is shown, as the dialog is what calls it. The executor's
    // callback goes through Execute, which builds a batch of its own, so a diff started from the
    // dialog adds nothing to this commit.
    commit.m_offlineDiff = offlineDiff_;
    commit.m_message = LastCommitMessage();
    NormalizeLineEnds(commit.m_message, false);
    // Kept in a variable because the message may have to be stored before a cancel ends the
    // builder.
    const bool confirmed = Confirmed(commit);
    // A message refused as too long stays for the next commit even when the dialog was
    // cancelled afterwards: nothing typed is lost.
    if (confirmed || commit.RefusedTooLong())
        LastCommitMessage() = dialogs::CommitMessageArgument(commit.m_message);
    if (!confirmed)
        return 0;
    // The message is kept from the moment OK is pressed: a host that dies during the run
    // must not take it along.
    if (std::string error; !settings::SaveSettings(error)) {
        // A failed save is only reported; the commit still goes on with the message typed.
        const std::string text = "The log message could not be remembered: " + error + ".";
        OutputServices::OutputLine(text, true);
        OutputServices::SetStatusText(text);
    }
    Append(files, 1, "commit ", CommitOptions(commit));
    return 1;
}

int CCmdBatch::UpdateWithSettings(const std::vector<std::string>& files) {
    dialogs::CUpdateSettingsModel update;
    if (!Confirmed(update))
        return 0;
    Append(files, 1, "update ", UpdateOptions(update));
    return 1;
}

int CCmdBatch::Tag(const std::vector<std::string>& files) {
    return TagWithDialog(*this, dialogs::TagMode::CreateTag, files);
}

int CCmdBatch::Untag(const std::vector<std::string>& files) {
    return TagWithDialog(*this, dialogs::TagMode::DeleteTag, files);
}

int CCmdBatch::Fork(const std::vector<std::string>& files) {
    return TagWithDialog(*this, dialogs::TagMode::CreateBranch, files);
}

int CCmdBatch::AddFiles(const std::vector<std::string>& files) {
    return AddWithDialog(*this, dialogs::AddMode::Text, files);
}

int CCmdBatch::AddBinaryFiles(const std::vector<std::string>& files) {
    return AddWithDialog(*this, dialogs::AddMode::Binary, files);
}

// The executor asks this before it does anything else, so the list must match the cases of
// BuildCommand. A kind missing here is ignored by the executor, and one listed here without a case
// there ends silently, like a cancelled dialog.
bool HasBuilder(CommandKind kind) {
    switch (kind) {
    case CommandKind::Update:
    case CommandKind::UpdateWithSettings:
    case CommandKind::Commit:
    case CommandKind::QueryUpdate:
    case CommandKind::Log:
    case CommandKind::Status:
    case CommandKind::Edit:
    case CommandKind::ReservedEdit:
    case CommandKind::ForceEdit:
    case CommandKind::Unedit:
    case CommandKind::Watch:
    case CommandKind::ReleaseWatch:
    case CommandKind::Editors:
    case CommandKind::Watchers:
    case CommandKind::Tag:
    case CommandKind::Untag:
    case CommandKind::Fork:
    case CommandKind::Unlock:
    case CommandKind::Add:
    case CommandKind::AddBinary:
    case CommandKind::Remove:
    case CommandKind::Diff:
    case CommandKind::OfflineDiff:
    case CommandKind::Login:
    case CommandKind::Logout:
    case CommandKind::Annotate:
        return true;
    default:
        return false;
    }
}

// On 0 the executor queues nothing and does not mark the command as failed.
int BuildCommand(CCmdBatch& batch, CommandKind kind, const std::vector<std::string>& files) {
    using Kind = CommandKind;
    switch (kind) {
    case Kind::Update:
        return batch.Update(files);
    case Kind::UpdateWithSettings:
        return batch.UpdateWithSettings(files);
    case Kind::Commit:
        return batch.Commit(files);
    case Kind::QueryUpdate:
        return batch.QueryUpdate(files);
    case Kind::Log:
        return batch.Log(files);
    case Kind::Status:
        return batch.Status(files);
    case Kind::Edit:
        return batch.Edit(files);
    case Kind::ReservedEdit:
        return batch.Edit(files, CCmdBatch::EditType::Reserved);
    case Kind::ForceEdit:
        return batch.Edit(files, CCmdBatch::EditType::Forced);
    case Kind::Unedit:
        return batch.Unedit(files);
    case Kind::Watch:
        return batch.Watch(files);
    case Kind::ReleaseWatch:
        return batch.ReleaseWatch(files);
    case Kind::Editors:
        return batch.Editors(files);
    case Kind::Watchers:
        return batch.Watchers(files);
    case Kind::Tag:
        return batch.Tag(files);
    case Kind::Untag:
        return batch.Untag(files);
    case Kind::Fork:
        return batch.Fork(files);
    case Kind::Unlock:
        return batch.Unlock(files);
    case Kind::Add:
        return batch.AddFiles(files);
    case Kind::AddBinary:
        return batch.AddBinaryFiles(files);
    case Kind::Remove:
        return batch.RemoveFiles(files);
    case Kind::Diff:
        return batch.Diff(files);
    case Kind::OfflineDiff:
        // The mode travels as an int so that kAskDiffMode (-1) can be passed beside the DiffMode
        // values; naming Offline here skips the question of which mode to use.
        return batch.Diff(files, static_cast<int>(dialogs::DiffMode::Offline));
    case Kind::Login:
        return batch.Login(files);
    case Kind::Logout:
        return batch.Logout(files);
    case Kind::Annotate:
        return batch.Annotate(files);
    default:
        return 0;
    }
}

} // namespace orvix
