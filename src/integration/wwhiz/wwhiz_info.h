// The information shown when the workspace module is missing (the "WWhizInterface
// Information" dialog). The UI layer installs the dialog; without one, a message box with
// the same texts is shown through the prompts.
#pragma once

#include <functional>
#include <string>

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

// What the dialog can tell beyond its fixed texts.
struct WWhizInfoRequest {
    // Why the module was not loaded (the loader's report), one line per attempt.
    std::string loadReport;
};

using WWhizInfoHandler = std::function<void(const WWhizInfoRequest&)>;

// Installs the dialog (an empty handler: the message box). Returns the previous handler.
WWhizInfoHandler SetWWhizInterfaceInfoHandler(WWhizInfoHandler handler);

// Shows the information modally: the installed dialog, else a message box.
void ShowWWhizInterfaceInfo();

} // namespace orvix
