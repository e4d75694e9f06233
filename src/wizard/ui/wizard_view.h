// CWizardView: the view of the Orvix Wizard (dialog 188) over its model (wizard_model.h).
// It lays out the toolbar (396), the file list, the scope box, the selection and Open
// buttons, the Info summary and the command row; it hands every button to the model and
// shows what the model changed. The dialog and its list remember their layout
// ("WizardDlgSize", "WizardListCtrl"). UI thread only.
#pragma once

#include "platform/ui/resizable_dialog.h"
#include "wizard/wizard_model.h"

#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QPushButton;
class QToolBar;
class QToolButton;

namespace orvix::settings::ui {
class CMRUComboBox;
class CSmartComboBox;
} // namespace orvix::settings::ui

namespace orvix::wizard::ui {

class CProgressDlg;
class CWizardListCtrl;

class CWizardView : public platform::ui::CResizableDialog, public IWizardView {
public:
    static constexpr int IDC_TOOLBAR_PLACE = 1197;
    static constexpr int IDC_TIP_ICON = 1198;
    static constexpr int IDC_TIP = 1184;
    static constexpr int IDC_COMMAND_LABEL = 1156;
    static constexpr int IDC_COMMAND = 1082;
    static constexpr int IDC_TEMPLATES = 1037;
    static constexpr int IDC_RUN = 1019;
    static constexpr int IDC_INTERACTIVE = 1055;
    static constexpr int IDC_DONT_CLOSE = 1052;
    static constexpr int IDC_SCOPE = 1097;
    static constexpr int IDC_REFRESH = 1030;
    static constexpr int IDC_SELECT_MOD = 1035;
    static constexpr int IDC_OFFLINE_DIFF = 1016;
    static constexpr int IDC_OPEN = 1028;
    static constexpr int IDC_SELECT_ALL = 1034;
    static constexpr int IDC_TOGGLE = 1033;
    static constexpr int IDC_INFO = 1201;
    static constexpr int IDC_FILES = 1181;
    static constexpr int IDC_MODIFIED = 1187;
    static constexpr int IDC_MORE = 1025;
    static constexpr int IDC_REREAD = 1031;
    // Ours: the Wizard covers the pane and the Stop button while it is open, so it shows
    // the run's latest output and can stop it.
    static constexpr int IDC_STOP = 1210;
    static constexpr int IDC_RUN_OUTPUT = 1211;
    // How often the run's state is looked at while the dialog is open.
    static constexpr int kRunPollMs = 200;

    static constexpr const char* kCommandHint =
        "Select the files and choose(or type) the cvs command to execute and click \"Run!\"";

    CWizardView(CWizardModel& model, QWidget* parent = nullptr);
    ~CWizardView() override;

    // IWizardView
    IWizardProgress& Progress() override;
    bool ShowNoSelection(CCmdNoSel& dialog) override;

    [[nodiscard]] CWizardListCtrl& List() const { return *list_; }
    // The progress dialog (made on first use).
    [[nodiscard]] CProgressDlg& ProgressDialog();

protected:
    void OnInitDialog() override;
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    QPushButton* Button(int id, const QString& text, int bitmap);
    void Reload(int scopeIndex);
    void Refresh();
    void AfterCommand(WizardOutcome outcome);
    void ToolbarCommand(int commandId);
    void OpenCommand(int menuCommand);
    void ChooseTemplate();
    void ShowSummary();
    void FillScopeBox();
    void UpdateInfo();
    void UpdateControls();
    void SetBusy(bool busy);
    void TakeCommandControls();
    // Shows whether a run is going and its latest output.
    void UpdateRun();

    CWizardModel& model_;
    CWizardListCtrl* list_;
    QToolBar* toolbar_;
    std::vector<std::pair<int, QAction*>> actions_;
    settings::ui::CMRUComboBox* command_;
    settings::ui::CSmartComboBox* scope_;
    QPushButton* run_;
    QPushButton* close_;
    QCheckBox* interactive_;
    QCheckBox* dontClose_;
    QPushButton* selectMod_;
    QPushButton* offlineDiff_;
    QToolButton* open_;
    QPushButton* selectAll_;
    QPushButton* toggle_;
    QPushButton* more_;
    QLineEdit* files_;
    QLineEdit* modified_;
    QPushButton* stop_;
    QPlainTextEdit* output_;
    QTimer* runTimer_;
    std::uint64_t shownVersion_ = 0;
    std::unique_ptr<CProgressDlg> progress_;
    bool loading_ = false;
};

// The icon of a bitmap resource, drawn at 16x16.
[[nodiscard]] QIcon BitmapIcon(int bitmapId);

} // namespace orvix::wizard::ui
