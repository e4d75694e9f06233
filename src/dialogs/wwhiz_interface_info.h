// The view of the "WWhizInterface Information" dialog (189) on its model: shown instead of
// the workspace's files when the workspace-indexing module is missing. Registered for
// ShowDialog.
#pragma once

#include "integration/wwhiz/wwhiz_info.h"
#include "platform/ui/dialog.h"

namespace orvix::dialogs {

class CWWhizInterfaceInfo : public platform::ui::CDialog {
public:
    static constexpr int IDD = WWhizInfoModel::kResourceId;
    static constexpr int IDC_LINK_HOME = WWhizInfoModel::kHomeLink.controlId;
    static constexpr int IDC_LINK_DOWNLOAD = WWhizInfoModel::kDownloadLink.controlId;

    explicit CWWhizInterfaceInfo(const WWhizInfoModel& model, QWidget* parent = nullptr);
};

} // namespace orvix::dialogs
