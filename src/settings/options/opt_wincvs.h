// The "WinCvs" page (dialog 180): the graphical client's program, start folder, window and
// reuse of its sessions. The path rule: choosing or picking a program whose path names a
// folder makes that folder, with its trailing separator, the Start in folder.
#pragma once

#include "settings/options/option_page_model.h"

namespace orvix::settings::options {

class COptWinCvs final : public COptionPageModel {
public:
    static constexpr int IDD = 180;
    static constexpr int IDC_WINCVS_PATH = 1099;
    static constexpr int IDC_BROWSE_WINCVS = 1007;
    static constexpr int IDC_START_IN = 1115;
    static constexpr int IDC_BROWSE_START_IN = 1004;
    static constexpr int IDC_RUN_AS = 1096;
    static constexpr int IDC_CLOSE_ON_EXIT = 1045;
    static constexpr int IDC_SAVE_BEFORE = 1070;
    static constexpr int IDC_REUSE = 1067;
    static constexpr int IDC_REUSE_GROUPS = 1066;
    static constexpr int IDC_LEFT_MOST = 1137;
    static constexpr int IDC_RIGHT_MOST = 1138;
    static constexpr int IDC_SIGNATURE = 1100;

    static constexpr const char* kDefaultProgramName = "tkcvs";
    static constexpr const char* kStartInTitle = "Select directory to start WinCvs:";

    // The fields take the settings' current values.
    COptWinCvs();

    std::span<const ModifiedRule> ModifiedRules() const override;
    std::vector<HistoryBox> HistoryBoxes() override;

    // A program chosen with the browse button: it becomes the path (quoted when it holds a
    // blank) and its folder the Start in folder.
    void OnProgramChosen(const std::string& path);
    // An entry picked from the path's history: its program's folder becomes Start in.
    void OnPathPicked(const std::string& entry);

    int runStyle = -1;
    int closeOnExit = -1;
    int saveBeforeRun = -1;
    int reuse = -1;
    int reuseForGroups = -1;
    int delimiter = -1;
    std::string path;
    std::string pathHistory;
    std::string startIn;
    std::string signature;
    std::string signatureHistory;
};

} // namespace orvix::settings::options
