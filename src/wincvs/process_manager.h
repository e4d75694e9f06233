// CProcessManager keeps the sessions of the graphical CVS client that the add-in started,
// oldest first, and finds, brings forward and closes them by their file texts. Searches
// go from the newest session to the oldest. File texts compare as the path style says:
// exactly under the native style, without regard to letter case under the Windows style.
// Owned by the command executor from connection to disconnection; IDE thread only.
// Deleting it forgets the sessions; the programs keep running.
#pragma once

#include "platform/path_style.h"
#include "wincvs/process_info.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

class CProcessManager {
public:
    explicit CProcessManager(platform::PathStyle style = platform::PathStyle::Native);
    ~CProcessManager();
    CProcessManager(const CProcessManager&) = delete;
    CProcessManager& operator=(const CProcessManager&) = delete;

    void AddSession(platform::LaunchedProcess process, std::string file);

    // Removes every session whose program has ended; returns how many.
    int PurgeSessions();
    // Whether the newest session of this file text is alive.
    [[nodiscard]] bool HasLiveSession(const std::string& file);
    // Brings forward every session of this file text.
    void ActivateSessions(const std::string& file);
    // Brings forward the newest live session of the file's group: the file texts that
    // begin with the file's text up to the period of its name (delimiter 0: the left-most
    // period, 1: the right-most). A name without a period only matches itself.
    bool ActivateGroupSession(const std::string& file, int delimiter);
    // Closes (or, with force, terminates) every session of this file text, newest first;
    // a session whose program ended is removed. The result is the last one's.
    bool CloseSessions(const std::string& file, bool force);
    // Asks every session to close, waits up to CProcessInfo::kEndWait for all of them
    // together, and removes those that ended; one that ignored the request stays.
    void CloseAllSessions();
    // Appends the file text of every live session, newest first; returns the count.
    int ListLiveSessions(std::vector<std::string>& files);

    [[nodiscard]] std::size_t SessionCount() const { return sessions_.size(); }
    [[nodiscard]] platform::PathStyle Style() const { return style_; }

private:
    [[nodiscard]] bool SameFile(const std::string& a, const std::string& b) const;
    [[nodiscard]] bool StartsWith(const std::string& text, const std::string& prefix) const;
    // Says once in the pane why windows cannot be reached here; true when they can.
    bool WindowsReachable();

    platform::PathStyle style_;
    std::vector<std::unique_ptr<CProcessInfo>> sessions_; // oldest first
    bool unreachableReported_ = false;
    bool detachedReported_ = false;
};

// Said once when a started client ended at once and left nothing that can be found.
inline constexpr std::string_view kDetachedClient =
    "The graphical client ended right after its start and left nothing running in its "
    "session; Orvix cannot bring it forward, reuse it or close it at exit.";

// The key of the file's group as ActivateGroupSession uses it: the text before the
// chosen period of the file name, or none when the name has no period or the text no
// folder separator of the style.
[[nodiscard]] std::optional<std::string> FileGroupKey(const std::string& file, int delimiter,
                                                      platform::PathStyle style);

} // namespace orvix
