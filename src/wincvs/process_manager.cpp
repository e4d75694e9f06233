#include "wincvs/process_manager.h"

#include "host/services/output_services.h"
#include "platform/window/window_system.h"
#include "settings/settings.h"

#include <algorithm>

namespace orvix {

namespace {
constexpr std::chrono::milliseconds kNoWait{0};

} // namespace

// Delimiter 0 turns /w/p-1.2/main.test.cpp into /w/p-1.2/main, delimiter 1 into
// /w/p-1.2/main.test; a value other than 1 acts like 0. A quoted text keeps its opening quote in
// the key, so it matches quoted session texts only.
std::optional<std::string> FileGroupKey(const std::string& file, int delimiter,
                                        platform::PathStyle style) {
    const auto separator = file.rfind(platform::PathSeparator(style));
    if (separator == std::string::npos)
        return std::nullopt;
    // Only the file name's periods count: a period in a folder name (proj-1.2/, ~/.local/)
    // says nothing about the file's group.
    const auto period = delimiter == 1 ? file.rfind('.') : file.find('.', separator + 1);
    // The right-most period is searched in the whole text: for /w/p-1.2/Makefile it is found in
    // the folder, before the separator, and gives no key.
    if (period == std::string::npos || period < separator)
        return std::nullopt;
    return file.substr(0, period);
}

CProcessManager::CProcessManager(platform::PathStyle style) : style_(style) {}

CProcessManager::~CProcessManager() = default;

bool CProcessManager::SameFile(const std::string& a, const std::string& b) const {
    return platform::CompareFileNames(a, b, style_) == 0;
}

bool CProcessManager::StartsWith(const std::string& text, const std::string& prefix) const {
    if (text.size() < prefix.size())
        return false;
    // The length test above keeps this view within text.
    const std::string_view head(text.data(), prefix.size());
    return style_ == platform::PathStyle::Windows ? platform::CompareNoCase(head, prefix) == 0
                                                  : head == prefix;
}

bool CProcessManager::WindowsReachable() {
    const auto status = platform::window::GetWindowSystemStatus();
    if (!status.available && !unreachableReported_) {
        unreachableReported_ = true;
        OutputServices::OutputLine(
            "WinCvs windows cannot be brought forward or closed: " + status.reason + ".", true);
    }
    return status.available;
}

void CProcessManager::AddSession(platform::LaunchedProcess process, std::string file) {
    sessions_.push_back(std::make_unique<CProcessInfo>(std::move(process), std::move(file)));
}

int CProcessManager::PurgeSessions() {
    const auto before = sessions_.size();
    std::erase_if(sessions_, [this](const auto& session) {
        if (session->IsAlive(kNoWait))
            return false;
        // A client that detached itself from what was started cannot be found again: say
        // so once, since it will be started anew each time and stays open at exit.
        if (!detachedReported_ && session->EndedAtOnce()) {
            detachedReported_ = true;
            OutputServices::OutputLine(std::string(kDetachedClient), true);
        }
        return true;
    });
    return static_cast<int>(before - sessions_.size());
}

// The first match from the newest end decides; older sessions of the same text are not asked.
bool CProcessManager::HasLiveSession(const std::string& file) {
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
        if (SameFile((*it)->File(), file))
            return (*it)->IsAlive(kNoWait);
    return false;
}

void CProcessManager::ActivateSessions(const std::string& file) {
    if (!WindowsReachable())
        return;
    const std::string signature = settings::WinCvsSignature;
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
        if (SameFile((*it)->File(), file))
            (*it)->Activate(signature);
}

bool CProcessManager::ActivateGroupSession(const std::string& file, int delimiter) {
    // An empty text (a start without a file) also ends here, so such sessions never form a group.
    if (file.find(platform::PathSeparator(style_)) == std::string::npos)
        return false;
    const auto key = FileGroupKey(file, delimiter, style_);
    // The separator is known to exist, so a missing key means a name without a period: fall back
    // to the exact text.
    if (!key) {
        if (!HasLiveSession(file))
            return false;
        ActivateSessions(file);
        return true;
    }
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
        if (StartsWith((*it)->File(), *key) && (*it)->IsAlive(kNoWait)) {
            if (WindowsReachable())
                (*it)->Activate(settings::WinCvsSignature);
            // A live session counts as found even when its window cannot be reached, which keeps
            // RunWinCvs from starting another client.
            return true;
        }
    }
    return false;
}

bool CProcessManager::CloseSessions(const std::string& file, bool force) {
    // Called for its report alone; the result does not stop the attempt. Terminating skips the
    // report.
    if (!force)
        WindowsReachable();
    bool result = false;
    // Counting down lets the erase below shift only entries already visited.
    for (std::size_t i = sessions_.size(); i-- > 0;) {
        if (!SameFile(sessions_[i]->File(), file))
            continue;
        result = force ? sessions_[i]->Terminate() : sessions_[i]->CloseWindows();
        if (result)
            sessions_.erase(sessions_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return result;
}

void CProcessManager::CloseAllSessions() {
    if (sessions_.empty())
        return;
    WindowsReachable();
    // Every request goes out first, then one shared wait: the IDE's thread waits at most
    // once, however many sessions there are.
    bool sent = false;
    // The request stands left of the ||, so it is made for each session even once sent is true.
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it)
        sent = (*it)->RequestCloseWindows() || sent;
    const auto deadline = std::chrono::steady_clock::now() + CProcessInfo::kEndWait;
    // A client that ignored the request stays listed: it is still running, and forgetting
    // it would start a second one for its file and hide it from the sessions dialog.
    std::erase_if(sessions_, [&](const auto& session) {
        // Time used up by earlier sessions shortens the wait for later ones; past the deadline
        // this is negative and is raised to zero, a plain poll. With no request sent there is
        // nothing to wait for.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return !session->IsAlive(sent ? std::max(left, kNoWait) : kNoWait);
    });
}

// Appends without clearing files, and leaves ended sessions in the list.
int CProcessManager::ListLiveSessions(std::vector<std::string>& files) {
    int count = 0;
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
        if ((*it)->IsAlive(kNoWait)) {
            files.push_back((*it)->File());
            ++count;
        }
    }
    return count;
}

} // namespace orvix
