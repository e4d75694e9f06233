// The information shown instead of the workspace's files when the workspace-indexing
// module (WWhizInterface) is missing (dialog 189).
#pragma once

#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CWWhizInterfaceInfo : public platform::ui::CDialog {
public:
    static constexpr int IDD = 189;
    static constexpr int IDC_LINK_HOME = 1206;
    static constexpr int IDC_LINK_DOWNLOAD = 1207;

    explicit CWWhizInterfaceInfo(QWidget* parent = nullptr);
};

} // namespace orvix::dialogs
