// The Diff dialog (169, "Diff"): the view of a DiffModel. It shows the model's fields,
// asks it which controls are enabled and lets its Ok do what OK does; "&Add..." opens the
// Diff Options dialog on the other options. The model is owned by the caller and outlives
// the view. UI thread only.
#pragma once

#include "dialogs/models/diff_model.h"
#include "platform/ui/dialog.h"

class QComboBox;
class QLabel;

namespace orvix::dialogs {

class CDiff : public platform::ui::CDialog {
public:
    static constexpr int IDD = DiffModel::kResourceId;
    static constexpr int IDC_FILES = 1030;
    static constexpr int IDC_TYPE = 1031;
    static constexpr int IDC_COMPARE_TYPE = 1032;
    static constexpr int IDC_REVISION1 = 1033;
    static constexpr int IDC_IS_DATE1 = 1034;
    static constexpr int IDC_REVISION2 = 1035;
    static constexpr int IDC_IS_DATE2 = 1036;
    static constexpr int IDC_UNIFIED = 1037;
    static constexpr int IDC_IGNORE_CASE = 1038;
    static constexpr int IDC_IGNORE_WHITESPACE = 1039;
    static constexpr int IDC_NO_RECURSE = 1040;
    static constexpr int IDC_KEYWORD = 1041;
    static constexpr int IDC_KEYWORD_DESCRIPTION = 1042;
    static constexpr int IDC_OTHER_OPTIONS = 1043;
    static constexpr int IDC_ADD = 1044;
    static constexpr int IDC_SKIP_UNLESS_SHIFT = 1045;

    explicit CDiff(DiffModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void OnOK() override;

private:
    void OnTypeChanged();
    void OnIsDateToggled(int which);
    void OnKeywordChanged();
    void OnAdd();
    void ApplyEnabling();

    DiffModel& model_;
};

} // namespace orvix::dialogs
