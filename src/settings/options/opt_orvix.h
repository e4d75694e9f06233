// The "Orvix" page (dialog 179): output, warnings and the Wizard's confirmation limit, the
// checks before a commit and the cvs edit offered for a watched file, and
// two tools: "&MRU Info..." explains the remembering boxes, "&Create toolbar..." re-creates
// the add-in's toolbar as a first connection does, after asking.
#pragma once

#include "settings/options/option_page_model.h"

#include <functional>
#include <string_view>

namespace orvix::settings::options {

class COptOrvix final : public COptionPageModel {
public:
    static constexpr int IDD = 179;
    static constexpr int IDC_USE_OUTPUT = 1079;
    static constexpr int IDC_USE_STATUS_BAR = 1080;
    static constexpr int IDC_USE_LOG_FILE = 1078;
    static constexpr int IDC_VIEW_LOG = 1038;
    static constexpr int IDC_CLEAR_LOG = 1010;
    static constexpr int IDC_CREATE_TOOLBAR = 1014;
    static constexpr int IDC_MRU_INFO = 1017;
    static constexpr int IDC_SOFT_WARNINGS = 1074;
    static constexpr int IDC_WARN_BASE = 1040;
    static constexpr int IDC_WARN_BACKUP = 1039;
    static constexpr int IDC_WARN_RESOURCES = 1065;
    static constexpr int IDC_DIFF_LIMIT = 1116;
    static constexpr int IDC_DIFF_LIMIT_SPIN = 1146;
    static constexpr int IDC_DIFF_LIMIT_LABEL = 1200;
    static constexpr int IDC_DIAL_UP = 1051;
    static constexpr int IDC_SAVE_BEFORE = 1071;
    static constexpr int IDC_COMMIT_CHECKS = 1260;
    static constexpr int IDC_EDIT_WATCHED = 1261;

    static constexpr int kLimitMin = 0;
    static constexpr int kLimitMax = 999;

    static constexpr const char* kMRUInfo =
        "Most combo boxes are automatically storing entered items for future use.\nTo remove "
        "the unwanted items click DEL key when selecting from the combo box list.";
    static constexpr const char* kCreateToolbarQuestion =
        "Create the Orvix toolbar again?\n\nEvery Orvix command is registered anew and the "
        "toolbar gets its buttons back in their original order, as when the add-in was first "
        "connected.";

    // Re-creates the toolbar; false when the IDE refused (the message says why).
    using ToolbarMaker = std::function<bool(std::string& message)>;

    explicit COptOrvix(ToolbarMaker makeToolbar = {});

    std::span<const ModifiedRule> ModifiedRules() const override;

    // The label of the limit is enabled while the edit holds a number other than 0.
    [[nodiscard]] static bool LimitLabelEnabled(std::string_view limitText);

    [[nodiscard]] bool CanCreateToolbar() const { return bool(makeToolbar_); }
    // After the user agreed: the toolbar anew. The message tells how it went.
    bool CreateToolbar(std::string& message);

    int useOutputWindow = -1;
    int useStatusBar = -1;
    int useLogFile = -1;
    int softWarnings = -1;
    int warnBaseFile = -1;
    int warnBackupFile = -1;
    int warnResourcesReadOnly = -1;
    int diffWarningLimit = -1;
    int useDialUp = -1;
    int saveBeforeRun = -1;
    int commitChecks = -1;
    int editWatchedFiles = -1;

private:
    ToolbarMaker makeToolbar_;
};

} // namespace orvix::settings::options
