// The view of the "WinCvs sessions" dialog (187) on its Qt-free model: a resizable dialog
// that keeps its placement under "WinCvsSessionsDlgSize", the sortable list of sessions
// (CWinCvsSessionsListCtrl, layout under "WinCvsSessionsListCtrl") and six buttons that
// hand their click to the model. F5 refreshes. Qt widgets; UI thread only.
#pragma once

#include "platform/ui/resizable_dialog.h"
#include "platform/ui/sort_list.h"
#include "wincvs/sessions_dialog_model.h"

namespace orvix::wincvs_ui {

class CWinCvsSessionsListCtrl : public platform::ui::CSortListCtrl {
public:
    static constexpr const char* kPersistName = "WinCvsSessionsListCtrl";

    // Restores the saved column layout; the destructor saves it.
    explicit CWinCvsSessionsListCtrl(QWidget* parent = nullptr);
    ~CWinCvsSessionsListCtrl() override;
    CWinCvsSessionsListCtrl(const CWinCvsSessionsListCtrl&) = delete;
    CWinCvsSessionsListCtrl& operator=(const CWinCvsSessionsListCtrl&) = delete;

    // Shows the model's rows; each item carries its row (from 0) in Qt::UserRole.
    void SetRows(const CWinCvsSessionsModel& model);
    // The model row of the selected item, or -1.
    [[nodiscard]] int SelectedRow() const;
};

class CWinCvsSessions : public platform::ui::CResizableDialog {
public:
    static constexpr const char* kPlacementName = "WinCvsSessions";

    CWinCvsSessions(CWinCvsSessionsModel& model, QWidget* parent = nullptr);

    [[nodiscard]] CWinCvsSessionsListCtrl& List() { return *list_; }

protected:
    // Shows the rows the model holds (ShowSessions filled them before the dialog opened).
    void OnInitDialog() override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Carries out what the model answered: the message box first, then stay or close.
    void Follow(CWinCvsSessionsModel::Next next);
    void Run(CWinCvsSessionsModel::Next (CWinCvsSessionsModel::*action)());
    void ShowRows();

    CWinCvsSessionsModel& model_;
    CWinCvsSessionsListCtrl* list_;
};

} // namespace orvix::wincvs_ui
