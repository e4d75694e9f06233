/*
 * Works out whether a file about to be typed into needs cvs edit first, asks the user, and starts
 * the Edit command on a Yes. The setting is tested before the file is looked at, so with it off
 * nothing else here runs.
 */
#include "commands/edit_on_typing.h"

#include "platform/prompts/prompts.h"
#include "settings/settings.h"
#include "workingcopy/file_info.h"
#include "workingcopy/files_tool.h"

#include <filesystem>

namespace orvix {

std::string EditQuestion(const std::string& path) {
    return std::filesystem::path(path).filename().string() +
           " is read-only: it is watched in CVS. Run cvs edit?";
}

bool IsWatchedReadOnly(const std::string& path) {
    bool readOnly = false;
    if (path.empty() || !CFilesTool::IsReadOnly(path, readOnly) || !readOnly ||
        !CFilesTool::IsNotCvsCopy(path))
        return false;
    // The mask tests the three flags together: one of them set is enough to rule the file out.
    const CFileStatus status = CvsFileInfo().GetFileStatus(path);
    return !(status.flags & (CVSFILE_UNKNOWN | CVSFILE_NO_FILE | CVSFILE_MISSING));
}

EditOffer OfferEditBeforeTyping(CCmdExec& exec, const std::string& path) {
    if (!settings::OrvixEditWatchedFiles || !IsWatchedReadOnly(path))
        return EditOffer::NotOffered;
    const platform::MessageAnswer answer = platform::MessageBox(
        EditQuestion(path), platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    if (answer != platform::MessageAnswer::Yes)
        return EditOffer::Declined;
    exec.ExecuteOnTargets(CommandKind::Edit, {path}, settings::CVSShowTTY);
    // A run that fails to start counts as Declined, like a No.
    return exec.LastCommandFailed() ? EditOffer::Declined : EditOffer::Started;
}

} // namespace orvix
