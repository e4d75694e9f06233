// CWizardListCtrl (control 1127): the Wizard's file list on the sortable list. It shows the
// rows of the Wizard's CWizardList in their order, with the status icon and the read-only
// mark in the first column, sorts by asking the list (header clicks, Ctrl+click for more
// keys), keeps the user's selection in the list's rows, and paints a hint while it is empty.
// Column order, widths and sort keys persist under "WizardListCtrl". UI thread only.
#pragma once

#include "platform/ui/sort_list.h"
#include "wizard/wizard_list.h"

#include <QIcon>

#include <map>

namespace orvix::wizard::ui {

class CWizardListCtrl final : public platform::ui::CSortListCtrl {
public:
    static constexpr int IDC_LIST = 1127;
    static constexpr const char* kEmptyText =
        "No files to display - please open or create a workspace first!";

    CWizardListCtrl(CWizardList& rows, QWidget* parent = nullptr);
    ~CWizardListCtrl() override;

    // Shows the rows anew (after a load or a refresh), with their selection.
    void ShowRows();
    // Shows the rows' selection (after a selection button).
    void ShowSelection();
    // Scrolls the row into view and gives it the focus mark.
    void FocusRow(int row);
    // Sorts the rows by the keys and shows them in the new order.
    void Sort() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeSelection();
    QIcon RowIcon(const WizardRow& row);

    CWizardList& rows_;
    std::map<int, QIcon> icons_; // by status image * 4 + attribute image
    bool showing_ = false;
};

} // namespace orvix::wizard::ui
