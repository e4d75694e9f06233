/*
 * Turns the manager's live sessions into rows and the dialog's actions into manager calls, each
 * answering with what the view does next. Actions that leave the dialog open go through
 * RefreshSessions, which rebuilds the rows and asks to close with a message once none are left.
 * Rows are a snapshot of file texts, not links to sessions, so an action reaches all sessions that
 * share the selected text.
 */
#include "wincvs/sessions_dialog_model.h"

#include "wincvs/wincvs_launcher.h"

#include <utility>

namespace orvix {

CWinCvsSessionsModel::CWinCvsSessionsModel(CProcessManager* manager, RunWinCvsFunction runWinCvs)
    : manager_(manager), runWinCvs_(std::move(runWinCvs)) {}

CWinCvsSessionsModel::CWinCvsSessionsModel(std::vector<std::string> rows)
    : manager_(nullptr), rows_(std::move(rows)), selected_(rows_.empty() ? -1 : 0) {}

// Rows and selection are reset together, so no old index outlives its row; a refill selects the
// first row.
bool CWinCvsSessionsModel::FillSessions() {
    rows_.clear();
    selected_ = -1;
    if (!manager_)
        return false;
    manager_->PurgeSessions();
    std::vector<std::string> newestFirst;
    manager_->ListLiveSessions(newestFirst);
    // The manager lists newest first; reversing gives the oldest session row 0.
    rows_.assign(newestFirst.rbegin(), newestFirst.rend());
    if (!rows_.empty())
        selected_ = 0;
    return !rows_.empty();
}

CWinCvsSessionsModel::Next CWinCvsSessionsModel::Start() {
    // No message is set here, unlike in RefreshSessions, so the dialog ends silently.
    if (!manager_)
        return Next::CloseCancel;
    return RefreshSessions();
}

CWinCvsSessionsModel::Next CWinCvsSessionsModel::RefreshSessions() {
    if (FillSessions())
        return Next::Stay;
    message_ = kNoActiveSessions;
    return Next::CloseCancel;
}

CWinCvsSessionsModel::Next CWinCvsSessionsModel::SwitchToSelected() {
    if (selected_ < 0 || !manager_)
        return RefreshSessions();
    manager_->ActivateSessions(rows_[static_cast<std::size_t>(selected_)]);
    return Next::CloseOk;
}

CWinCvsSessionsModel::Next CWinCvsSessionsModel::OpenNew() {
    if (selected_ < 0 || !manager_)
        return RefreshSessions();
    const std::string file = rows_[static_cast<std::size_t>(selected_)];
    // Asks the old client to close before the new one starts; CloseSelected terminates instead.
    manager_->CloseSessions(file, false);
    if (runWinCvs_)
        runWinCvs_(file);
    return Next::CloseOk;
}

CWinCvsSessionsModel::Next CWinCvsSessionsModel::CloseSelected() {
    if (selected_ >= 0 && manager_)
        manager_->CloseSessions(rows_[static_cast<std::size_t>(selected_)], true);
    return RefreshSessions();
}

CWinCvsSessionsModel::Next CWinCvsSessionsModel::CloseAll() {
    if (manager_)
        manager_->CloseAllSessions();
    return RefreshSessions();
}

std::string CWinCvsSessionsModel::NumberText(std::size_t row) const {
    return std::to_string(row + 1);
}

std::string CWinCvsSessionsModel::FileText(std::size_t row) const {
    return row < rows_.size() ? SessionDisplayText(rows_[row]) : std::string();
}

// Keeps selected_ at -1 or a valid index, which the methods indexing rows_ rely on. With three
// rows, 3 becomes -1.
void CWinCvsSessionsModel::Select(int row) {
    selected_ = row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? row : -1;
}

std::string CWinCvsSessionsModel::GetSelectedFile() const {
    return selected_ >= 0 ? rows_[static_cast<std::size_t>(selected_)] : std::string();
}

std::string CWinCvsSessionsModel::TakeMessage() {
    // Empties message_ while returning it, so the next call yields no text.
    return std::exchange(message_, std::string());
}

} // namespace orvix
