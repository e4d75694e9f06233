// The state and rules of the "WinCvs sessions" dialog (187): the live sessions of the
// process manager as rows, oldest first, and what each button does to them. The view
// (ui/) shows the rows, reports the selection and carries out what the model answers:
// stay open, close the dialog, and a message box to show first. The view lives in the Qt
// UI part, which has its own copy of the add-in's layers: it reaches the model only
// through virtual functions, so that the add-in's own code (its settings, its sessions)
// does the work. IDE thread only.
#pragma once

#include "platform/dialog_host.h"
#include "wincvs/process_manager.h"

#include <functional>
#include <string>
#include <vector>

namespace orvix {

class CWinCvsSessionsModel : public platform::DialogModel {
public:
    static constexpr int IDD = 187;
    static constexpr int IDC_SESSIONS = 1129;
    static constexpr int IDC_REFRESH = 1030;
    static constexpr int IDC_SWITCH_TO = 1036;
    static constexpr int IDC_OPEN_NEW = 1029;
    static constexpr int IDC_CLOSE_SELECTED = 1011;
    static constexpr int IDC_CLOSE_ALL = 1012;

    // Starts a new client for a file text, saving first as the launcher allows (RunWinCvs
    // with the save-first flag set and without reuse: a client that ignored the close
    // request must not be taken for the new one).
    using RunWinCvsFunction = std::function<void(const std::string& file)>;

    // manager may be null: the dialog then ends at once, silently.
    CWinCvsSessionsModel(CProcessManager* manager, RunWinCvsFunction runWinCvs);
    // Shows these file texts as its rows, without a manager (previews); any button then
    // finds no session.
    explicit CWinCvsSessionsModel(std::vector<std::string> rows);

    [[nodiscard]] int ResourceId() const override { return IDD; }

    // What the view does after an action.
    enum class Next { Stay, CloseOk, CloseCancel };

    // The dialog's start: fills the rows; CloseCancel when there is nothing to show.
    virtual Next Start();
    virtual Next RefreshSessions();
    virtual Next SwitchToSelected();
    virtual Next OpenNew();
    virtual Next CloseSelected();
    virtual Next CloseAll();

    // The sessions' file texts, oldest first (row n is Rows()[n - 1]).
    [[nodiscard]] virtual const std::vector<std::string>& Rows() const { return rows_; }
    // The texts of a row's two columns, "No" and "File".
    [[nodiscard]] virtual std::string NumberText(std::size_t row) const;
    [[nodiscard]] virtual std::string FileText(std::size_t row) const;

    // The selected row (from 0), or -1; the view sets it when the user picks a row.
    [[nodiscard]] virtual int Selected() const { return selected_; }
    virtual void Select(int row);
    // The selected row's file text; empty for a session without file or no selection.
    [[nodiscard]] virtual std::string GetSelectedFile() const;

    // A message box to show before the dialog closes ("No WinCvs Active Sessions."); taken
    // once.
    [[nodiscard]] virtual std::string TakeMessage();

private:
    bool FillSessions();

    CProcessManager* manager_;
    RunWinCvsFunction runWinCvs_;
    std::vector<std::string> rows_;
    int selected_ = -1;
    std::string message_;
};

} // namespace orvix
