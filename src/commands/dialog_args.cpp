/*
 * Translates the fields of the commit, tag and update dialogs into option text for a cvs command
 * line. Each function appends its parts in a fixed order and ends every part with a blank, so the
 * pieces, and whatever the caller adds next, join without further separators. Typed values pass
 * through Argument, which quotes them.
 */
#include "commands/dialog_args.h"

#include "engine/text_utils.h"
#include "platform/command_line.h"

namespace orvix {

namespace {
// One value as one argument, followed by the blank that ends every option.
std::string Argument(std::string_view value, bool always = false) {
    return platform::QuoteArgument(value, always) + " ";
}
} // namespace

std::string CommitOptions(const dialogs::CCommitModel& commit) {
    // Quoted even when not needed, so an empty message still leaves an argument behind -m instead
    // of letting it take the next option.
    std::string options = "-m " + Argument(dialogs::CommitMessageArgument(commit.m_message), true);
    if (commit.m_checkValidEdits)
        options += "-c ";
    if (commit.m_forceCommit)
        options += "-f ";
    if (commit.m_useRevision)
        options += "-r " + Argument(commit.m_revision);
    if (commit.m_noModuleProgram)
        options += "-n ";
    return options;
}

std::string TagOptions(const dialogs::CTagModel& tag) {
    using dialogs::TagMode;
    std::string options;
    switch (tag.Mode()) {
    case TagMode::CreateTag:
        if (tag.m_checkUnmodified)
            options += "-c ";
        if (tag.m_overwrite)
            options += "-F ";
        break;
    case TagMode::DeleteTag:
        options += "-d ";
        break;
    case TagMode::CreateBranch:
        options += "-b ";
        if (tag.m_checkUnmodified)
            options += "-c ";
        break;
    }
    // The "--" must come directly before the name, after the options: deleting "-x" gives "-d --
    // -x ".
    if (!tag.m_tagName.empty() && tag.m_tagName.front() == '-')
        options += "-- ";
    return options + Argument(tag.m_tagName);
}

std::string UpdateOptions(const dialogs::CUpdateSettingsModel& update) {
    const auto& main = update.main;
    const auto& sticky = update.sticky;
    const auto& merge = update.merge;
    std::string options;
    if (main.m_toStdout)
        options += "-p ";
    if (main.m_noRecurse)
        options += "-l ";
    if (main.m_resetSticky)
        options += "-A ";
    if (main.m_createDirs)
        options += "-d ";
    if (main.m_cleanCopy)
        options += "-C ";
    // A ticked box with an empty field adds nothing; a bare -D would take the following option as
    // its date.
    if (sticky.m_useDate && !sticky.m_date.empty())
        options += "-D " + Argument(sticky.m_date);
    if (sticky.m_useRevision && !sticky.m_revision.empty())
        options += "-r " + Argument(sticky.m_revision);
    if (sticky.m_mostRecent)
        options += "-f ";
    // The switch and its value are joined before quoting so that they stay one word. Kind 1 uses
    // the first field only; kind 2 with A and B gives "-jA -jB ".
    if (merge.m_mergeKind >= 1 && !merge.m_merge1.empty())
        options += Argument("-j" + merge.m_merge1);
    if (merge.m_mergeKind == 2 && !merge.m_merge2.empty())
        options += Argument("-j" + merge.m_merge2);
    return options;
}

} // namespace orvix
