// The "CVS" page (dialog 178): the client program, its HOME folder, the protocol and the
// global options, and the external diff program and editor. Its enabling rules: the
// compression level only with compression on, the HOME box and its browse button only
// while the environment's HOME is not used, TTY only with the cvsgui protocol.
#pragma once

#include "settings/options/option_page_model.h"

namespace orvix::settings::options {

class COptCVS final : public COptionPageModel {
public:
    static constexpr int IDD = 178;
    static constexpr int IDC_HOME = 1088;
    static constexpr int IDC_BROWSE_HOME = 1008;
    static constexpr int IDC_USE_ENV_HOME = 1077;
    static constexpr int IDC_CLIENT = 1083;
    static constexpr int IDC_BROWSE_CLIENT = 1003;
    static constexpr int IDC_PROTOCOL = 1048;
    static constexpr int IDC_TTY = 1076;
    static constexpr int IDC_READ_ONLY = 1064;
    static constexpr int IDC_MESSAGES = 1090;
    static constexpr int IDC_COMPRESSION = 1046;
    static constexpr int IDC_LEVEL = 1106;
    static constexpr int IDC_LEVEL_SPIN = 1145;
    static constexpr int IDC_OTHER_OPTIONS = 1110;
    static constexpr int IDC_DIFF = 1086;
    static constexpr int IDC_BROWSE_DIFF = 1006;
    static constexpr int IDC_EDITOR = 1085;
    static constexpr int IDC_BROWSE_EDITOR = 1005;

    static constexpr int kLevelMin = 0;
    static constexpr int kLevelMax = 9;

    static constexpr const char* kHomeTitle = "Select HOME directory:";
    static constexpr const char* kDefaultClientName = "cvs";
    static constexpr const char* kDefaultDiffName = "tkdiff";
    static constexpr const char* kDefaultEditorName = "editor";

    COptCVS();

    std::span<const ModifiedRule> ModifiedRules() const override;
    std::vector<HistoryBox> HistoryBoxes() override;

    // Which controls are enabled, from the check boxes' fields.
    struct Enabling {
        bool home;  // the HOME box and its browse button
        bool tty;   // check box TTY
        bool level; // the compression level edit (its up-down control stays enabled)
    };
    [[nodiscard]] Enabling GetEnabling() const;

    // The program box a browse button fills and the name its picker starts with when the
    // box is empty; 0 for a control that is no such button.
    struct ProgramBrowse {
        int box;
        const char* defaultName;
    };
    [[nodiscard]] static ProgramBrowse BrowseTarget(int buttonId);

    int useEnvHome = -1;
    int protocol = -1;
    int tty = -1;
    int readOnly = -1;
    int messages = -1;
    int compression = -1;
    int level = -1;
    std::string home;
    std::string homeHistory;
    std::string client;
    std::string clientHistory;
    std::string otherOptions;
    std::string diff;
    std::string diffHistory;
    std::string editor;
    std::string editorHistory;
};

} // namespace orvix::settings::options
