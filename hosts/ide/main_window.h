// MainWindow: the IDE shell around the host core. It presents the IDE model with widgets —
// tool bars and a Tools menu built from the command bars and named commands, document tabs
// that are the model's open documents, the Solution Explorer, the output window with its
// panes, the status bar — and connects the registered add-ins as the IDE does.
//
// The model's observer callbacks arrive on any thread; pane text goes straight into the
// output window's queue, everything else is handed to the UI thread.
#pragma once

#include "platform/ui/dialog_views.h"

#include "addin_manager.h"
#include "code_editor.h"
#include "host_prompts.h"
#include "hosts/common/host_core.h"
#include "platform/ide/host_channel.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QDockWidget;
class QLabel;
class QProgressBar;
class QMenu;
class QToolBar;

namespace orvix::ide {

class CommandBarsView;
class CommandIcons;
class CommandWindow;
class DocumentTabs;
class ExplorerPreload;
class HostPrompts;
class OutputWindow;
class ShortcutScheme;
class SolutionExplorer;
class WindowSettings;

class MainWindow : public QMainWindow, private hosting::IIdeObserver {
    Q_OBJECT
public:
    // prompts may be null (questions from worker threads are then never refused).
    MainWindow(hosting::HostCore& core, HostPrompts* prompts, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's icon (the one built in, of which the installed theme icon is a copy),
    // drawn by us at the sizes asked for: neither the icon theme is searched nor an image
    // plugin loaded for it at start.
    static QIcon ApplicationIcon();

    // Connects every registered add-in that is to load at start-up, then opens the
    // workspace (may be empty) and the files. Problems go to the status bar and the
    // "General" pane.
    void startUp(const QString& workspace, const QStringList& files);
    // A read of the workspace begun while the window was made; the Solution Explorer uses it
    // when that workspace is opened first, and waits for it then.
    void setExplorerPreload(std::unique_ptr<ExplorerPreload> preload);

    bool openWorkspace(const QString& path);
    // False when the user kept unsaved documents open.
    bool closeWorkspace();
    bool openFile(const QString& path);
    // Runs a named command ("FileSaveAll" or an add-in's "ProgID.Name") as a click does.
    hosting::HostCore::ExecResult runCommand(const QString& name, const QString& arguments = {});
    // File > Save All: "FileSaveAll", then a message naming the documents left unsaved.
    bool saveAllDocuments();

    // An add-in's annotation of a file, shown beside its text (opened when it is not):
    // "cvs annotate" output of the revision (empty: the head) and "cvs log" output.
    bool showAnnotation(const QString& path, const QString& revision, const std::string& annotate,
                        const std::string& log);
    // A click on an annotated line: its revision's log message, and the offer of the diff
    // against the revision before it.
    void showAnnotatedRevision(const QString& path, int line);

    // The add-ins registered under the IDE's AddIns key.
    std::vector<AddInChoice> registeredAddIns() const;
    bool connectAddIn(const std::string& progId, QString& error);
    void disconnectAddIn(const std::string& progId);
    // Applies what the Add-in Manager hands back.
    void applyAddInChoices(const std::vector<AddInChoice>& choices);
    void showAddInManager();
    // What a second orvix-ide hands over (any thread; waits a little for the UI thread):
    // "ok" once the request is accepted, then carried out on the UI thread.
    std::string handOver(const ide::HostRequest& request);

    // The Solution Explorer's menu for a file: Open, then the add-ins' tool bar commands.
    // Choosing a command makes the file the current document first. The caller owns it.
    std::unique_ptr<QMenu> fileContextMenu(const QString& path);
    // Opens the file as the current document and runs the command on it.
    void runCommandOnFile(const QString& path, const QString& command);
    // The Solution Explorer's menu for a solution, project or folder node: the commands the
    // add-ins offer on targets, run on the node's files. The caller owns it.
    std::unique_ptr<QMenu> nodeContextMenu(const QStringList& files);
    // Runs an add-in's target command on the files, as a click does.
    hosting::HostCore::ExecResult runCommandOnTargets(const QString& name,
                                                      const QStringList& files);

    // Tools > Keyboard; applies what the dialog hands back.
    void showKeyboardDialog();
    ShortcutScheme& shortcuts() { return *shortcuts_; }

    // What closing the window does: asks about unsaved documents, disconnects the
    // add-ins and saves the window's settings. False when the user cancelled.
    bool shutDown();
    // Closes as Exit does, but without asking whether to stop a running CVS command (a
    // signal asked for the close).
    void closeWithoutAsking();

    // Whether an add-in's CVS run was active at the last look (every 500 ms and after
    // each command), and the indicator that shows it.
    bool runActive() const { return runActive_; }
    QWidget* runIndicator() const;

    OutputWindow* output() const { return output_; }
    DocumentTabs* documents() const { return documents_; }
    SolutionExplorer* explorer() const { return explorer_; }
    CommandWindow* commandWindow() const { return commandWindow_; }
    CommandBarsView* commandBars() const { return commandBars_; }
    QToolBar* toolBar(const QString& barName) const;
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // IIdeObserver, any thread.
    void OnPaneText(const std::string& pane, const std::string& text) override;
    void OnPaneActivated(const std::string& pane) override;
    void OnPaneCleared(const std::string& pane) override;
    void OnStatusText(const std::string& text) override;
    void OnCommandsChanged() override;
    void OnCommandBarsChanged() override;
    void OnDocumentsChanged() override;

    void buildMenus();
    void buildDocks();
    QDockWidget* addDock(const QString& title, const char* name, QWidget* widget,
                         Qt::DockWidgetArea area);
    void rebuildCommands();
    void updateCommandStates();
    void updateRunState();
    // Asked when the user quits during a run: true to go on with closing (the run was
    // stopped), false to keep working.
    bool stopRunBeforeQuitting();
    void updateRecentMenu();
    void updateTitle();
    void showStatus();
    void note(const QString& message);

    // The model's documents -> the tabs, and the tabs' unsaved text -> the model.
    void syncDocumentsFromModel();
    void syncDocumentsToModel();
    void afterCommand();
    void refreshExplorer();
    // Asked before a key changes a document: a read-only file of a working copy may get
    // cvs edit first (the add-in asks), holding the key until the run ended.
    CodeEditor::Gate typingGate(const QString& path);
    // Once no run is active: the held keys are typed where the file became writable, and
    // editors refused earlier whose file is writable now become editable.
    void releaseWritableEditors();

    void openSolutionDialog();
    void openFolderDialog();
    void openFileDialog();
    void executeTyped(const QString& name, const QString& arguments);

    hosting::HostCore& core_;
    hosting::IdeModel& model_;
    HostPrompts* prompts_;
    std::unique_ptr<WindowSettings> settings_;
    std::unique_ptr<CommandIcons> icons_;
    std::unique_ptr<ShortcutScheme> shortcuts_;
    std::unique_ptr<ExplorerPreload> explorerPreload_;
    // The add-ins' dialogs, modal to this window (or to the dialog open over it).
    std::unique_ptr<platform::ui::ScopedQtDialogHost> dialogs_;

    OutputWindow* output_ = nullptr;
    DocumentTabs* documents_ = nullptr;
    SolutionExplorer* explorer_ = nullptr;
    CommandWindow* commandWindow_ = nullptr;
    CommandBarsView* commandBars_ = nullptr;
    QDockWidget* outputDock_ = nullptr;
    QDockWidget* explorerDock_ = nullptr;
    QDockWidget* commandDock_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QWidget* runBox_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QElapsedTimer runClock_;
    bool runActive_ = false;
    bool closeWithoutAsking_ = false;
    QTimer stateTimer_;
    // Looks for the end of a cvs edit started for a held key.
    static constexpr int kEditWaitMs = 100;
    QTimer editWaitTimer_;
    QMetaObject::Connection positionConnection_;

    // Documents whose unsaved text the model holds.
    QSet<QString> modelHoldsText_;
    std::string shownSolution_;
    bool shutDown_ = false;
    // Set on the UI thread while the window empties a pane of the model itself.
    std::atomic<bool> clearingPane_{false};
    bool layoutRestored_ = false;
    // Calls into the add-ins or questions under way on the UI thread (they may run a nested
    // event loop); a close asked for meanwhile waits for them.
    int busy_ = 0;
    bool closePending_ = false;
    bool closeRetryPending_ = false;
    // From a signal's close until the add-ins are disconnected: questions of their threads
    // are answered as closed.
    std::optional<HostPrompts::UiBlockedScope> refuseQuestions_;
    class BusyScope;
    // A close that cannot be carried out now: cancels the open dialog and comes back.
    void deferClose();

    // Handed over from other threads.
    std::mutex statusMutex_;
    std::string pendingStatus_;
    std::atomic<bool> statusPosted_{false};
    std::atomic<bool> commandsPosted_{false};
    std::atomic<bool> documentsPosted_{false};
};

} // namespace orvix::ide
