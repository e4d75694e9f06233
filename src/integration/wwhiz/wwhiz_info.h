// The information shown when the workspace module is missing (the "WWhizInterface
// Information" dialog, 189): its texts and its Qt-free model. Called on the IDE's thread.
#pragma once

#include "platform/dialog_host.h"

#include <string>
#include <utility>

namespace orvix {

inline constexpr const char* kWWhizInfoCaption = "WWhizInterface Information";
inline constexpr const char* kWWhizInfoNotFound =
    "WWhizInterface not found.\nPlease make sure it is installed.\nTo get WWhizInterface please "
    "follow one of the links below:";
inline constexpr const char* kWWhizInfoHeading = "What is WWhizInterface and why do you need it?";
inline constexpr const char* kWWhizInfoExplanation =
    "Orvix uses WWhizInterface to learn which projects and files make up the current workspace "
    "and which file is open in the editor: the Wizard lists the workspace's files through it, "
    "and the file commands act on the file it reports. WWhizInterface is part of the Workspace "
    "Whiz add-in.";
inline constexpr const char* kWWhizInfoFree =
    "WWhizInterface is free.\nWorkspace Whiz! is a shareware. It includes WWhizInterface.";

// The state of the "WWhizInterface Information" dialog (189): its fixed texts and links,
// and why the module was not loaded (the loader's report, one line per attempt).
class WWhizInfoModel final : public platform::DialogModel {
public:
    static constexpr int kResourceId = 189;
    struct Link {
        int controlId;
        const char* text;
        const char* url;
    };
    static constexpr Link kHomeLink{1206, "Workspace Whiz home page", "https://workspacewhiz.com/"};
    static constexpr Link kDownloadLink{1207, "Workspace Whiz download page",
                                        "https://workspacewhiz.com/download"};

    explicit WWhizInfoModel(std::string loadReport) : loadReport_(std::move(loadReport)) {}

    int ResourceId() const override { return kResourceId; }
    [[nodiscard]] const std::string& LoadReport() const { return loadReport_; }

private:
    std::string loadReport_;
};

// Shows the information modally with the loader's last report: the dialog while a dialog
// host runs, else a message box with the same texts.
void ShowWWhizInterfaceInfo();

} // namespace orvix
