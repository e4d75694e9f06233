// The Tag dialog's view (CTag, dialog 182): name, the mode's options and the files, for a
// CTagModel in any of its three modes. UI thread.
#pragma once

#include "dialogs/models/tag_model.h"
#include "platform/ui/dialog.h"

namespace orvix::settings::ui {
class CFilesComboBox;
class CMRUComboBox;
} // namespace orvix::settings::ui

namespace orvix::dialogs {

class CTag : public platform::ui::CDialog {
public:
    static constexpr int IDD = CTagModel::IDD;
    static constexpr int IDC_NAME = 1098;
    static constexpr int IDC_CHECK_UNMODIFIED = 1044;
    static constexpr int IDC_OVERWRITE = 1045;
    static constexpr int IDC_FILES = 1087;

    CTag(CTagModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void OnOK() override;

private:
    CTagModel& model_;
    settings::ui::CMRUComboBox* name_;
    settings::ui::CFilesComboBox* files_;
};

} // namespace orvix::dialogs
