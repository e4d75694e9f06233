// The list shown before a commit runs (dialog 196, "Check before commit"): what cvs would
// refuse or what is likely a mistake in the files to commit, file and remark per row, with
// "Commit anyway" (OK) and "Cancel" (the default). With nothing found, or with the checks
// turned off (OrvixCommitChecks 0), it is not shown and the commit goes ahead. Owned by the
// Commit builder; used on the UI thread.
#pragma once

#include "dialogs/models/files_list.h"
#include "platform/dialog_host.h"
#include "workingcopy/commit_checks.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

class CCommitChecksModel : public platform::DialogModel {
public:
    static constexpr int IDD = 196;

    // The findings, one row each.
    explicit CCommitChecksModel(const std::vector<CommitFinding>& findings);

    [[nodiscard]] int ResourceId() const override { return IDD; }

    [[nodiscard]] const CFilesListModel& List() const { return list_; }
    [[nodiscard]] bool NothingToShow() const { return list_.Empty(); }

    static constexpr std::string_view kCaption = "Check before commit";
    static constexpr std::string_view kInfo =
        "cvs refuses to commit a file in conflict, on a sticky tag that is not a branch or "
        "with a sticky date; conflict markers, CR LF line ends and binary bytes in a file "
        "without -kb are likely mistakes. Look at these files before you commit:";
    static constexpr std::string_view kCommitAnyway = "Commit anyway";
    static constexpr std::string_view kCancel = "Cancel";

private:
    CFilesListModel list_;
};

// Whether the commit of the targets goes on: the checks (when OrvixCommitChecks is on),
// then, when something was found, the list and the user's choice. UI thread.
bool ConfirmCommitChecks(const std::vector<std::string>& targets);

} // namespace orvix::dialogs
