/*
 * Turns the findings into list rows and gates the commit: with the setting at 0 CheckBeforeCommit
 * is not even called, and once there are findings only the dialog's Ok lets the commit run.
 */
#include "dialogs/models/commit_checks_model.h"

#include "settings/settings.h"

namespace orvix::dialogs {

CCommitChecksModel::CCommitChecksModel(const std::vector<CommitFinding>& findings) {
    for (const CommitFinding& finding : findings)
        list_.AddRow(-1, finding.path, finding.remark);
}

bool ConfirmCommitChecks(const std::vector<std::string>& targets) {
    if (!settings::OrvixCommitChecks)
        return true;
    CCommitChecksModel checks(CheckBeforeCommit(targets));
    if (checks.NothingToShow())
        return true;
    return platform::ShowDialog(checks) == platform::DialogResult::Ok;
}

} // namespace orvix::dialogs
