/*
 * Builds the Wizard dialog in code, turns clicks and keys into calls on the model, and then
 * redraws the list, the counts and the button states from what the model holds. A command first
 * copies the command row into the model's state, then runs in the model, and its outcome decides
 * whether the dialog closes. Loading and refreshing share one flag that keeps them from nesting,
 * because the model reports progress through a dialog that lets events in. A timer polls the
 * running command, so its output and the Stop button stay current without a call from the
 * executor.
 */
#include "wizard/ui/wizard_view.h"

#include "platform/ui/image_strip.h"
#include "platform/ui/message_box.h"
#include "resources/images/bitmaps.h"
#include "settings/ui/mru_combo_box.h"
#include "wizard/ui/command_template_view.h"
#include "wizard/ui/no_selection_view.h"
#include "wizard/ui/progress_dlg.h"
#include "wizard/ui/wizard_list_ctrl.h"
#include "wizard/wizard_toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvix::wizard::ui {

using namespace platform::ui;
using platform::MessageBoxRequest;
using platform::MessageButtons;
using platform::MessageIcon;
using settings::ui::CMRUComboBox;
using settings::ui::CSmartComboBox;

namespace {
// Keeps the wait cursor up while a load runs.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop in the
    // destructor. Copying is deleted because a copy's destructor would pop a cursor it never
    // pushed.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

// An id that FindBitmap does not know gives a null icon, so a button made with it still appears
// with its text.
QIcon BitmapIcon(int bitmapId) {
    const resources::BitmapResource* bitmap = resources::FindBitmap(bitmapId);
    if (!bitmap)
        return {};
    const QByteArray data(reinterpret_cast<const char*>(bitmap->data),
                          static_cast<qsizetype>(bitmap->size));
    return QIcon(QPixmap::fromImage(RenderImage(data, QSize(16, 16))));
}

// The controls are created as children of the dialog, so Qt deletes them with it and the raw
// pointers kept in the members need no cleanup. Nothing is loaded here: settings, rows and the
// poll timer wait for OnInitDialog.
CWizardView::CWizardView(CWizardModel& model, QWidget* parent)
    : CResizableDialog(CWizardModel::IDD, "Wizard", parent), model_(model) {
    setWindowTitle(QStringLiteral("Orvix Wizard"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    toolbar_ = new QToolBar(this);
    SetControlId(toolbar_, kWizardToolbarId);
    BuildToolbar();

    list_ = new CWizardListCtrl(model_.list, this);

    auto* tipIcon = new QLabel(this);
    SetControlId(tipIcon, IDC_TIP_ICON);
    tipIcon->setPixmap(BitmapIcon(387).pixmap(16, 16));
    auto* tip = new QLabel(
        QStringLiteral("Tip: Hold the Ctrl key and click the columns for multi-sort."), this);
    SetControlId(tip, IDC_TIP);

    auto* commandLabel = new QLabel(QStringLiteral("&Command:"), this);
    SetControlId(commandLabel, IDC_COMMAND_LABEL);
    command_ = new CMRUComboBox(this);
    SetControlId(command_, IDC_COMMAND);
    command_->setInsertPolicy(QComboBox::NoInsert);
    command_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    command_->setMinimumContentsLength(30);
    commandLabel->setBuddy(command_);
    // A combo box has a line edit only while it is editable, hence the check. The filter lets
    // eventFilter see focus entering and leaving the box.
    if (command_->lineEdit())
        command_->lineEdit()->installEventFilter(this);
    auto* templates = new QPushButton(QStringLiteral("&..."), this);
    SetControlId(templates, IDC_TEMPLATES);
    templates->setAutoDefault(false);
    connect(templates, &QPushButton::clicked, this, [this] { ChooseTemplate(); });
    run_ = Button(IDC_RUN, QStringLiteral("&Run!"), 131);
    // The model reads the command from its own state and not from the box, so the controls must be
    // copied before Run is called.
    connect(run_, &QPushButton::clicked, this, [this] {
        TakeCommandControls();
        AfterCommand(model_.Run(*this));
    });
    stop_ = Button(IDC_STOP, QStringLiteral("&Stop"), 118); // the Stop CVS command's image
    stop_->setToolTip(QStringLiteral("Stop the CVS command that is running"));
    stop_->setEnabled(false);
    connect(stop_, &QPushButton::clicked, this, [this] {
        model_.StopRun();
        UpdateRun();
    });
    // The run's latest output, shown once a run writes something while the dialog is open.
    output_ = new QPlainTextEdit(this);
    SetControlId(output_, IDC_RUN_OUTPUT);
    output_->setReadOnly(true);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Older lines fall off the top once the document holds more than 200, which bounds the cost of
    // setting the text again on each change.
    output_->setMaximumBlockCount(200);
    // Room for six lines plus 12 pixels for the frame and margins: with a line spacing of 16 the
    // box is 6 * 16 + 12 = 108 pixels high.
    output_->setFixedHeight(output_->fontMetrics().lineSpacing() * 6 + 12);
    output_->hide();
    // Only set up here. OnInitDialog starts it after it has noted which output version already
    // exists.
    runTimer_ = new QTimer(this);
    runTimer_->setInterval(kRunPollMs);
    connect(runTimer_, &QTimer::timeout, this, [this] { UpdateRun(); });
    interactive_ = new QCheckBox(QStringLiteral("&Int/TT&Y"), this);
    SetControlId(interactive_, IDC_INTERACTIVE);

    // Close is the default button at first, so Enter closes the dialog unless the command box has
    // the focus; eventFilter moves the default to Run and back.
    close_ = MakeButton(IDOK, QStringLiteral("Close"), true);
    dontClose_ = new QCheckBox(QStringLiteral("Do&n't close"), this);
    SetControlId(dontClose_, IDC_DONT_CLOSE);
    scope_ = new CSmartComboBox(CSmartComboBox::AutoDropWidth, this);
    SetControlId(scope_, IDC_SCOPE);
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so FillScopeBox can
    // refill the box during a load without starting another one.
    connect(scope_, &QComboBox::activated, this, [this](int index) { Reload(index); });
    auto* refresh = Button(IDC_REFRESH, QStringLiteral("Refresh(F5)"), 130);
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    selectMod_ = Button(IDC_SELECT_MOD, QStringLiteral("Select &Mod."), 133);
    // The model's selection changes first and ShowSelection then copies it to the widget. The
    // first selected row gets the focus so that the keyboard continues from there.
    connect(selectMod_, &QPushButton::clicked, this, [this] {
        model_.list.SelectModified();
        list_->ShowSelection();
        list_->setFocus();
        list_->FocusRow(model_.list.FirstSelected());
        UpdateControls();
    });
    offlineDiff_ = Button(IDC_OFFLINE_DIFF, QStringLiteral("Offline &Diff..."), 128);
    connect(offlineDiff_, &QPushButton::clicked, this, [this] {
        TakeCommandControls();
        AfterCommand(model_.OfflineDiff(*this));
    });
    open_ = new QToolButton(this);
    SetControlId(open_, IDC_OPEN);
    open_->setText(QStringLiteral("&Open"));
    open_->setIcon(BitmapIcon(129));
    open_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button's main part performs a plain Open through its clicked signal, while the arrow
    // beside it opens the menu with the other ways to open.
    open_->setPopupMode(QToolButton::MenuButtonPopup);
    open_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* menu = new QMenu(open_);
    const std::pair<int, const char*> entries[] = {{ID_WIZARD_OPEN, "&Open"},
                                                   {ID_WIZARD_OPEN_WINCVS, "Open With &WinCvs..."},
                                                   {0, nullptr},
                                                   {ID_WIZARD_OPEN_AS_TEXT, "Open As &Text"}};
    // An entry without text stands for a separator and has no action or id.
    for (const auto& [id, text] : entries) {
        if (!text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(ControlName(id));
        // The id is copied into the lambda because the loop's binding is gone by the time the
        // action is triggered.
        connect(action, &QAction::triggered, this, [this, id = id] { OpenCommand(id); });
    }
    open_->setMenu(menu);
    connect(open_, &QToolButton::clicked, this, [this] { OpenCommand(ID_WIZARD_OPEN); });
    selectAll_ = Button(IDC_SELECT_ALL, QStringLiteral("Select &All"), 132);
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        model_.list.SelectAll();
        list_->ShowSelection();
        UpdateControls();
    });
    toggle_ = Button(IDC_TOGGLE, QStringLiteral("&Toggle"), 136);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        model_.list.ToggleSelection();
        list_->ShowSelection();
        list_->setFocus();
        UpdateControls();
    });

    auto* info = new QGroupBox(QStringLiteral("Info"), this);
    SetControlId(info, IDC_INFO);
    files_ = new QLineEdit(info);
    SetControlId(files_, IDC_FILES);
    modified_ = new QLineEdit(info);
    SetControlId(modified_, IDC_MODIFIED);
    for (QLineEdit* edit : {files_, modified_}) {
        edit->setReadOnly(true);
        // Tab skips these read-only fields, but a click still gives them the focus so that their
        // text can be selected and copied.
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    more_ = new QPushButton(QStringLiteral("More&..."), info);
    SetControlId(more_, IDC_MORE);
    more_->setAutoDefault(false);
    connect(more_, &QPushButton::clicked, this, [this] { ShowSummary(); });
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(files_);
    infoLayout->addWidget(modified_);
    infoLayout->addWidget(more_);

    // This button never shows. OnInitDialog finds it by its id and clicks it for the first load;
    // the -1 asks Reload to reread the present scope instead of changing it.
    auto* reread = new QPushButton(QStringLiteral("Reread(hidden)"), this);
    SetControlId(reread, IDC_REREAD);
    reread->hide();
    connect(reread, &QPushButton::clicked, this, [this] { Reload(-1); });

    auto* right = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{close_, dontClose_, scope_, refresh,
                                                      selectMod_, offlineDiff_, open_,
                                                      selectAll_, toggle_})
        right->addWidget(w);
    right->addStretch(1);
    right->addWidget(info);

    auto* tipRow = new QHBoxLayout;
    tipRow->addWidget(tipIcon);
    tipRow->addWidget(tip, 1);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(commandLabel);
    commandRow->addWidget(command_, 1);
    commandRow->addWidget(templates);
    commandRow->addWidget(run_);
    commandRow->addWidget(stop_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(toolbar_, 0, 0);
    grid->addWidget(list_, 1, 0);
    grid->addLayout(tipRow, 2, 0);
    grid->addLayout(commandRow, 3, 0);
    grid->addLayout(right, 0, 1, 3, 1);
    grid->addWidget(interactive_, 3, 1);
    grid->addWidget(output_, 4, 0, 1, 2);
    // Extra space goes to the list's row and column, so enlarging the dialog enlarges the list and
    // leaves the command row and the right column at their own size.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    resize(760, 480);

    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    // Key events go to the child that has the focus, so F5 is caught at application level. Qt
    // removes the filter by itself when the dialog is destroyed.
    QApplication::instance()->installEventFilter(this);
}

// Defined here because the header only forward declares CProgressDlg, and unique_ptr needs the
// complete type to delete it.
CWizardView::~CWizardView() = default;

// Auto-default is off so that a button which gains the focus does not take the Enter key away from
// Close or Run.
QPushButton* CWizardView::Button(int id, const QString& text, int bitmap) {
    auto* button = new QPushButton(BitmapIcon(bitmap), text, this);
    SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

void CWizardView::BuildToolbar() {
    toolbar_->setIconSize(QSize(16, 16));
    int group = 0;
    for (const WizardButton& b : WizardButtons()) {
        // A separator goes in wherever the group number changes. Groups 0, 0, 1, 1 give one
        // separator, before the third button, so buttons of a group must stand together in the
        // table.
        if (b.group != group) {
            toolbar_->addSeparator();
            group = b.group;
        }
        const QString tip = QString::fromStdString(ButtonToolTip(b));
        QAction* action = toolbar_->addAction(BitmapIcon(b.bitmapId), tip);
        action->setToolTip(tip);
        action->setObjectName(QStringLiteral("action%1").arg(b.commandId));
        if (QWidget* w = toolbar_->widgetForAction(action))
            SetControlId(w, b.commandId);
        const int id = b.commandId;
        connect(action, &QAction::triggered, this, [this, id] { ToolbarCommand(id); });
        // UpdateControls walks these pairs to enable or disable each action by its command id.
        actions_.emplace_back(b.commandId, action);
    }
}

// Made on first use and then kept for the life of the view, so successive loads share one dialog.
// The model reaches the same object through Progress().
CProgressDlg& CWizardView::ProgressDialog() {
    if (!progress_)
        progress_ = std::make_unique<CProgressDlg>(this);
    return *progress_;
}

IWizardProgress& CWizardView::Progress() {
    return ProgressDialog();
}

// Blocks until the dialog is closed. The caller owns the dialog data and reads the chosen folder
// from it after a true result; anything but OK returns false and the run is dropped.
bool CWizardView::ShowNoSelection(CCmdNoSel& dialog) {
    CCmdNoSelView view(dialog, this);
    return view.DoModal() == IDOK;
}

// The settings come first because the check box label and the scope box are both filled from the
// model's state.
void CWizardView::OnInitDialog() {
    model_.LoadSettings();
    interactive_->setText(model_.state.cvsguiProtocol ? QStringLiteral("TT&Y")
                                                      : QStringLiteral("&Interactive"));
    FillScopeBox();
    CResizableDialog::OnInitDialog();
    UpdateInfo();
    UpdateControls();
    // Output of runs that ended before the dialog opened is the pane's, not shown here.
    shownVersion_ = model_.RunProgress().version;
    UpdateRun();
    runTimer_->start();
    // The first load runs once the dialog is on the screen; scripts wait for it.
    SetBusy(true);
    // A zero timeout runs once control is back in the event loop. The busy mark set above stays on
    // until that first Reload finishes, so there is no gap in which the empty list looks ready.
    QTimer::singleShot(0, this, [this] {
        if (auto* reread = FindControl<QPushButton>(*this, IDC_REREAD))
            reread->click();
    });
}

// DDX_Check works on ints, so the two flags pass through locals and are written back afterwards;
// without the write-back a changed check box would not reach the state.
void CWizardView::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_COMMAND, model_.state.command);
    settings::ui::DDX_MRUCombo(dx, IDC_COMMAND, model_.state.history);
    int interactive = model_.state.interactive ? 1 : 0;
    int dontClose = model_.state.dontClose ? 1 : 0;
    DDX_Check(dx, IDC_INTERACTIVE, interactive);
    DDX_Check(dx, IDC_DONT_CLOSE, dontClose);
    model_.state.interactive = interactive != 0;
    model_.state.dontClose = dontClose != 0;
}

// Must run before a model call that uses the command, its history or the two check boxes. The
// scope is not taken here because Reload hands it over as an index.
void CWizardView::TakeCommandControls() {
    model_.state.command = command_->currentText().toStdString();
    model_.state.history = command_->SaveMRU();
    model_.state.interactive = interactive_->isChecked();
    model_.state.dontClose = dontClose_->isChecked();
}

void CWizardView::OnOK() {
    TakeCommandControls();
    model_.SaveSettings();
    done(QDialog::Accepted);
}

void CWizardView::SetBusy(bool busy) {
    setProperty(kDialogBusyProperty, busy);
}

// An index outside the entries leaves the box without a choice. With a saved index of 4 and only
// the three fixed entries present at opening, the box is blank until the first load adds the
// projects and refills it.
void CWizardView::FillScopeBox() {
    scope_->clear();
    for (const std::string& entry : model_.scopeEntries)
        scope_->addItem(QString::fromStdString(entry));
    const int index = model_.state.scopeIndex;
    scope_->setCurrentIndex(index >= 0 && index < scope_->count() ? index : -1);
}

// A negative index rereads the current scope; any other index switches to that entry first. Both
// ways return the row to bring into view, or a negative number when there is none.
void CWizardView::Reload(int scopeIndex) {
    // The progress dialog lets Qt deliver events between files; a load never starts inside
    // another one.
    if (loading_)
        return;
    // The rollback clears the flag on every way out of the function, including an exception, so a
    // failed load does not block later ones.
    const QScopedValueRollback<bool> loading(loading_, true);
    SetBusy(true);
    {
        WaitCursor wait;
        const int scroll =
            scopeIndex < 0 ? model_.Reload(*this) : model_.ChangeScope(scopeIndex, *this);
        list_->ShowRows();
        // Refilled after the load because the load rebuilds the entries and may have moved or
        // reset the current index.
        FillScopeBox();
        if (list_->isEnabled()) {
            list_->setFocus();
            // With nothing selected the focus goes to row 0, so the arrow keys have a starting
            // point.
            const int first = model_.list.FirstSelected();
            list_->FocusRow(first >= 0 ? first : 0);
        }
        // Comes after FocusRow so that the row the model asked for decides the final scroll
        // position.
        if (scroll >= 0)
            list_->scrollToItem(list_->topLevelItem(scroll));
        UpdateInfo();
        UpdateControls();
    }
    // Cleared last, when rows, counts and buttons agree, because whoever waits on the property
    // takes the dialog as ready from here on.
    SetBusy(false);
}

// Rereads the status of the rows already listed and does not look for new files, which Reload
// does. It shares loading_ with Reload, so F5 pressed during a load is ignored.
void CWizardView::Refresh() {
    if (loading_)
        return;
    const QScopedValueRollback<bool> loading(loading_, true);
    SetBusy(true);
    {
        WaitCursor wait;
        model_.RefreshStatus(*this);
        list_->ShowRows();
        UpdateInfo();
        UpdateControls();
    }
    SetBusy(false);
}

void CWizardView::UpdateRun() {
    const WizardRun run = model_.RunProgress();
    // Set before the version check, because a run can end without writing anything more and Stop
    // must still be disabled.
    stop_->setEnabled(run.active);
    if (run.version == shownVersion_)
        return;
    // The text is replaced only when the version has moved on. Otherwise each timer tick would
    // undo the user's scrolling and selection.
    shownVersion_ = run.version;
    // The explicit length keeps output that contains a zero byte from being cut short there.
    output_->setPlainText(QString::fromUtf8(run.output.data(), qsizetype(run.output.size())));
    output_->show();
    // The end in view, from the start of its lines (a prompt is short, a header long).
    output_->moveCursor(QTextCursor::End);
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
    output_->horizontalScrollBar()->setValue(0);
}

// Brings the dialog in line with the model after a command. The run state is read at once, so Stop
// does not wait up to 200 ms for the next tick, and closing comes last.
void CWizardView::AfterCommand(WizardOutcome outcome) {
    UpdateRun();
    // A toolbar command puts its command into the box; Unedit checks the box.
    if (command_->currentText().toStdString() != model_.state.command)
        command_->setEditText(QString::fromStdString(model_.state.command));
    interactive_->setChecked(model_.state.interactive);
    if (outcome == WizardOutcome::Close)
        done(QDialog::Accepted);
}

void CWizardView::ToolbarCommand(int commandId) {
    TakeCommandControls();
    AfterCommand(model_.RunToolbarCommand(commandId, *this));
}

// Opening files uses just the selection, so the command controls are not copied first.
void CWizardView::OpenCommand(int menuCommand) {
    model_.Open(menuCommand);
}

// Puts the chosen template into the command box without running it, and leaves the box alone on
// cancel. The placeholder is selected last so that typing replaces it.
void CWizardView::ChooseTemplate() {
    CCommandTemplate dialog;
    CCommandTemplateView view(dialog, this);
    if (view.DoModal() != IDOK)
        return;
    command_->setEditText(QString::fromStdString(dialog.m_command));
    command_->setFocus();
    if (command_->lineEdit())
        SelectPlaceholder(*command_->lineEdit());
}

void CWizardView::ShowSummary() {
    MessageBoxRequest request;
    request.text = SummaryText(model_.list.Counters(), model_.list.GetRowCount());
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Information;
    ShowMessageBox(request, this);
}

// The file count is the number of rows, which includes the rows made for project files themselves.
void CWizardView::UpdateInfo() {
    files_->setText(QStringLiteral("%1 Files").arg(model_.list.GetRowCount()));
    modified_->setText(QStringLiteral("%1 Modified").arg(model_.list.Counters().modified));
}

// Call after anything that changes the rows or the selection. An empty flags list means no row is
// selected, which disables Offline Diff and Open.
void CWizardView::UpdateControls() {
    const std::vector<unsigned> flags = model_.list.SelectedFlags();
    // The lookup result is dereferenced directly, so an id stored in actions_ must be one that
    // FindWizardButton knows; BuildToolbar takes them from the button table.
    for (const auto& [id, action] : actions_)
        action->setEnabled(IsButtonEnabled(*FindWizardButton(id), flags));
    const bool rows = model_.list.GetRowCount() > 0;
    selectMod_->setEnabled(model_.list.Counters().modified > 0);
    offlineDiff_->setEnabled(!flags.empty());
    open_->setEnabled(!flags.empty());
    selectAll_->setEnabled(rows);
    toggle_->setEnabled(rows);
    more_->setEnabled(rows);
}

// Sees events of the whole application, so the window test confines F5 to this dialog and leaves a
// progress or message box on top of it alone.
bool CWizardView::eventFilter(QObject* watched, QEvent* event) {
    // F5 released anywhere in the dialog, whichever control has the focus, refreshes.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key produces repeated release events; skipping them gives one refresh for each
        // real release. Returning true keeps the key from the control that had the focus.
        if (key->key() == Qt::Key_F5 && !key->isAutoRepeat()) {
            Refresh();
            return true;
        }
    }
    if (command_ && watched == command_->lineEdit()) {
        // While the command box has the focus, Enter runs the command.
        if (event->type() == QEvent::FocusIn) {
            // The hint is ordinary text in the box, so it is cleared on entry; left in place it
            // would be taken as the command.
            if (command_->currentText() == QLatin1String(kCommandHint))
                command_->setEditText(QString());
            close_->setDefault(false);
            run_->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            run_->setDefault(false);
            close_->setDefault(true);
        }
    }
    return CResizableDialog::eventFilter(watched, event);
}

} // namespace orvix::wizard::ui
