// The Diff Options dialog (170, "Diff Options"): the view of a DiffOptionsModel. A
// resizable dialog (placement "DiffOptionsDlgSize") with the sortable, tickable list of
// the 54 options (layout "DiffOptionsListCtrl"); the description of the selected row and
// the caller's current options are shown read-only. The model is owned by the caller and
// outlives the view. UI thread only.
#pragma once

#include "dialogs/models/diff_options_model.h"
#include "platform/ui/resizable_dialog.h"

#include <cstddef>
#include <vector>

namespace orvix::platform::ui {
class CSortListCtrl;
}

namespace orvix::dialogs {

class CDiffOptions : public platform::ui::CResizableDialog {
public:
    static constexpr int IDD = DiffOptionsModel::kResourceId;
    static constexpr int IDC_CURRENT_OPTIONS = 1101;
    static constexpr int IDC_DESCRIPTION = 1131;
    static constexpr int IDC_OPTIONS_LIST = 1132;
    static constexpr int IDC_CURRENT_LABEL = 1160;
    static constexpr int IDC_DESCRIPTION_LABEL = 1188;
    static constexpr int IDC_OPTIONS_GROUP = 1204;
    // The row's index in DiffOptionRows(), kept on each list item.
    static constexpr int kRowRole = Qt::UserRole + 1;

    explicit CDiffOptions(DiffOptionsModel& model, QWidget* parent = nullptr);
    ~CDiffOptions() override;

    // The rows' table indexes as the list shows them, top to bottom.
    [[nodiscard]] std::vector<std::size_t> ShownOrder() const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelectionChanged();

    DiffOptionsModel& model_;
    platform::ui::CSortListCtrl* list_ = nullptr;
};

} // namespace orvix::dialogs
