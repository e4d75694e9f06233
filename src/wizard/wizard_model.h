// The Wizard (dialog 188, "Orvix Wizard") as its view sees it: the dialog's state, the file
// list, the scope entries, and the operations behind its buttons. The add-in module
// implements the operations (CWizard, wizard.h); the view, which may live in another binary
// with its own copies of the process-wide services, reaches them only through these virtual
// functions and reads the plain data members. The model is owned by the code that shows the
// dialog; everything here runs on the UI thread while the dialog is open.
#pragma once

#include "platform/dialog_host.h"
#include "wizard/no_selection.h"
#include "wizard/wizard_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::wizard {

// The progress dialog (103) while a load or refresh runs: a text line, a bar over 0 ... upper
// and Cancel. Step moves the bar by one and shows the text after letting the window system
// deliver what is pending; it answers false once Cancel was pressed (and clears that).
class IWizardProgress {
public:
    virtual void Open(std::string_view caption, int upper) = 0;
    [[nodiscard]] virtual bool Step(const std::string& text) = 0;
    // Whether Cancel was pressed since the last look; clears it.
    [[nodiscard]] virtual bool TakeCancel() = 0;
    virtual void Close() = 0;

protected:
    ~IWizardProgress() = default;
};

// What the model asks of its view while it works.
class IWizardView {
public:
    virtual IWizardProgress& Progress() = 0;
    // Shows the no-selection dialog (168) modally; true for "&Yes".
    virtual bool ShowNoSelection(CCmdNoSel& dialog) = 0;

protected:
    ~IWizardView() = default;
};

inline constexpr std::string_view kScopeActiveProject = "<Active Project>";
inline constexpr std::string_view kScopeWorkspace = "<Workspace>";
inline constexpr std::string_view kScopeResource = "<Resource (Select Read-Only)>";
inline constexpr int kScopeResourceIndex = 2;

// The dialog's state, exchanged with its controls.
struct WizardState {
    int scopeIndex = 0;
    std::string scopeText;
    std::string command;
    std::string history; // the command box's remembered entries (MRU list text)
    bool interactive = false;
    bool dontClose = false;
    bool cvsguiProtocol = false; // the check box reads "TT&Y" then, else "&Interactive"
};

// The CVS run as the Wizard shows it while it covers the pane: whether one is going (Stop
// is enabled then) and the latest output of the runs.
struct WizardRun {
    bool active = false;
    std::uint64_t version = 0; // changes whenever the output does
    std::string output;
};

// What happens to the dialog after a command.
enum class WizardOutcome { Stay, Close };

// The Open button's menu.
inline constexpr int ID_WIZARD_OPEN = 32825;
inline constexpr int ID_WIZARD_OPEN_AS_TEXT = 32826;
inline constexpr int ID_WIZARD_OPEN_WINCVS = 32827;

class CWizardModel : public platform::DialogModel {
public:
    static constexpr int IDD = 188;

    [[nodiscard]] int ResourceId() const override { return IDD; }

    WizardState state;
    CWizardList list;
    std::vector<std::string> scopeEntries; // three fixed entries, then the projects

    // The settings into the state (at dialog initialisation).
    virtual void LoadSettings() = 0;
    // The state into the settings (Close); nothing while the resource scope is shown.
    virtual void SaveSettings() = 0;

    // Gathers the list for the current scope again. Returns the row to scroll into view, or
    // -1. The selection is in the rows.
    virtual int Reload(IWizardView& view) = 0;
    // The user picked a scope entry: takes it and reloads.
    virtual int ChangeScope(int index, IWizardView& view) = 0;
    // Reads the CVS state of every listed row again (F5).
    virtual void RefreshStatus(IWizardView& view) = 0;

    // Run! with the command box's text and the selection.
    virtual WizardOutcome Run(IWizardView& view) = 0;
    // A toolbar button (its command id) on the selection.
    virtual WizardOutcome RunToolbarCommand(int commandId, IWizardView& view) = 0;
    // "Offline &Diff..." on the selection; never closes the Wizard.
    virtual WizardOutcome OfflineDiff(IWizardView& view) = 0;
    // The Open button and its menu (ID_WIZARD_OPEN...).
    virtual void Open(int menuCommand) = 0;

    // The run in progress and the latest output, asked for while the dialog is open.
    virtual WizardRun RunProgress() = 0;
    // Stops the run in progress, as Stop CVS does.
    virtual void StopRun() = 0;
};

} // namespace orvix::wizard
