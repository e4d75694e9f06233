// The no-selection dialog (168, "No selection cvs command"): asked when Run! finds no
// selected file, it shows the command that would run and takes the folder to run it in.
// "&No" (Cancel) is the default button. Plain data; the dialog's view reads and writes it on
// the UI thread, the caller reads m_startDir after OK.
#pragma once

#include "platform/dialog_host.h"

#include <string>
#include <string_view>

namespace orvix::wizard {

class CCmdNoSel final : public platform::DialogModel {
public:
    static constexpr int IDD = 168;
    [[nodiscard]] int ResourceId() const override { return IDD; }
    static constexpr int IDC_COMMAND = 1105;
    static constexpr int IDC_START_DIR = 1113;
    static constexpr int IDC_BROWSE = 1004;

    static constexpr std::string_view kEmptyFolderText =
        "Directory to start the command can not be empty.";
    static constexpr std::string_view kBrowseTitle = "Select directory to start the command:";

    std::string m_command;  // shown read-only
    std::string m_startDir; // the folder to run in

    // The error OK must show instead of closing; empty when OK may close.
    [[nodiscard]] std::string ValidateOk() const;
};

} // namespace orvix::wizard
