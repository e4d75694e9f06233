/*
 * Connects the host core's model of documents, panes and commands to the Qt widgets. User actions
 * reach the core through runCommand and its relatives, and the model's changes come back through
 * the observer methods. Text lives in the editors and in the model, so a command is run between
 * syncDocumentsToModel, which hands unsaved text over, and afterCommand, which picks up what was
 * written. BusyScope counts the calls that may run a nested event loop, and closeEvent puts a
 * close off while one is open. startUp connects add-ins before it opens the workspace; shutDown
 * closes the documents before it disconnects them.
 */
#include "main_window.h"

#include "annotation_margin.h"
#include "code_editor.h"
#include "command_bars.h"
#include "command_icons.h"
#include "command_window.h"
#include "document_tabs.h"
#include "explorer_contents.h"
#include "host_prompts.h"
#include "keyboard_dialog.h"
#include "output_window.h"
#include "shortcut_scheme.h"
#include "solution_explorer.h"
#include "window_settings.h"

#include "platform/com/bstr.h"
#include "platform/ide/addin.h"
#include "platform/portable_calls.h"
#include "platform/read_file.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_thread.h"
#include "workingcopy/annotate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include <future>
#include <map>
#include <memory>

// The icon built into the window's library (a static library must ask for its resources).
static void InitIdeResources() {
    // The static's initialiser runs the registration once, on the first call, however often the
    // icon is asked for.
    static const bool done = [] {
        // Qt's macro declares a function at the place of use and so cannot stand inside a
        // namespace; that is why this helper is outside orvix::ide.
        Q_INIT_RESOURCE(orvix_ide);
        return true;
    }();
    (void)done;
}

namespace orvix::ide {

using hosting::HostCore;
using platform::Hive;
using platform::RegValueType;

namespace {

// The pane for the window's own messages, written through note().
constexpr const char* kGeneralPane = "General";
// The start and end of a run are found by polling at this interval, so the run indicator may lag
// behind by up to half a second.
constexpr int kStateIntervalMs = 500;
// The bundled add-in's command that stops its run; its button is highlighted during a run.
constexpr const char* kStopCommand = "OrvixVC8.Connect.OrvixStopCVS";
// File > Check Out runs it by name. The menu entry is there whether or not the add-in is
// connected; a name the core does not know ends as a text in the status bar.
constexpr const char* kCheckoutCommand = "OrvixVC8.Connect.OrvixCheckout";
// The IDE's command that opens a folder as the workspace (the add-in's check out uses it).
constexpr const char* kOpenFolderCommand = "File.OpenFolder";
// The IDE's command that shows an add-in's annotation of a file beside its text.
constexpr const char* kAnnotateViewCommand = "View.Annotate";
// Run with a "diff" argument when the user asks for the differences behind an annotated line.
constexpr const char* kAnnotateCommand = "OrvixVC8.Connect.OrvixAnnotate";
// An annotation or log larger than this is not read.
constexpr std::size_t kMaxAnnotationBytes = 256u * 1024 * 1024;
// How long quitting waits for a stopped run to end before it disconnects anyway (the
// add-in's disconnection stops it again).
constexpr std::chrono::milliseconds kStopWait{5000};
// How long a second instance's request waits for the UI thread (the second instance gives
// up after 2 s).
constexpr std::chrono::milliseconds kHandOverWait{1500};
// How soon a close that waits for a worker's box looks again.
constexpr std::chrono::milliseconds kCloseRetry{50};

// The registered add-ins are the subkeys of this key, one per ProgID.
std::string AddInsKey() {
    return std::string(hosting::kIdeKey) + "\\AddIns";
}

void ShowError(QWidget* parent, const QString& caption, const QString& text) {
    platform::MessageBoxRequest request;
    request.text = text.toStdString();
    request.caption = caption.toStdString();
    request.icon = platform::MessageIcon::Error;
    platform::ui::ShowMessageBox(request, parent);
}

} // namespace

// Marks the window busy for a call that may run a nested event loop (an add-in's command
// with its dialogs, a connection that asks a question). A close that came meanwhile (a
// signal) would disconnect the add-in under its own feet; it is carried out afterwards.
class MainWindow::BusyScope {
public:
    // Scopes nest: a menu action opens one and the runCommand inside it another, so busy_ is a
    // count and not a flag.
    explicit BusyScope(MainWindow& window) : window_(window) { ++window_.busy_; }
    ~BusyScope() {
        // The outermost scope alone carries out the pending close. An inner one would close the
        // window while its caller is still at work.
        if (--window_.busy_ == 0 && window_.closePending_) {
            window_.closePending_ = false;
            // Queued rather than called here, so that the functions around the scope have returned
            // before the window closes. With the window as context the call is dropped if the
            // window is destroyed first.
            QTimer::singleShot(0, &window_, [w = &window_] { w->close(); });
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    MainWindow& window_;
};

MainWindow::MainWindow(HostCore& core, HostPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), core_(core), model_(core.model()), prompts_(prompts),
      settings_(std::make_unique<WindowSettings>(core.registry())),
      icons_(std::make_unique<CommandIcons>(core.registry())),
      shortcuts_(std::make_unique<ShortcutScheme>(core.registry())),
      dialogs_(std::make_unique<platform::ui::ScopedQtDialogHost>([this]() -> QWidget* {
          // A dialog that opens while another is modal gets that one as its parent; parented to
          // the window it could end up behind the dialog that blocks input.
          if (QWidget* modal = QApplication::activeModalWidget())
              return modal;
          return this;
      })) {
    setObjectName("mainWindow");
    setWindowIcon(ApplicationIcon());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    resize(1100, 720);

    documents_ = new DocumentTabs(this);
    setCentralWidget(documents_);
    // Tabs are saved through the model, so that its copy of the text and the file stay the same. A
    // path in modelHoldsText_ marks text that the model has and the file does not;
    // syncDocumentsToModel uses the mark to drop the copy once it is out of date.
    documents_->setSaver([this](const QString& path, const QByteArray& bytes, QString& error) {
        const std::string file = path.toStdString();
        model_.SetDocumentText(file, bytes.toStdString());
        if (!model_.SaveDocument(file)) {
            // The model keeps the text, as it keeps any it could not write.
            modelHoldsText_.insert(path);
            error = "the file could not be written";
            return false;
        }
        modelHoldsText_.remove(path);
        return true;
    });
    // The order matters: buildMenus takes the toggle actions of the docks, and the command bars
    // made further down need the Tools menu from buildMenus.
    buildDocks();
    buildMenus();

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName("statusText");
    statusLabel_->setTextFormat(Qt::PlainText);
    positionLabel_ = new QLabel(this);
    positionLabel_->setObjectName("cursorPosition");
    runBox_ = new QWidget(this);
    runBox_->setObjectName("runIndicator");
    auto* runLayout = new QHBoxLayout(runBox_);
    runLayout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(runBox_);
    spinner->setRange(0, 0); // busy, without a known end
    spinner->setMaximumSize(60, 12);
    spinner->setTextVisible(false);
    runLabel_ = new QLabel(runBox_);
    runLabel_->setObjectName("runElapsed");
    runLayout->addWidget(spinner);
    runLayout->addWidget(runLabel_);
    runBox_->hide();
    statusBar()->addWidget(statusLabel_, 1);
    statusBar()->addPermanentWidget(runBox_);
    statusBar()->addPermanentWidget(positionLabel_);

    commandBars_ = new CommandBarsView(*this, *toolsMenu_, *icons_);
    commandBars_->setTextBesideIcons(settings_->toolBarText());
    commandBars_->setShortcutLookup(
        [this](const QString& name) { return shortcuts_->shortcut(name); });
    // Asks the add-in that owns the command for its present state. A command whose add-in is not
    // connected, or offers no command target, gets the default Status.
    commandBars_->setStatusQuery([this](const hosting::NamedCommand& command) {
        CommandBarsView::Status status;
        auto connect = core_.ConnectObject(command.addIn);
        auto target = connect ? connect.As<ide::IDTCommandTarget>() : nullptr;
        if (!target)
            return status;
        com::Bstr name(command.name);
        // Starts as unsupported, so a target that leaves the flags alone gives a disabled command.
        auto flags = ide::vsCommandStatusUnsupported;
        target->QueryStatus(name.get(), ide::vsCommandStatusTextWantedNone, &flags, nullptr);
        // Both bits are required: a command that is supported but not enabled is shown greyed,
        // while the invisible bit below hides it.
        status.enabled =
            (flags & ide::vsCommandStatusSupported) && (flags & ide::vsCommandStatusEnabled);
        status.visible = !(flags & ide::vsCommandStatusInvisible);
        return status;
    });
    commandBars_->setAddInTitle([this](const std::string& progId) {
        // ProgIDs are compared without regard to case. If no registered add-in matches, or the
        // match has no friendly name, the ProgID itself is the title.
        for (const AddInChoice& a : registeredAddIns())
            if (QString::fromStdString(a.progId).compare(QString::fromStdString(progId),
                                                         Qt::CaseInsensitive) == 0 &&
                !a.friendlyName.empty())
                return QString::fromStdString(a.friendlyName);
        return QString::fromStdString(progId);
    });
    connect(commandBars_, &CommandBarsView::commandTriggered, this,
            [this](const QString& name) { runCommand(name); });

    connect(documents_, &DocumentTabs::documentOpened, this, [this](const QString& path) {
        // Tells the model of a tab the user opened; for a document that came from the model
        // through syncDocumentsFromModel the call repeats what it knows.
        model_.OpenDocument(path.toStdString());
        if (CodeEditor* editor = documents_->editor(path))
            editor->setTypingGate([this, path] { return typingGate(path); });
    });
    // The mark goes with the tab, or it would still stand for the path if the file were opened
    // again later.
    connect(documents_, &DocumentTabs::documentClosed, this, [this](const QString& path) {
        model_.CloseDocument(path.toStdString());
        modelHoldsText_.remove(path);
    });
    connect(documents_, &DocumentTabs::currentDocumentChanged, this, [this](const QString& path) {
        if (!path.isEmpty())
            model_.OpenDocument(path.toStdString());
        // Also runs with an empty path, when the last tab has gone; the position is then cleared
        // and the title loses its file name.
        explorer_->revealFile(path);
        positionLabel_->clear();
        if (CodeEditor* editor = documents_->editor(path)) {
            auto showPosition = [this, editor] {
                // Ignores a cursor that moves in an editor that is not in front, which would
                // otherwise overwrite the position of the visible one.
                if (documents_->currentWidget() != editor)
                    return;
                const QTextCursor cursor = editor->textCursor();
                // Qt counts blocks and positions from 0, so the start of the text is shown as "Ln
                // 1, Col 1".
                positionLabel_->setText(QString("Ln %1, Col %2")
                                            .arg(cursor.blockNumber() + 1)
                                            .arg(cursor.positionInBlock() + 1));
            };
            // One connection is kept, to the current editor. Without this line each switch of tabs
            // would add another, and returning to an editor would connect it twice.
            disconnect(positionConnection_);
            positionConnection_ =
                connect(editor, &QPlainTextEdit::cursorPositionChanged, this, showPosition);
            showPosition();
        }
        updateTitle();
    });
    connect(documents_, &DocumentTabs::modificationChanged, this, [this] { updateTitle(); });

    // What the model holds already (a host core that lived before this window).
    for (const std::string& pane : model_.PaneNames())
        output_->append(pane, model_.PaneText(pane));
    // Comes after the widgets are made, since the observer methods use them. What the model held
    // earlier sent this window no notification, which is why the panes above and the documents,
    // explorer and status below are brought up to date by hand.
    model_.AddObserver(this);
    // The command bars are built once the event loop runs, or at the end of startUp(), after
    // the add-ins have connected, rather than once before and once after.
    OnCommandsChanged();
    syncDocumentsFromModel();
    refreshExplorer();
    showStatus();

    stateTimer_.setInterval(kStateIntervalMs);
    connect(&stateTimer_, &QTimer::timeout, this, &MainWindow::updateCommandStates);
    // Only prepared here; typingGate starts this timer when an edit has begun for a held key.
    editWaitTimer_.setInterval(kEditWaitMs);
    connect(&editWaitTimer_, &QTimer::timeout, this, &MainWindow::releaseWritableEditors);
    stateTimer_.start();

    // The window's size and place are restored now, the docks and tool bars in startUp, once the
    // add-ins' tool bars exist.
    if (const QByteArray geometry = settings_->geometry(); !geometry.isEmpty())
        restoreGeometry(geometry);
    updateTitle();
    core_.SetHandOverHandler([this](const ide::HostRequest& request) { return handOver(request); });
    // An add-in's annotation: without arguments only the question whether this window shows
    // them; with them the file, the revision and the two files of output, read now (they
    // are gone after the call) and shown after it.
    core_.SetHostCommand(kAnnotateViewCommand, [this](const std::string& arguments) {
        if (arguments.empty())
            return true;
        const QStringList parts = QString::fromStdString(arguments).split(QLatin1Char('\n'));
        // The parts are path, revision, annotation file and log file, one to a line. Any other
        // number of lines is refused, which tells the caller that nothing will be shown.
        if (parts.size() != 4)
            return false;
        std::string annotate;
        std::string log;
        // Both files must be read completely before anything is queued, so a failure can still be
        // returned to the caller.
        if (platform::ReadPlainFile(parts[2].toStdString(), kMaxAnnotationBytes, annotate) !=
                platform::ReadFileResult::Done ||
            platform::ReadPlainFile(parts[3].toStdString(), kMaxAnnotationBytes, log) !=
                platform::ReadFileResult::Done)
            return false;
        QMetaObject::invokeMethod(
            this,
            [this, path = parts[0], revision = parts[1], annotate = std::move(annotate),
             log = std::move(log)] {
                // Tested when the queued call runs, as the window may have begun to close since
                // the command came in.
                if (!shutDown_ && !closePending_)
                    showAnnotation(path, revision, annotate, log);
            },
            Qt::QueuedConnection);
        return true;
    });
    // An add-in's check out opens its folder as the workspace; later, not inside its call.
    core_.SetHostCommand(kOpenFolderCommand, [this](const std::string& folder) {
        QMetaObject::invokeMethod(
            this,
            [this, path = QString::fromStdString(folder)] {
                if (!shutDown_ && !closePending_)
                    openWorkspace(path);
            },
            Qt::QueuedConnection);
        return true;
    });
}

QIcon MainWindow::ApplicationIcon() {
    InitIdeResources();
    QFile file(":/orvix-ide.svg");
    // A null icon is returned when the resource cannot be opened; nothing fails for lack of it.
    return file.open(QIODevice::ReadOnly) ? IconFromSvg(file.readAll().toStdString()) : QIcon();
}

MainWindow::~MainWindow() {
    // Nothing may reach this window from other threads any more.
    core_.StopChannel();
    // The handlers capture this window, so they are taken back while it still exists.
    core_.SetHandOverHandler(nullptr);
    core_.SetHostCommand(kOpenFolderCommand, nullptr);
    core_.SetHostCommand(kAnnotateViewCommand, nullptr);
    model_.RemoveObserver(this);
}

QDockWidget* MainWindow::addDock(const QString& title, const char* name, QWidget* widget,
                                 Qt::DockWidgetArea area) {
    auto* dock = new QDockWidget(title, this);
    // QMainWindow's saveState and restoreState recognise docks by object name. After a change of
    // name the saved layout no longer finds its dock.
    dock->setObjectName(name);
    dock->setWidget(widget);
    addDockWidget(area, dock);
    return dock;
}

void MainWindow::buildDocks() {
    explorer_ = new SolutionExplorer(this);
    explorerDock_ =
        addDock(tr("Solution Explorer"), "solutionExplorerDock", explorer_, Qt::LeftDockWidgetArea);
    connect(explorer_, &SolutionExplorer::fileActivated, this,
            [this](const QString& path) { openFile(path); });
    connect(explorer_, &SolutionExplorer::fileContextMenuRequested, this,
            [this](const QString& path, const QPoint& globalPos) {
                // The menu runs its own event loop, and the chosen action may run an add-in
                // command inside it. The scope keeps a close from destroying things under both.
                BusyScope busy(*this);
                std::unique_ptr<QMenu> menu = fileContextMenu(path);
                menu->exec(globalPos);
            });

    connect(explorer_, &SolutionExplorer::nodeContextMenuRequested, this,
            [this](const QStringList& files, const QPoint& globalPos) {
                BusyScope busy(*this);
                std::unique_ptr<QMenu> menu = nodeContextMenu(files);
                // With no target commands offered the menu is empty, and then no menu appears.
                if (!menu->isEmpty())
                    menu->exec(globalPos);
            });

    output_ = new OutputWindow(this);
    outputDock_ = addDock(tr("Output"), "outputDock", output_, Qt::BottomDockWidgetArea);
    // The pane the user looks at is the active one, so that an add-in's next Activate of
    // its own pane brings that pane back.
    connect(output_, &OutputWindow::paneSelected, this,
            [this](const QString& pane) { model_.ActivatePane(pane.toStdString()); });
    connect(output_, &OutputWindow::paneCleared, this,
            [this](const QString& pane) {
                // The window has emptied its pane already; only the model's text goes.
                clearingPane_ = true;
                // When the model reports this clear back on the same thread, OnPaneCleared sees
                // the flag and leaves the view alone.
                model_.ClearPane(pane.toStdString());
                clearingPane_ = false;
            });
    connect(output_, &OutputWindow::fileLinkActivated, this,
            [this](const QString& path) { openFile(path); });

    commandWindow_ = new CommandWindow(this);
    commandDock_ = addDock(tr("Command Window"), "commandWindowDock", commandWindow_,
                           Qt::BottomDockWidgetArea);
    // Both docks share the bottom area as tabs. Output is raised afterwards so that it starts as
    // the one in front.
    tabifyDockWidget(outputDock_, commandDock_);
    outputDock_->raise();
    connect(commandWindow_, &CommandWindow::commandEntered, this, &MainWindow::executeTyped);

    resizeDocks({explorerDock_}, {260}, Qt::Horizontal);
    resizeDocks({outputDock_}, {240}, Qt::Vertical);
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName("fileMenu");
    // Makes a menu entry whose slot runs inside a BusyScope, since many of these slots open
    // dialogs or run commands. The slot is copied into the connection, so the lambdas passed in
    // may be temporaries.
    auto add = [this](QMenu* menu, const QString& name, const QString& text, QKeySequence shortcut,
                      auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, slot] {
            BusyScope busy(*this);
            slot();
        });
        return action;
    };
    add(file, "openSolution", tr("Open &Solution..."), QKeySequence("Ctrl+Shift+O"),
        [this] { openSolutionDialog(); });
    add(file, "openFolder", tr("Open Fol&der..."), QKeySequence(), [this] { openFolderDialog(); });
    add(file, "openFile", tr("&Open File..."), QKeySequence::Open, [this] { openFileDialog(); });
    add(file, "checkout", tr("Chec&k Out..."), QKeySequence(),
        [this] { runCommand(kCheckoutCommand); });
    recentMenu_ = file->addMenu(tr("Recent &Workspaces"));
    recentMenu_->setObjectName("recentMenu");
    updateRecentMenu();
    file->addSeparator();
    add(file, "save", tr("&Save"), QKeySequence::Save, [this] { documents_->saveCurrent(); });
    add(file, "saveAll", tr("Save A&ll"), QKeySequence("Ctrl+Shift+S"),
        [this] { saveAllDocuments(); });
    file->addSeparator();
    add(file, "closeDocument", tr("&Close"), QKeySequence::Close, [this] {
        // With no tab open the path is empty and the command does nothing.
        if (const QString path = documents_->currentPath(); !path.isEmpty())
            documents_->closeDocument(path);
    });
    add(file, "closeSolution", tr("Close Solu&tion"), QKeySequence(), [this] { closeWorkspace(); });
    file->addSeparator();
    // close() runs inside the action's own BusyScope, so closeEvent at first only marks the close
    // as pending. The end of the scope queues a second close(), and that one is carried out.
    add(file, "exit", tr("E&xit"), QKeySequence::Quit, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName("editMenu");
    // Wraps a QPlainTextEdit method so that the editor is looked up when the action is used, not
    // when the menu is built. With no tab, or a tab that is not a text editor, nothing happens.
    auto onEditor = [this](void (QPlainTextEdit::*fn)()) {
        return [this, fn] {
            if (auto* editor = qobject_cast<QPlainTextEdit*>(documents_->currentWidget()))
                (editor->*fn)();
        };
    };
    add(edit, "undo", tr("&Undo"), QKeySequence::Undo, onEditor(&QPlainTextEdit::undo));
    add(edit, "redo", tr("&Redo"), QKeySequence::Redo, onEditor(&QPlainTextEdit::redo));
    edit->addSeparator();
    add(edit, "cut", tr("Cu&t"), QKeySequence::Cut, onEditor(&QPlainTextEdit::cut));
    add(edit, "copy", tr("&Copy"), QKeySequence::Copy, onEditor(&QPlainTextEdit::copy));
    add(edit, "paste", tr("&Paste"), QKeySequence::Paste, onEditor(&QPlainTextEdit::paste));
    edit->addSeparator();
    add(edit, "selectAll", tr("Select &All"), QKeySequence::SelectAll,
        onEditor(&QPlainTextEdit::selectAll));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName("viewMenu");
    // The dock's own action is used because Qt keeps its check mark in step with the dock, also
    // when the user closes the dock by its title bar.
    QAction* showOutput = outputDock_->toggleViewAction();
    showOutput->setText(tr("&Output"));
    showOutput->setShortcut(QKeySequence("Ctrl+Alt+O"));
    view->addAction(showOutput);
    add(view, "hideAnnotation", tr("Hide &Annotation"), QKeySequence(), [this] {
        if (auto* editor = qobject_cast<CodeEditor*>(documents_->currentWidget())) {
            QWidget* panel = editor->leftPanel();
            // The editor lets go of the panel before it is deleted. Without an annotation the
            // panel is null, and deleting null does nothing.
            editor->setLeftPanel(nullptr, 0);
            delete panel;
        }
    });
    QAction* showExplorer = explorerDock_->toggleViewAction();
    showExplorer->setText(tr("Solution &Explorer"));
    showExplorer->setShortcut(QKeySequence("Ctrl+Alt+L"));
    view->addAction(showExplorer);
    view->addSeparator();
    QAction* toolBarText = view->addAction(tr("&Text Beside Icons"));
    toolBarText->setObjectName("toolBarText");
    toolBarText->setCheckable(true);
    // Set before the signal is connected, so that showing the stored choice does not write it to
    // the settings again.
    toolBarText->setChecked(settings_->toolBarText());
    connect(toolBarText, &QAction::toggled, this, [this](bool on) {
        settings_->setToolBarText(on);
        commandBars_->setTextBesideIcons(on);
    });

    toolsMenu_ = menuBar()->addMenu(tr("&Tools"));
    toolsMenu_->setObjectName("toolsMenu");
    // QMenu does not show its actions' tooltips unless asked to.
    toolsMenu_->setToolTipsVisible(true);
    add(toolsMenu_, "addInManager", tr("&Add-in Manager..."), QKeySequence(),
        [this] { showAddInManager(); });
    add(toolsMenu_, "keyboard", tr("&Keyboard..."), QKeySequence(),
        [this] { showKeyboardDialog(); });
    QAction* showCommands = commandDock_->toggleViewAction();
    showCommands->setText(tr("&Command Window"));
    showCommands->setShortcut(QKeySequence("Ctrl+Alt+A"));
    // triggered comes from the user's choice and not from a programmed change, so restoring a
    // layout with this dock open does not take the focus to the command line.
    connect(showCommands, &QAction::triggered, this, [this](bool on) {
        if (on) {
            commandDock_->raise();
            commandWindow_->input()->setFocus();
        }
    });
    toolsMenu_->addAction(showCommands);
    toolsMenu_->addSeparator();

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("helpMenu");
    add(help, "about", tr("&About Orvix IDE"), QKeySequence(), [this] {
        platform::MessageBoxRequest request;
        request.caption = "About Orvix IDE";
        request.icon = platform::MessageIcon::Information;
        request.text = "Orvix IDE " + QApplication::applicationVersion().toStdString() +
                       "\n\nAn IDE shell that loads IDE add-ins the way the IDE does.";
        platform::ui::ShowMessageBox(request, this);
    });
}

void MainWindow::updateRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = settings_->recentWorkspaces();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        // The number serves as the keyboard mnemonic: the first entry for /w/a.sln reads "&1
        // /w/a.sln", with 1 as its key.
        QAction* action = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(path));
        connect(action, &QAction::triggered, this, [this, path] {
            BusyScope busy(*this);
            // Checked when the entry is chosen, since the workspace may have gone after the menu
            // was filled. The stale entry is then removed from the settings and the menu is filled
            // again.
            if (!QFileInfo::exists(path)) {
                ShowError(this, "Open Workspace", QString("%1 does not exist any more.").arg(path));
                settings_->removeRecentWorkspace(path);
                updateRecentMenu();
                return;
            }
            openWorkspace(path);
        });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void MainWindow::updateTitle() {
    QString title = "Orvix IDE";
    const std::string solution = model_.SolutionFullPath();
    if (!solution.empty()) {
        const QFileInfo info(QString::fromStdString(solution));
        // A folder keeps its full name, a solution loses its last extension: "/w/app.v2" as a
        // folder gives "app.v2", "/w/app.v2.sln" gives the same. With main.cpp modified the whole
        // title is "main.cpp * - app.v2 - Orvix IDE".
        title = (info.isDir() ? info.fileName() : info.completeBaseName()) + " - " + title;
    }
    const QString current = documents_->currentPath();
    if (!current.isEmpty())
        title = QFileInfo(current).fileName() + (documents_->isModified(current) ? " *" : "") +
                " - " + title;
    setWindowTitle(title);
}

void MainWindow::note(const QString& message) {
    // The pane is asked for before each text, so that the first message already finds it.
    model_.AddPane(kGeneralPane);
    model_.PaneOutput(kGeneralPane, message.toStdString() + "\n");
}

// ---- observer ---------------------------------------------------------------------------

void MainWindow::OnPaneText(const std::string& pane, const std::string& text) {
    output_->append(pane, text);
}

void MainWindow::OnPaneActivated(const std::string& pane) {
    output_->activate(pane);
    // Widgets may be shown and raised on the UI thread alone, and this notification may come from
    // another; the call is therefore queued.
    QMetaObject::invokeMethod(
        this,
        [this] {
            outputDock_->show();
            outputDock_->raise();
        },
        Qt::QueuedConnection);
}

void MainWindow::OnPaneCleared(const std::string& pane) {
    // The thread is compared as well because the flag speaks for a clear made on the UI thread. A
    // clear that another thread makes at the same moment must still empty the view.
    if (!(clearingPane_ && QThread::currentThread() == thread()))
        output_->clear(pane);
}

void MainWindow::OnStatusText(const std::string& text) {
    {
        // The text is set here and read in showStatus, possibly on different threads, so the mutex
        // covers the string itself.
        std::lock_guard lock(statusMutex_);
        pendingStatus_ = text;
    }
    // At most one update waits in the queue. Three texts in quick succession post a single
    // showStatus, which shows the third.
    if (!statusPosted_.exchange(true))
        QMetaObject::invokeMethod(this, &MainWindow::showStatus, Qt::QueuedConnection);
}

void MainWindow::OnCommandsChanged() {
    // An add-in that registers many commands in a row causes one rebuild, not one for each
    // command.
    if (!commandsPosted_.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A direct call of rebuildCommands, as in connectAddIn, clears the flag; the
                // queued rebuild then has nothing left to do.
                if (commandsPosted_)
                    rebuildCommands();
            },
            Qt::QueuedConnection);
}

void MainWindow::OnCommandBarsChanged() {
    OnCommandsChanged();
}

void MainWindow::OnDocumentsChanged() {
    if (!documentsPosted_.exchange(true))
        QMetaObject::invokeMethod(this, &MainWindow::syncDocumentsFromModel, Qt::QueuedConnection);
}

void MainWindow::showStatus() {
    // Cleared before the text is read. A text that arrives after the read posts a new call;
    // cleared afterwards, the flag could swallow that text.
    statusPosted_ = false;
    std::string text;
    {
        std::lock_guard lock(statusMutex_);
        text = pendingStatus_;
    }
    statusLabel_->setText(QString::fromStdString(text));
}

QString MainWindow::statusText() const {
    return statusLabel_->text();
}

// ---- commands ---------------------------------------------------------------------------

void MainWindow::rebuildCommands() {
    // Cleared first, so that a change made during the rebuild is posted again rather than lost.
    commandsPosted_ = false;
    commandBars_->rebuild(model_);
    // Offered beside the model's commands; saveAllDocuments runs it under the same name.
    QStringList names{"FileSaveAll"};
    for (const hosting::NamedCommand& c : model_.Commands())
        names << QString::fromStdString(c.name);
    commandWindow_->setCommandNames(names);
}

// Called by the state timer and after each command, so buttons follow a command at once and other
// changes within the interval.
void MainWindow::updateCommandStates() {
    commandBars_->updateStates();
    updateRunState();
}

QWidget* MainWindow::runIndicator() const {
    return runBox_;
}

void MainWindow::updateRunState() {
    const bool active = core_.AnyRunActive();
    // The clock starts when a run is first seen, so the time shown counts from that look and not
    // from the run's real start.
    if (active && !runActive_)
        runClock_.start();
    // The work below is for the moments when a run begins or ends; the text of the elapsed time
    // further down is renewed on each call.
    if (active != runActive_) {
        runActive_ = active;
        runBox_->setVisible(active);
        commandBars_->setHighlighted(kStopCommand, active);
        // What the run changed in the working copy shows at once.
        if (!active) {
            explorer_->refreshStates();
            // The run may have made files writable, so editors that refused typing or hold a key
            // are looked at again.
            releaseWritableEditors();
        }
    }
    if (active) {
        const qint64 seconds = runClock_.elapsed() / 1000;
        // The seconds are padded to two digits: 65 seconds give "1:05". Minutes are not turned
        // into hours, so 3700 seconds give "61:40".
        runLabel_->setText(tr("CVS running %1:%2")
                               .arg(seconds / 60)
                               .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }
}

QToolBar* MainWindow::toolBar(const QString& barName) const {
    return commandBars_->toolBar(barName);
}

// Hands unsaved text to the model before the command, so that a command which saves documents
// writes what the editors show, and reads the result back after it. A result other than Done goes
// to the status bar, after afterCommand, and is also returned for callers that report it
// elsewhere.
HostCore::ExecResult MainWindow::runCommand(const QString& name, const QString& arguments) {
    BusyScope busy(*this);
    syncDocumentsToModel();
    const HostCore::ExecResult result =
        core_.ExecuteCommand(name.toStdString(), arguments.toStdString());
    afterCommand();
    switch (result) {
    case HostCore::ExecResult::Done:
        break;
    case HostCore::ExecResult::Unknown:
        model_.SetStatusText("Command \"" + name.toStdString() + "\" is not valid.");
        break;
    case HostCore::ExecResult::NotHandled:
        model_.SetStatusText("Command \"" + name.toStdString() + "\" is not available.");
        break;
    case HostCore::ExecResult::Failed:
        model_.SetStatusText("Command \"" + name.toStdString() + "\" failed.");
        break;
    }
    return result;
}

void MainWindow::executeTyped(const QString& name, const QString& arguments) {
    // runCommand has already put a failure into the status bar; it is repeated in the command
    // window, where the user typed the name.
    switch (runCommand(name, arguments)) {
    case HostCore::ExecResult::Done:
        // What the command wrote is what the user wants to see next.
        if (const std::string pane = model_.ActivePane(); !pane.empty()) {
            output_->activate(pane);
            outputDock_->show();
            outputDock_->raise();
        }
        break;
    case HostCore::ExecResult::Unknown:
        commandWindow_->log(QString("Command \"%1\" is not valid.").arg(name));
        break;
    case HostCore::ExecResult::NotHandled:
        commandWindow_->log(QString("Command \"%1\" is not available.").arg(name));
        break;
    case HostCore::ExecResult::Failed:
        commandWindow_->log(QString("Command \"%1\" failed.").arg(name));
        break;
    }
}

bool MainWindow::saveAllDocuments() {
    runCommand("FileSaveAll");
    // Success is judged by what is still modified, not by the command's result, since one file may
    // fail while the others are written.
    const QStringList left = documents_->modifiedPaths();
    if (left.isEmpty())
        return true;
    QString text = "These documents were not saved:\n";
    for (const QString& path : left) {
        // saveProblem explains a file that was held back from the model beforehand. If it has no
        // reason to give, the attempt to write is what failed.
        QString why = documents_->saveProblem(path);
        text += "\n" + path + ": " + (why.isEmpty() ? "the file could not be written" : why);
    }
    ShowError(this, "Save All", text);
    return false;
}

void MainWindow::afterCommand() {
    // Must come first: the loop below and the title both rely on isModified, which this brings up
    // to date with the files on disk.
    documents_->refreshSavedState();
    for (auto it = modelHoldsText_.begin(); it != modelHoldsText_.end();) {
        // Unsaved text that has become the file's text was written by the model.
        if (!documents_->isModified(*it))
            it = modelHoldsText_.erase(it);
        else
            ++it;
    }
    updateCommandStates();
    updateTitle();
}

// ---- documents --------------------------------------------------------------------------

void MainWindow::syncDocumentsToModel() {
    // Remembered because the reopening below changes which document the model opened last.
    const QString current = documents_->currentPath();
    bool reopened = false;
    for (const QString& path : documents_->paths()) {
        const std::string file = path.toStdString();
        // A read-only file, or a text that its file's encoding cannot hold, stays in the
        // editor, unsaved.
        QByteArray bytes;
        QString ignored;
        // Text goes to the model when the document is modified, can be saved, and can be turned
        // into bytes in its encoding. If one of these fails, an earlier copy may still be in the
        // model, and the other branch removes it.
        if (documents_->isModified(path) && documents_->saveProblem(path).isEmpty() &&
            documents_->bytes(path, bytes, ignored)) {
            model_.SetDocumentText(file, bytes.toStdString());
            modelHoldsText_.insert(path);
        } else if (modelHoldsText_.remove(path)) {
            // The changes were undone, or cannot be written: the model must not write its
            // older copy.
            model_.CloseDocument(file);
            // Closing and reopening makes the model let go of the text it was given while the
            // document stays open there.
            model_.OpenDocument(file);
            reopened = true;
        }
    }
    // The tab in front is opened last, so that the reopened documents do not leave another one
    // active in the model.
    if (reopened && !current.isEmpty())
        model_.OpenDocument(current.toStdString());
}

void MainWindow::syncDocumentsFromModel() {
    // Cleared before the model is read, so a document opened while this runs leads to another
    // pass.
    documentsPosted_ = false;
    // Read before the loop, whose opening and closing of documents may change which one is active.
    const std::string active = model_.ActiveDocumentFullPath();
    bool respelled = false;
    for (const std::string& path : model_.OpenDocumentPaths()) {
        const QString file = QString::fromStdString(path);
        QString error;
        // A document that cannot be shown is closed in the model too. Left open, it would be a
        // document without a tab and would be tried again at the next change.
        if (!documents_->editor(file) && !documents_->openDocument(file, error)) {
            note(error);
            model_.SetStatusText(error.toStdString());
            model_.CloseDocument(path);
            continue;
        }
        // One document per file: the model keeps it under the tab's spelling only, or
        // closing the tab would leave the other spelling open (and bring the tab back).
        if (NormalDocumentPath(file) != file) {
            model_.CloseDocument(path);
            // Remembered because the entry just closed may have been the active one, which is put
            // right below.
            respelled = true;
        }
    }
    if (!active.empty()) {
        const QString file = NormalDocumentPath(QString::fromStdString(active));
        // Bringing the tab to the front goes through openDocument, and the currentDocumentChanged
        // handler then passes it on to the model.
        if (documents_->editor(file) && documents_->currentPath() != file) {
            QString ignored;
            documents_->openDocument(file, ignored);
        } else if (respelled && documents_->editor(file)) {
            // The right tab is in front already, so no change of tab will tell the model. After
            // the other spelling was closed, the document is opened here under the tab's own path.
            model_.OpenDocument(file.toStdString());
        }
    }
    // An add-in may change the solution in the model without going through openWorkspace; the
    // comparison with what the explorer shows finds that out.
    if (model_.SolutionFullPath() != shownSolution_)
        refreshExplorer();
}

bool MainWindow::openFile(const QString& path) {
    QString error;
    if (!documents_->openDocument(path, error)) {
        ShowError(this, "Open File", error);
        return false;
    }
    return true;
}

void MainWindow::refreshExplorer() {
    shownSolution_ = model_.SolutionFullPath();
    if (shownSolution_.empty()) {
        explorer_->showEmpty();
        return;
    }
    // The preload counts only if it was made for this very path, which works because main and
    // openWorkspace both pass the path through NormalDocumentPath. Otherwise the workspace is read
    // here, on the UI thread.
    ExplorerContents contents = explorerPreload_ && explorerPreload_->location() == shownSolution_
                                    ? explorerPreload_->take()
                                    : ReadExplorerContents(shownSolution_);
    // Dropped even when it was not used, so that a later refresh reads the disk and not an old
    // result.
    explorerPreload_.reset();
    // Copied out because the contents are moved into the explorer on the next line.
    const std::vector<std::string> messages = contents.messages;
    explorer_->showContents(std::move(contents));
    for (const std::string& message : messages)
        note(QString::fromStdString(message));
    // What went wrong in reading the workspace is shown, not left in a pane behind another.
    if (!messages.empty())
        model_.ActivatePane(kGeneralPane);
}

bool MainWindow::openWorkspace(const QString& path) {
    const QFileInfo info(path);
    // Tested before the present workspace is closed, so that a mistyped path does not cost the
    // user the one that is open.
    if (!info.exists()) {
        ShowError(this, "Open Workspace", QString("%1 does not exist.").arg(path));
        return false;
    }
    const QString full = NormalDocumentPath(path);
    // A user who cancels the saving of a document keeps the old workspace, and the new one is not
    // opened.
    if (!model_.SolutionFullPath().empty() && !closeWorkspace())
        return false;
    model_.SetSolution(full.toStdString());
    settings_->addRecentWorkspace(full);
    updateRecentMenu();
    refreshExplorer();
    updateTitle();
    return true;
}

bool MainWindow::showAnnotation(const QString& path, const QString& revision,
                                const std::string& annotate, const std::string& log) {
    if (!openFile(path))
        return false;
    // Tabs are found by their normal path, while the path given here comes from the add-in and may
    // be spelled otherwise.
    CodeEditor* editor = documents_->editor(NormalDocumentPath(path));
    if (!editor)
        return false;
    // An earlier annotation of the same file is removed first, so that a file has one margin at a
    // time.
    delete editor->leftPanel();
    auto* margin = new AnnotationMargin(*editor, revision, workingcopy::ParseAnnotate(annotate),
                                        workingcopy::ParseLogMessages(log));
    // Keeps the path and not the editor or the margin; both are looked up again when a line is
    // clicked.
    connect(margin, &AnnotationMargin::lineClicked, this,
            [this, path](int line) { showAnnotatedRevision(path, line); });
    editor->setLeftPanel(margin, margin->preferredWidth());
    return true;
}

void MainWindow::showAnnotatedRevision(const QString& path, int line) {
    CodeEditor* editor = documents_->editor(NormalDocumentPath(path));
    // The cast also gives null for an editor without a left panel, for instance after Hide
    // Annotation.
    auto* margin = editor ? qobject_cast<AnnotationMargin*>(editor->leftPanel()) : nullptr;
    const workingcopy::AnnotatedLine* annotated = margin ? margin->annotationOf(line) : nullptr;
    // Also covers a line for which the margin has no annotation.
    if (!annotated)
        return;
    const std::string older = workingcopy::PredecessorRevision(annotated->revision);
    platform::MessageBoxRequest request;
    request.caption = "Revision " + annotated->revision;
    request.text = "Revision " + annotated->revision + " by " + annotated->author + ", " +
                   annotated->date + ":\n\n" + margin->messageOf(annotated->revision);
    request.icon = platform::MessageIcon::Information;
    // With no predecessor there is nothing to compare with, so the message is shown as plain
    // information without a question.
    if (older.empty()) {
        platform::ui::ShowMessageBox(request, this);
        return;
    }
    request.text += "\n\nShow the differences between " + older + " and " +
                    annotated->revision + "?";
    request.buttons = platform::MessageButtons::YesNo;
    request.icon = platform::MessageIcon::Question;
    request.defaultButton = 1;
    if (platform::ui::ShowMessageBox(request, this) != platform::MessageAnswer::Yes)
        return;
    // The diff is of this file: it is the current document while the command runs.
    documents_->setCurrentWidget(editor);
    // For revision 1.4 with predecessor 1.3 the argument is "diff 1.3 1.4", the older one first.
    runCommand(kAnnotateCommand,
               QString::fromStdString("diff " + older + " " + annotated->revision));
}

bool MainWindow::closeWorkspace() {
    // The documents go first, and the user may stop here; the solution is cleared only after all
    // of them have closed.
    if (!documents_->closeAll(true))
        return false;
    // An empty path stands for no workspace; refreshExplorer then shows the empty explorer.
    model_.SetSolution(std::string());
    refreshExplorer();
    updateTitle();
    return true;
}

void MainWindow::openSolutionDialog() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open Solution"), QString(),
                                     tr("Solutions and projects (*.sln *.vcproj);;All files (*)"));
    // The path is empty when the user cancelled the dialog.
    if (!path.isEmpty())
        openWorkspace(path);
}

void MainWindow::openFolderDialog() {
    const QString path = QFileDialog::getExistingDirectory(this, tr("Open Folder"));
    if (!path.isEmpty())
        openWorkspace(path);
}

void MainWindow::openFileDialog() {
    QString folder;
    if (const std::string solution = model_.SolutionFullPath(); !solution.empty()) {
        const QFileInfo info(QString::fromStdString(solution));
        // The dialog starts in the workspace: the folder itself for a folder workspace, the folder
        // that holds the file for a solution.
        folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    }
    for (const QString& path : QFileDialog::getOpenFileNames(this, tr("Open File"), folder))
        openFile(path);
}

// ---- add-ins ----------------------------------------------------------------------------

std::vector<AddInChoice> MainWindow::registeredAddIns() const {
    std::vector<AddInChoice> out;
    platform::Registry& registry = core_.registry();
    for (const std::string& progId : registry.EnumSubkeys(Hive::CurrentUser, AddInsKey())) {
        AddInChoice a;
        a.progId = progId;
        const std::string key = AddInsKey() + "\\" + progId;
        // A value that is missing or is not a string leaves the field empty, and the add-in is
        // listed all the same.
        if (auto v = registry.GetValue(Hive::CurrentUser, key, "FriendlyName");
            v && v->type == RegValueType::String)
            a.friendlyName = v->text;
        if (auto v = registry.GetValue(Hive::CurrentUser, key, "Description");
            v && v->type == RegValueType::String)
            a.description = v->text;
        // loaded is the state now, startup the stored wish for the next start; the two may differ.
        a.loaded = core_.IsConnected(progId);
        a.startup = settings_->loadAtStartup(progId);
        out.push_back(std::move(a));
    }
    return out;
}

bool MainWindow::connectAddIn(const std::string& progId, QString& error) {
    BusyScope busy(*this);
    std::string why;
    const bool ok = core_.ConnectAddIn(progId, why);
    if (!ok)
        error = QString::fromStdString(why);
    // The add-in may have been registered anew since its images were read.
    icons_->reset();
    // Rebuilt at once, also after a failure, so that menus and tool bars are right when this
    // returns. That clears commandsPosted_, and a rebuild already queued is skipped.
    rebuildCommands();
    return ok;
}

void MainWindow::disconnectAddIn(const std::string& progId) {
    if (!core_.IsConnected(progId))
        return;
    {
        // While the disconnection waits for the add-in's threads, their questions could not be
        // shown and are answered as closed. The inner braces end this before the states are
        // refreshed. Without prompts_ there is nothing to hold back.
        std::optional<HostPrompts::UiBlockedScope> blocked;
        if (prompts_)
            blocked.emplace(*prompts_);
        core_.DisconnectAddIn(progId, ide::ext_dm_UserClosed);
    }
    updateCommandStates();
}

void MainWindow::applyAddInChoices(const std::vector<AddInChoice>& choices) {
    for (const AddInChoice& a : choices) {
        // Stored whether or not the connection below succeeds: the choice for the next start does
        // not depend on it.
        settings_->setLoadAtStartup(a.progId, a.startup);
        // Only differences from the present state lead to action, so an add-in left as it was is
        // not connected anew.
        if (a.loaded && !core_.IsConnected(a.progId)) {
            QString error;
            if (!connectAddIn(a.progId, error))
                ShowError(this, "Add-in Manager", error);
        } else if (!a.loaded && core_.IsConnected(a.progId)) {
            disconnectAddIn(a.progId);
        }
    }
}

void MainWindow::showAddInManager() {
    BusyScope busy(*this);
    AddInManagerDialog dialog(registeredAddIns(), this);
    // A close that came while the dialog was open has cancelled it or is still pending; add-ins
    // are not connected just before they would be disconnected.
    if (platform::ui::ExecDialog(dialog) == QDialog::Accepted && !closePending_)
        applyAddInChoices(dialog.choices());
}

std::unique_ptr<QMenu> MainWindow::fileContextMenu(const QString& path) {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("fileContextMenu");
    QAction* open = menu->addAction(tr("&Open"));
    open->setObjectName("open");
    connect(open, &QAction::triggered, this, [this, path] { openFile(path); });
    std::map<std::string, hosting::NamedCommand> commands;
    // Keyed by lower-case name, because a bar may spell a command in another case than its
    // registration does.
    for (const hosting::NamedCommand& c : model_.Commands())
        commands[QString::fromStdString(c.name).toLower().toStdString()] = c;
    bool separated = false;
    for (const hosting::CommandBarState& bar : model_.CommandBars()) {
        // Only tool bars are read: their commands appear here in the order in which the bars hold
        // them.
        if (bar.type != ide::vsCommandBarTypeToolbar)
            continue;
        for (const std::string& control : bar.controls) {
            auto it = commands.find(QString::fromStdString(control).toLower().toStdString());
            if (it == commands.end())
                continue;
            const hosting::NamedCommand& command = it->second;
            // The separator waits for the first command that is found, so a menu with nothing but
            // Open does not end in a line.
            if (!separated) {
                menu->addSeparator();
                separated = true;
            }
            // command refers to the map entry that is erased at the end of the loop body, so the
            // action keeps this copy of the name.
            const QString name = QString::fromStdString(command.name);
            QAction* action = menu->addAction(
                icons_->icon(command.addIn, command.bitmapId),
                CommandBarsView::PlainText(QString::fromStdString(command.buttonText)));
            action->setObjectName("command:" + name);
            action->setShortcut(shortcuts_->shortcut(name));
            // The state is taken when the menu is made. A command without a menu action stays
            // enabled.
            if (QAction* entry = commandBars_->menuAction(name))
                action->setEnabled(entry->isEnabled());
            connect(action, &QAction::triggered, this,
                    [this, path, name] { runCommandOnFile(path, name); });
            commands.erase(it); // once, even when several bars hold it
        }
    }
    return menu;
}

CodeEditor::Gate MainWindow::typingGate(const QString& path) {
    // Files that can be written need no edit first, and binary ones are left out of the offer, so
    // no add-in is asked for either.
    if (!documents_->isReadOnly(path) || documents_->isBinary(path))
        return CodeEditor::Gate::Allow;
    // The add-in may ask the user before it starts the edit, and a close must wait for that.
    BusyScope busy(*this);
    syncDocumentsToModel();
    const HostCore::EditOffer offer = core_.EditBeforeTyping(path.toStdString());
    afterCommand();
    switch (offer) {
    case HostCore::EditOffer::NotOffered:
        return CodeEditor::Gate::Allow; // the save names the file, as before
    case HostCore::EditOffer::Declined:
        return CodeEditor::Gate::Refuse;
    case HostCore::EditOffer::Started:
        // The edit may end before the next look at the runs: watched on its own.
        editWaitTimer_.start();
        // The typed key is kept by the editor until releaseWritableEditors sees how the edit
        // ended.
        return CodeEditor::Gate::Hold;
    }
    return CodeEditor::Gate::Allow;
}

void MainWindow::releaseWritableEditors() {
    // While a run is active the file may still change, so nothing is decided; the wait timer keeps
    // running and looks again.
    if (core_.AnyRunActive())
        return;
    editWaitTimer_.stop();
    for (const QString& path : documents_->paths()) {
        CodeEditor* editor = documents_->editor(path);
        if (!editor || documents_->isBinary(path))
            continue;
        const bool writable = !documents_->isReadOnly(path);
        if (editor->holdsKey()) {
            // The editor is told how the edit ended. If the file is still read-only, the status
            // bar says so, since the key the user pressed had no visible effect.
            editor->releaseHeldKey(writable);
            if (!writable)
                model_.SetStatusText(QFileInfo(path).fileName().toStdString() +
                                     " is still read-only.");
        } else if (writable && editor->isReadOnly()) {
            // Made writable since it was refused (an Edit of its own, say).
            editor->setReadOnly(false);
        }
    }
}

std::unique_ptr<QMenu> MainWindow::nodeContextMenu(const QStringList& files) {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("nodeContextMenu");
    std::map<std::string, hosting::NamedCommand> commands;
    for (const hosting::NamedCommand& c : model_.Commands())
        commands[QString::fromStdString(c.name).toLower().toStdString()] = c;
    // Unlike the menu of a single file, the entries come from the commands that the core offers
    // for a list of targets, in the core's order.
    for (const hosting::HostCore::TargetCommand& target : core_.TargetCommands()) {
        const QString name = QString::fromStdString(target.name);
        QAction* action = menu->addAction(QString::fromStdString(target.text));
        action->setObjectName("target:" + name);
        // A target command that is also a registered one shows its image and follows its
        // enabled state (disabled while the add-in is unloaded or busy, say).
        auto it = commands.find(name.toLower().toStdString());
        if (it != commands.end()) {
            action->setIcon(icons_->icon(it->second.addIn, it->second.bitmapId));
            // A command without an entry in the command bars keeps the action's default, enabled.
            if (QAction* entry = commandBars_->menuAction(QString::fromStdString(it->second.name)))
                action->setEnabled(entry->isEnabled());
        }
        connect(action, &QAction::triggered, this,
                [this, name, files] { runCommandOnTargets(name, files); });
    }
    return menu;
}

HostCore::ExecResult MainWindow::runCommandOnTargets(const QString& name,
                                                     const QStringList& files) {
    BusyScope busy(*this);
    // Same frame as runCommand: unsaved text goes to the model first, and afterCommand reads back
    // what the command wrote.
    syncDocumentsToModel();
    std::vector<std::string> paths;
    paths.reserve(std::size_t(files.size()));
    for (const QString& file : files)
        paths.push_back(file.toStdString());
    const HostCore::ExecResult result = core_.ExecuteOnTargets(name.toStdString(), paths);
    afterCommand();
    // One text serves for all other results; callers that need to tell them apart use the returned
    // value.
    if (result != HostCore::ExecResult::Done)
        model_.SetStatusText("Command \"" + name.toStdString() + "\" is not available.");
    return result;
}

void MainWindow::runCommandOnFile(const QString& path, const QString& command) {
    // The command works on the current document, so the file must be in front first. If it cannot
    // be opened, running the command would hit another file.
    if (!openFile(path))
        return;
    runCommand(command);
}

std::string MainWindow::handOver(const ide::HostRequest& request) {
    // The answer comes from the UI thread; a window that cannot turn its event loop soon
    // enough is reported as busy rather than keeping the other instance waiting.
    auto answer = std::make_shared<std::promise<std::string>>();
    // The promise is shared with the queued call, because this function may give up and return
    // before that call runs and sets the answer.
    std::future<std::string> result = answer->get_future();
    QMetaObject::invokeMethod(
        this,
        [this, request, answer] {
            const QString path = QString::fromStdString(request.name);
            switch (request.kind) {
            case ide::HostRequest::OpenWorkspace:
            case ide::HostRequest::OpenFile:
                // Checked before the answer, so that the other instance can report a missing path
                // itself.
                if (!QFileInfo::exists(path)) {
                    answer->set_value("error " + request.name + " does not exist");
                    return;
                }
                break;
            case ide::HostRequest::Raise:
                break;
            default:
                answer->set_value("error unknown request");
                return;
            }
            answer->set_value("ok");
            // Carried out after answering: opening may ask the user something.
            QTimer::singleShot(0, this, [this, kind = request.kind, path] {
                // The window may have shut down between the answer and this call.
                if (shutDown_)
                    return;
                BusyScope busy(*this);
                if (kind == ide::HostRequest::OpenWorkspace) {
                    // The same workspace again: the user expects to see what it holds now.
                    if (NormalDocumentPath(path).toStdString() != model_.SolutionFullPath())
                        openWorkspace(path);
                    else
                        explorer_->rereadContents();
                } else if (kind == ide::HostRequest::OpenFile) {
                    openFile(path);
                } else {
                    // raise() does not bring back a minimized window, so it is restored first.
                    if (isMinimized())
                        showNormal();
                    raise();
                    activateWindow();
                }
            });
        },
        Qt::QueuedConnection);
    // This must run on another thread than the UI thread, which has to be free to carry out the
    // queued call waited for here.
    if (result.wait_for(kHandOverWait) != std::future_status::ready)
        return "error the window is busy";
    return result.get();
}

void MainWindow::showKeyboardDialog() {
    BusyScope busy(*this);
    QList<KeyboardCommand> commands;
    for (const hosting::NamedCommand& c : model_.Commands())
        commands.append({QString::fromStdString(c.name), QString::fromStdString(c.tooltip)});
    // The dialog works on copies; nothing is stored unless it ends with OK and no close is
    // pending.
    KeyboardDialog dialog(commands, shortcuts_->shortcuts(), ShortcutScheme::Defaults(), this);
    if (platform::ui::ExecDialog(dialog) != QDialog::Accepted || closePending_)
        return;
    // Stored before applyShortcuts runs, since the command bars fetch shortcuts through the lookup
    // that reads shortcuts_.
    shortcuts_->setShortcuts(dialog.shortcuts());
    commandBars_->applyShortcuts();
}

// ---- start and end ----------------------------------------------------------------------

void MainWindow::startUp(const QString& workspace, const QStringList& files) {
    BusyScope busy(*this);
    for (const AddInChoice& a : registeredAddIns()) {
        if (!a.startup)
            continue;
        QString error;
        // An add-in that cannot be connected is reported without a box, and the remaining ones are
        // still tried.
        if (!connectAddIn(a.progId, error)) {
            note(error);
            model_.SetStatusText(error.toStdString());
        }
    }
    // Done after the add-ins have connected, because restoreState cannot place a tool bar that
    // does not exist yet. The flag keeps a second startUp from undoing what the user has moved
    // since.
    if (!layoutRestored_) {
        layoutRestored_ = true;
        if (const QByteArray state = settings_->windowState(); !state.isEmpty())
            restoreState(state);
    }
    // Opened after the connections, so that connected add-ins are there when the solution is set.
    if (!workspace.isEmpty())
        openWorkspace(workspace);
    for (const QString& file : files)
        openFile(file);
    // What the connections changed is shown and laid out before the window's first paint,
    // so that it is painted complete and not laid out again after it.
    if (commandsPosted_)
        rebuildCommands();
    output_->flushPending();
    // Layout requests are handled now and not at the next turn of the event loop, which would come
    // after the first paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Reading the workspace, its project files and its states freed far more than it kept,
    // much of it in the reading thread's own heap: that goes back to the system now.
    platform::ReleaseFreeHeapMemory();
}

void MainWindow::setExplorerPreload(std::unique_ptr<ExplorerPreload> preload) {
    explorerPreload_ = std::move(preload);
}

bool MainWindow::shutDown() {
    // A second call does nothing: main calls shutDown after the event loop ends, when closeEvent
    // has normally done the work already.
    if (shutDown_)
        return true;
    {
        // Covers the questions about unsaved documents. Its end comes before the disconnection,
        // and a refusal by the user leaves the add-ins connected.
        BusyScope busy(*this);
        if (!documents_->closeAll(true))
            return false;
    }
    // Saved while the add-ins' tool bars still exist, so that their places are part of the layout.
    settings_->saveLayout(saveGeometry(), saveState());
    // Stopped before the add-ins go, so that no state query from the timer reaches one that is
    // being disconnected.
    stateTimer_.stop();
    {
        std::optional<HostPrompts::UiBlockedScope> blocked;
        if (prompts_)
            blocked.emplace(*prompts_);
        core_.DisconnectAll();
    }
    refuseQuestions_.reset();
    // Set last; calls queued earlier test it and then leave the window alone.
    shutDown_ = true;
    return true;
}

void MainWindow::deferClose() {
    // A signal's close: the run's further questions are answered as closed from now on.
    if (closeWithoutAsking_ && prompts_ && !refuseQuestions_)
        refuseQuestions_.emplace(*prompts_);
    // A dialog of the call under way is cancelled, so that the call can end.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    if (busy_ > 0) {
        closePending_ = true; // carried out when the call returns
        return;
    }
    // A worker's box: the close comes back once the box has returned.
    if (!closeRetryPending_) {
        // The flag allows one waiting retry, however many closes arrive in the meantime.
        closeRetryPending_ = true;
        QTimer::singleShot(kCloseRetry, this, [this] {
            // Cleared before close(), which may have to wait again and then needs to set a new
            // timer.
            closeRetryPending_ = false;
            close();
        });
    }
}

void MainWindow::closeWithoutAsking() {
    // Set before close(), because closeEvent leads to the code that reads it: no question about a
    // running command is asked.
    closeWithoutAsking_ = true;
    close();
}

bool MainWindow::stopRunBeforeQuitting() {
    // True means that the close may go on, false that the window stays.
    if (closeWithoutAsking_ || !core_.AnyRunActive())
        return true;
    // The question and the wait both run the event loop; a close that arrives during them is put
    // off until this has finished.
    BusyScope busy(*this);
    platform::MessageBoxRequest request;
    request.caption = "Orvix IDE";
    request.text = "A CVS command is running. Stop it and quit?";
    request.buttons = platform::MessageButtons::YesNo;
    request.icon = platform::MessageIcon::Question;
    request.defaultButton = 1;
    if (platform::ui::ShowMessageBox(request, this) != platform::MessageAnswer::Yes)
        return false;
    // Stop as the Stop button does: the client is asked to end, so that it removes its
    // locks in the repository, and killed only when it does not.
    runCommand(kStopCommand);
    // Events are handled during the wait, so the end of the run can be noticed and the window
    // stays alive. Quitting goes on after the limit even if the run has not ended.
    platform::ui::WaitWhilePumping([this] { return !core_.AnyRunActive(); }, kStopWait);
    // Brings the indicator up to date now, without waiting for the timer's next tick.
    updateRunState();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Inside an add-in's call, or inside a box a worker asked for (that worker waits for
    // the box, and disconnecting would wait for the worker), the close waits.
    if ((busy_ > 0 || platform::ui::InUiRequest()) && !shutDown_) {
        // Qt would close the window unless the event is ignored; deferClose arranges for the close
        // to come back.
        event->ignore();
        deferClose();
        return;
    }
    // Asked before the documents are closed, so that a No leaves them as they are.
    if (!shutDown_ && !stopRunBeforeQuitting()) {
        event->ignore();
        return;
    }
    // Also true when the window was shut down earlier, so a repeated close is simply accepted.
    if (shutDown()) {
        event->accept();
        return;
    }
    // The user kept the window (an unsaved document): the run's questions are asked again,
    // and a later close asks about a running command as usual.
    event->ignore();
    refuseQuestions_.reset();
    closeWithoutAsking_ = false;
}

} // namespace orvix::ide
