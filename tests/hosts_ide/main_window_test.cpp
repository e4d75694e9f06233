// The GUI host's window with the real add-in module, the real workspace module and a real
// CVS repository: start-up, the tool bar, running commands, documents, the Add-in Manager,
// restarts and unregistration while the window runs.
#include "code_editor.h"
#include "command_bars.h"
#include "command_window.h"
#include "document_tabs.h"
#include "host_prompts.h"
#include "keyboard_dialog.h"
#include "ide_test_support.h"
#include "platform/ui/automation.h"
#include "main_window.h"
#include "quit_signals.h"
#include "output_window.h"
#include "annotation_margin.h"
#include "explorer_contents.h"
#include "solution_explorer.h"

#include "hosts/common/addin_module.h"
#include "hosts/common/host_core.h"
#include "platform/com/bstr.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialog_views.h"
#include "workingcopy/annotate.h"
#include "workingcopy/file_info.h"
#include "platform/registry/registry.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialog_views.h"
#include "support/orvix_toolbar.h"
#include "support/pserver.h"
#include "platform/child_environment.h"
#include "support/test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <future>

namespace orvix::ide {
namespace {

using platform::Hive;
using platform::MessageAnswer;

constexpr const char* kProgId = "OrvixVC8.Connect";
constexpr const char* kSettingsKey = "Software\\CVSDravn\\ORVIXVC8";

const std::vector<std::string>& kButtons = test::kToolbarButtons;

std::string Full(const std::string& name) {
    return std::string(kProgId) + "." + name;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// Whether the add-in module is mapped into this process.
bool ModuleMapped() {
    return orvix::test::ReadFile("/proc/self/maps").find("/ORVIXVC8.so") != std::string::npos;
}

bool Contains(const QString& text, const QString& part) {
    return text.contains(part);
}

// Counts what the model tells its observers while a window starts.
class ChangeCounter final : public hosting::IIdeObserver {
public:
    void OnCommandsChanged() override { ++commands; }
    std::atomic<int> commands{0};
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        idetest::App();
        registryPath_ = dir_ / "registry.db";
        // The module keeps its own copy of the registry layer and finds the file through the
        // environment; the host channel lives in the test's folder.
        setenv("ORVIX_REGISTRY", registryPath_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        platform::Registry::SetDefaultPath(registryPath_);
        hosting::EnsureStandardKeys(registry());
        // Where the add-in finds the workspace module when it is not beside it.
        registry().SetString(Hive::LocalMachine, "SOFTWARE\\WWhizInterface\\NET", "Path",
                             ORVIX_WWHIZ_FOLDER);
        RegisterModule();
    }

    void TearDown() override { Stop(); }

    platform::Registry& registry() { return platform::Registry::Default(); }

    void RegisterModule() {
        hosting::AddInModule module;
        std::string error;
        ASSERT_TRUE(module.Load(ORVIX_MODULE_FILE, error)) << error;
        com::HRESULT hr = com::E_FAIL;
        ASSERT_TRUE(module.Register(hr, error)) << error;
        ASSERT_EQ(hr, com::S_OK);
    }

    void Start(const QString& workspace = {}, const QStringList& files = {},
               hosting::IIdeObserver* observer = nullptr,
               std::unique_ptr<ExplorerPreload> preload = nullptr) {
        core_ = std::make_unique<hosting::HostCore>(registry(), &prompts_);
        if (observer)
            core_->model().AddObserver(observer);
        window_ = std::make_unique<MainWindow>(*core_, &prompts_);
        window_->setExplorerPreload(std::move(preload));
        window_->show();
        window_->startUp(workspace, files);
        if (observer)
            core_->model().RemoveObserver(observer);
    }

    void Stop() {
        if (window_) {
            window_->shutDown();
            window_.reset();
        }
        core_.reset();
    }

    // A first start builds the tool bar; then its controls are lost, as after a crash.
    void EmptyTheToolBar() {
        Start();
        Stop();
        const std::string controls =
            std::string(hosting::kIdeKey) + "\\CommandBars\\Orvix\\Controls";
        registry().DeleteKeyTree(Hive::CurrentUser, controls);
        registry().CreateKey(Hive::CurrentUser, controls);
    }

    QString Pane() { return window_->output()->paneText("Orvix"); }

    bool WaitForPane(const QString& part) {
        return idetest::WaitUntil([&] { return Pane().contains(part); });
    }

    QList<QAction*> Buttons() {
        QToolBar* bar = window_->toolBar("Orvix");
        return bar ? bar->actions() : QList<QAction*>();
    }

    QAction* Button(const std::string& name) {
        for (QAction* a : Buttons())
            if (a->data().toString() == QString::fromStdString(Full(name)))
                return a;
        return nullptr;
    }

    // Waits until the add-in's run has ended, with the event loop running.
    bool WaitForIdle() {
        return idetest::WaitUntil([&] {
            int code = 0;
            return core_->WaitForAddIn(kProgId, 0, code);
        });
    }

    orvix::test::TempDir dir_;
    std::string registryPath_;
    idetest::RecordingAutomation automation_;
    HostPrompts prompts_;
    std::unique_ptr<hosting::HostCore> core_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, StartUpConnectsTheAddInAndShowsItsButtonsInTableOrder) {
    Start();
    EXPECT_TRUE(core_->IsConnected(kProgId));
    ASSERT_TRUE(WaitForPane("Up and running!")) << Pane().toStdString();
    EXPECT_TRUE(Contains(Pane(), "Orvix file: [")) << Pane().toStdString();

    const QList<QAction*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), int(kButtons.size()));
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        QAction* a = buttons[int(i)];
        EXPECT_EQ(a->data().toString().toStdString(), Full(kButtons[i]));
        EXPECT_FALSE(a->icon().isNull()) << kButtons[i];
        EXPECT_TRUE(a->isEnabled()) << kButtons[i];
    }
    QAction* update = Button("OrvixUpdate");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->text(), "&Update File");
    EXPECT_EQ(update->toolTip(), "CVS update");
    // The Tools menu lists every command.
    for (const std::string& name : kButtons)
        EXPECT_TRUE(window_->commandBars()->menuAction(QString::fromStdString(Full(name)))) << name;
    EXPECT_TRUE(window_->commandBars()->menuAction(QString::fromStdString(Full("OrvixForceEdit"))));
}

TEST_F(MainWindowTest, UpdateFileRunsCvsOnTheFileInTheEditor) {
    orvix::test::CvsFixture cvs(Files{{"src/main.c", "int main(void) { return 0; }\n"}});
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("src/main.c"))});
    ASSERT_EQ(window_->documents()->currentPath().toStdString(), cvs.Path("src/main.c"));
    EXPECT_EQ(core_->model().ActiveDocumentFullPath(), cvs.Path("src/main.c"));

    // An edit in the editor: the add-in saves all documents before it runs cvs, so the
    // client sees the change and reports the file as modified.
    window_->documents()
        ->editor(QString::fromStdString(cvs.Path("src/main.c")))
        ->appendPlainText("/* changed in the editor */");
    ASSERT_TRUE(window_->documents()->isModified(QString::fromStdString(cvs.Path("src/main.c"))));

    QAction* update = Button("OrvixUpdate");
    ASSERT_TRUE(update);
    update->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 0")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    const QString pane = Pane();
    EXPECT_TRUE(Contains(pane, "Orvix: cvs ")) << pane.toStdString();
    EXPECT_TRUE(Contains(pane, " update main.c (in directory \"" +
                                   QString::fromStdString(cvs.Path("src")) + "\")"))
        << pane.toStdString();
    EXPECT_TRUE(Contains(pane, "\nM main.c\n")) << pane.toStdString();
    EXPECT_EQ(window_->output()->currentPane(), "Orvix");
    EXPECT_TRUE(idetest::WaitUntil([&] { return window_->statusText().contains("CVS exited"); }))
        << window_->statusText().toStdString();
    EXPECT_NE(orvix::test::ReadFile(cvs.Path("src/main.c")).find("changed in the editor"),
              std::string::npos);
    EXPECT_FALSE(window_->documents()->isModified(QString::fromStdString(cvs.Path("src/main.c"))));
    // The save before the run is the editor's own text: nothing to ask about.
    window_->documents()->checkChangedFiles();
    EXPECT_TRUE(automation_.boxes().empty());
}

TEST_F(MainWindowTest, TheAddInsDialogIsModalToTheWindow) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    QWidget* parent = nullptr;
    bool modal = false;
    QString id;
    automation_.OnDialog([&](QDialog& dialog) {
        id = dialog.objectName();
        parent = dialog.parentWidget();
        modal = dialog.isModal();
        return platform::ui::ClickControl(dialog, "2");
    });
    // The Diff dialog of the add-in, built and shown by the module through ShowDialog.
    QAction* diff = Button("OrvixDiff");
    ASSERT_TRUE(diff);
    diff->trigger();
    EXPECT_TRUE(idetest::WaitUntil([&] { return !id.isEmpty(); }));
    EXPECT_EQ(id, "169");
    EXPECT_EQ(parent, window_.get());
    EXPECT_TRUE(modal);
    // Cancelled: nothing ran.
    EXPECT_FALSE(Contains(Pane(), "***** CVS exited")) << Pane().toStdString();
}

TEST_F(MainWindowTest, StopEndsALongRun) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    // A repository lock held by nobody: the client waits for it until stopped.
    orvix::test::MakeDirs(cvs.root() + "/proj/#cvs.lock");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("waiting for")) << Pane().toStdString();
    int code = 0;
    EXPECT_FALSE(core_->WaitForAddIn(kProgId, 0, code));

    Button("OrvixStopCVS")->trigger();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForPane("***** CVS process killed!")) << Pane().toStdString();
    EXPECT_FALSE(Contains(Pane(), "***** CVS exited")) << Pane().toStdString();
}

// While a run is active the status bar shows it with the time it has taken, and the Stop
// button stands out; both go when the run ends.
TEST_F(MainWindowTest, ARunningCommandIsShownUntilItEnds) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    orvix::test::MakeDirs(cvs.root() + "/proj/#cvs.lock");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    QWidget* indicator = window_->runIndicator();
    // The tool bar may be built anew meanwhile: its button is looked up each time.
    auto stopHighlighted = [&] {
        const auto buttons =
            window_->commandBars()->buttons(QString::fromStdString(Full("OrvixStopCVS")));
        return buttons.size() == 1 && buttons.front()->property("highlighted").toBool();
    };
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_FALSE(stopHighlighted());

    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("waiting for")) << Pane().toStdString();
    ASSERT_TRUE(idetest::WaitUntil([&] { return indicator->isVisible(); }));
    EXPECT_TRUE(window_->runActive());
    EXPECT_TRUE(stopHighlighted());
    EXPECT_TRUE(window_->findChild<QLabel*>("runElapsed")->text().startsWith("CVS running 0:"));

    Button("OrvixStopCVS")->trigger();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(idetest::WaitUntil([&] { return !indicator->isVisible(); }));
    EXPECT_FALSE(stopHighlighted());
}

// Quitting during a run asks first: No keeps the window and the run, Yes stops the run as Stop
// does, so that the client leaves no lock of its own in the repository.
TEST_F(MainWindowTest, QuittingDuringARunAsksWhetherToStopIt) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    const std::string lockFolder = cvs.root() + "/proj";
    orvix::test::MakeDirs(lockFolder + "/#cvs.lock");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("waiting for")) << Pane().toStdString();

    automation_.QueueAnswer(MessageAnswer::No);
    EXPECT_FALSE(window_->close());
    ASSERT_FALSE(automation_.boxes().empty());
    EXPECT_EQ(automation_.boxes().back().text, "A CVS command is running. Stop it and quit?");
    EXPECT_TRUE(window_->isVisible());
    int code = 0;
    EXPECT_FALSE(core_->WaitForAddIn(kProgId, 0, code));

    automation_.QueueAnswer(MessageAnswer::Yes);
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(core_->IsConnected(kProgId));
    EXPECT_TRUE(Contains(QString::fromStdString(core_->model().PaneText("Orvix")),
                         "***** CVS process killed!"));
    for (const auto& entry : std::filesystem::directory_iterator(lockFolder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "#cvs.lock" || name.rfind("#cvs.", 0) != 0) << name;
    }
}

// A signal closes the window without asking, as Exit did before there was a question.
TEST_F(MainWindowTest, ASignalQuitsARunWithoutAsking) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    orvix::test::MakeDirs(cvs.root() + "/proj/#cvs.lock");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("waiting for")) << Pane().toStdString();
    const std::size_t boxes = automation_.boxes().size();
    window_->closeWithoutAsking();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(automation_.boxes().size(), boxes);
    EXPECT_FALSE(core_->IsConnected(kProgId));
}

// A signal that comes while a box asked for by the run's threads is open (cvs asking on its
// terminal, ssh asking for a password): the box is cancelled, the run stopped and the window
// closed. The thread that asked waits for the box, so nothing may wait for that thread
// under it.
struct BoxCase {
    const char* name;
    int signo;
    bool password; // ssh's password through orvix-askpass, else cvs's question on the pty
};

class SignalWithABoxOpenTest : public MainWindowTest,
                               public ::testing::WithParamInterface<BoxCase> {
protected:
    // Shows a real modal dialog in its own event loop, as the box would be, and sends the
    // signal to this process once it is up.
    void ShowModalAndSignal() {
        QDialog box(window_.get());
        box.setModal(true);
        QTimer::singleShot(0, &box, [] { ::kill(::getpid(), GetParam().signo); });
        box.exec();
        ++boxesShown;
    }
    int boxesShown = 0;
};

TEST_P(SignalWithABoxOpenTest, CancelsTheBoxStopsTheRunAndCloses) {
    const BoxCase& c = GetParam();
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    ASSERT_EQ(cvs.Cvs({"edit", "main.c"}).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("main.c"), "changed\n");
    struct Unset {
        ~Unset() { platform::ChildEnvironment::Instance().Reset(); }
    } unset;
    if (c.password) {
        orvix::test::WriteFile(cvs.Path("CVS/Root"),
                               ":ext:tester@cvs.example.org:" + cvs.root() + "\n");
        orvix::test::WriteFile(dir_ / "password", "never-typed");
        orvix::test::WriteFile(dir_ / "known_hosts", "cvs.example.org\n");
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("CVS_RSH", ORVIX_SSH_STANDIN);
        environment.Set("ORVIX_SSH_PASSWORD_FILE", dir_ / "password");
        environment.Set("ORVIX_SSH_KNOWN_HOSTS", dir_ / "known_hosts");
        automation_.OnDialog([&](QDialog& dialog) {
            if (dialog.objectName() != "175")
                return false;
            ShowModalAndSignal(); // the Login dialog, as the user would have it open
            dialog.reject();
            return true;
        });
    } else {
        automation_.OnBox([&](const platform::MessageBoxRequest&) { ShowModalAndSignal(); });
    }
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    QuitSignals quitSignals(*window_);
    Button(c.password ? "OrvixUpdate" : "OrvixUnedit")->trigger();
    ASSERT_TRUE(idetest::WaitUntil([&] { return !window_->isVisible(); }, std::chrono::seconds(30)))
        << Pane().toStdString();
    automation_.OnBox(nullptr);
    automation_.OnDialog(nullptr);
    EXPECT_EQ(QuitSignals::Received(), c.signo);
    EXPECT_EQ(boxesShown, 1);
    EXPECT_FALSE(core_->IsConnected(kProgId));
    int code = 0;
    EXPECT_TRUE(core_->WaitForAddIn(kProgId, 0, code));
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("main.c")), "changed\n") << "the box was not cancelled";
    const std::string pane = core_->model().PaneText("Orvix");
    EXPECT_NE(pane.find("Orvix: Bye bye!"), std::string::npos) << pane;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalWithABoxOpenTest,
    ::testing::Values(BoxCase{"TermOnAQuestion", SIGTERM, false},
                      BoxCase{"IntOnAQuestion", SIGINT, false},
                      BoxCase{"HupOnAQuestion", SIGHUP, false},
                      BoxCase{"TermOnSshsPassword", SIGTERM, true}),
    [](const auto& row) { return std::string(row.param.name); });

// A signal's close that the user takes back (Cancel for an unsaved document) leaves a
// window whose runs may ask again.
TEST_F(MainWindowTest, AfterASignalsCloseWasCancelledTheRunsAskAgain) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    ASSERT_EQ(cvs.Cvs({"edit", "main.c"}).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("main.c"), "changed\n");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    CodeEditor* editor = window_->documents()->editor(QString::fromStdString(cvs.Path("main.c")));
    ASSERT_TRUE(editor);
    int questions = 0;
    automation_.OnBox([&](const platform::MessageBoxRequest& request) {
        if (request.caption == "Save changes" || questions++ > 0)
            return;
        // While cvs's question is open: a change nobody saved, then the signal's close.
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText("typed\n");
        window_->closeWithoutAsking();
    });
    Button("OrvixUnedit")->trigger();
    // The question, then (once it was cancelled) the unsaved document's, cancelled too.
    ASSERT_TRUE(idetest::WaitUntil([&] {
        const auto boxes = automation_.boxes();
        return boxes.size() == 2 && boxes[1].caption == "Save changes";
    })) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(core_->IsConnected(kProgId));

    automation_.QueueAnswer(MessageAnswer::Yes);
    Button("OrvixUnedit")->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 0")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    automation_.OnBox(nullptr);
    EXPECT_EQ(automation_.boxes().size(), 3u) << "the question was not asked";
    EXPECT_EQ(prompts_.unansweredCount(), 0);
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("main.c")), "int x;\n");
}

// A shortcut assigned in Tools > Keyboard is kept over a restart and runs its command.
TEST_F(MainWindowTest, AnAssignedShortcutSurvivesARestartAndRunsTheCommand) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    const QString status = QString::fromStdString(Full("OrvixStatus"));
    const QKeySequence keys("Ctrl+Shift+F9");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    automation_.OnDialog([&](QDialog& dialog) {
        auto* keyboard = qobject_cast<KeyboardDialog*>(&dialog);
        if (!keyboard)
            return false;
        keyboard->assign(status, keys);
        keyboard->accept();
        return true;
    });
    window_->showKeyboardDialog();
    automation_.OnDialog(nullptr);
    Stop();

    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    QAction* entry = window_->commandBars()->menuAction(status);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->shortcut(), keys);
    ASSERT_TRUE(WaitForPane("Up and running!"));
    // A shortcut works in the active window; activation comes through the event loop.
    window_->activateWindow();
    ASSERT_TRUE(idetest::WaitUntil([&] { return QApplication::activeWindow() == window_.get(); },
                                   std::chrono::seconds(10)));
    window_->documents()->currentWidget()->setFocus();
    QTest::keySequence(window_->documents()->currentWidget(), keys);
    ASSERT_TRUE(WaitForPane(" status main.c (in directory")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
}

// The default shortcuts are on the commands' menu entries from the first start.
TEST_F(MainWindowTest, TheMostUsedCommandsHaveDefaultShortcuts) {
    Start();
    QAction* update = window_->commandBars()->menuAction(QString::fromStdString(Full("OrvixUpdate")));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->shortcut(), QKeySequence("Ctrl+Alt+V, U"));
}

// A conflicting update: the pane shows "C main.c" as a conflict and the Solution Explorer
// gives the file the conflict image.
TEST_F(MainWindowTest, AConflictIsShownInThePaneAndTheSolutionExplorer) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}, {"util.c", "int u;\n"}});
    const std::string other = cvs.CheckoutAgain("other");
    orvix::test::WriteFile(other + "/main.c", "int x = 1;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "theirs", "main.c"}, other).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("main.c"), "int x = 2;\n");
    const QString main = QString::fromStdString(cvs.Path("main.c"));
    Start(QString::fromStdString(cvs.work()), {main});
    EXPECT_EQ(window_->explorer()->stateImage(main), ImageModifiedText);
    EXPECT_EQ(window_->explorer()->stateImage(QString::fromStdString(cvs.Path("util.c"))),
              ImageUnchangedText);

    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("\nC main.c\n")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(idetest::WaitUntil(
        [&] { return window_->explorer()->stateImage(main) == ImageConflict; }));

    window_->output()->flushPending();
    auto* view = window_->output()->findChild<QPlainTextEdit*>("pane:Orvix");
    ASSERT_TRUE(view);
    QTextBlock block = view->document()->firstBlock();
    while (block.isValid() && block.text() != "C main.c")
        block = block.next();
    ASSERT_TRUE(block.isValid());
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.front().format.fontWeight(), QFont::Bold);
}

// The Solution Explorer's menu on a file runs a command on that file, which becomes the
// current document first.
TEST_F(MainWindowTest, TheFileMenuRunsACommandOnThatFile) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}, {"util.c", "int u;\n"}});
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    ASSERT_TRUE(WaitForPane("Up and running!"));
    const QString util = QString::fromStdString(cvs.Path("util.c"));
    std::unique_ptr<QMenu> menu = window_->fileContextMenu(util);
    ASSERT_TRUE(menu->findChild<QAction*>("open"));
    QAction* status = menu->findChild<QAction*>(QString::fromStdString("command:" + Full("OrvixStatus")));
    ASSERT_TRUE(status);
    status->trigger();
    EXPECT_EQ(window_->documents()->currentPath(), util);
    ASSERT_TRUE(WaitForPane(" status util.c (in directory")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
}

// Every open descriptor with what it refers to, for a failure message.
std::string DescribeDescriptors() {
    std::string text;
    for (int fd : orvix::test::OpenDescriptors()) {
        std::error_code ec;
        text += std::to_string(fd) + " " +
                std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string() +
                "\n";
    }
    return text;
}

TEST_F(MainWindowTest, AddInManagerUnloadsAndLoadsTheAddIn) {
    Start();
    ASSERT_TRUE(WaitForPane("Up and running!"));
    registry().DeleteKeyTree(Hive::CurrentUser, kSettingsKey);

    // Through the dialog: the Loaded box of the add-in is cleared and OK pressed.
    automation_.OnDialog([](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>("addIns");
        if (!list || list->topLevelItemCount() != 1)
            return false;
        list->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
        dialog.accept();
        return true;
    });
    const std::vector<int> descriptors = orvix::test::OpenDescriptors();
    window_->showAddInManager();
    EXPECT_FALSE(core_->IsConnected(kProgId));
    ASSERT_TRUE(WaitForPane("Orvix: Bye bye!")) << Pane().toStdString();
    // Unloaded means gone: the module is unmapped and left no descriptor behind. Qt's own
    // threads may hold a descriptor for a moment on a busy machine; a leak stays.
    EXPECT_FALSE(ModuleMapped());
    const auto onlyEarlierDescriptors = [&] {
        for (int fd : orvix::test::OpenDescriptors())
            if (std::find(descriptors.begin(), descriptors.end(), fd) == descriptors.end())
                return false;
        return true;
    };
    EXPECT_TRUE(idetest::WaitUntil(onlyEarlierDescriptors)) << DescribeDescriptors();
    EXPECT_TRUE(registry().GetValue(Hive::CurrentUser, kSettingsKey, "CVSCvsCommandLine"));
    // The tool bar stays, as the IDE keeps it, but its commands are not available.
    ASSERT_EQ(Buttons().size(), int(kButtons.size()));
    EXPECT_FALSE(Button("OrvixUpdate")->isEnabled());

    std::vector<AddInChoice> choices = window_->registeredAddIns();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_FALSE(choices[0].loaded);
    choices[0].loaded = true;
    window_->applyAddInChoices(choices);
    EXPECT_TRUE(core_->IsConnected(kProgId));
    // Loaded again: the module is back. (How many descriptors it holds depends on what it
    // has read so far, so their number is no measure here; the check after unloading is.)
    EXPECT_TRUE(ModuleMapped());
    ASSERT_TRUE(idetest::WaitUntil([&] { return Pane().count("Up and running!") == 2; }))
        << Pane().toStdString();
    EXPECT_TRUE(Button("OrvixUpdate")->isEnabled());
}

TEST_F(MainWindowTest, ClosingTheWindowDisconnectsTheAddIn) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixStatus")->trigger();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(core_->IsConnected(kProgId));
    EXPECT_TRUE(
        Contains(QString::fromStdString(core_->model().PaneText("Orvix")), "Orvix: Bye bye!"));
    EXPECT_TRUE(orvix::test::ChildProcesses().empty());
    EXPECT_TRUE(registry().GetValue(Hive::CurrentUser, "Software\\Orvix\\IDE", "Geometry"));
}

TEST_F(MainWindowTest, RestartFindsTheToolBarAndConnectsInStartupMode) {
    Start();
    ASSERT_EQ(Buttons().size(), int(kButtons.size()));
    Stop();
    EXPECT_EQ(registry()
                  .GetValue(Hive::CurrentUser,
                            std::string(hosting::kIdeKey) + "\\PreloadAddinState", kProgId)
                  ->dword,
              1u);

    // Start-up mode with the tool bar in place: the add-in registers nothing again.
    ChangeCounter counter;
    Start({}, {}, &counter);
    EXPECT_TRUE(core_->IsConnected(kProgId));
    EXPECT_EQ(counter.commands.load(), 0);
    ASSERT_EQ(Buttons().size(), int(kButtons.size()));
    EXPECT_TRUE(Button("OrvixUpdate")->isEnabled());
    EXPECT_TRUE(automation_.boxes().empty());
}

TEST_F(MainWindowTest, AnEmptiedToolBarAsksWhetherToRecreateIt) {
    EmptyTheToolBar();

    automation_.QueueAnswer(MessageAnswer::No);
    Start();
    auto boxes = automation_.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_NE(boxes[0].text.find("The contents of the Orvix toolbar are missing."),
              std::string::npos)
        << boxes[0].text;
    EXPECT_TRUE(core_->IsConnected(kProgId));
    EXPECT_TRUE(Buttons().isEmpty());
    Stop();

    automation_.QueueAnswer(MessageAnswer::Yes);
    Start();
    EXPECT_EQ(automation_.boxes().size(), 2u);
    EXPECT_EQ(Buttons().size(), int(kButtons.size()));
}

// A second orvix-ide hands its file to the running window, which opens it, and exits 0.
TEST_F(MainWindowTest, ASecondInstanceHandsItsFilesToTheRunningWindow) {
    Start();
    std::string error;
    ASSERT_TRUE(core_->StartChannel(error)) << error;
    const std::string file = dir_ / "handed over.c";
    orvix::test::WriteFile(file, "int handed;\n");
    auto second = std::async(std::launch::async, [&] {
        return orvix::test::Run({ORVIX_IDE_PROGRAM, "--registry", registryPath_, file});
    });
    ASSERT_TRUE(idetest::WaitUntil([&] {
        return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    const orvix::test::RunResult result = second.get();
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("already running for this user"), std::string::npos) << result.out;
    EXPECT_TRUE(idetest::WaitUntil(
        [&] { return window_->documents()->currentPath() == QString::fromStdString(file); }));
}

// A window whose UI thread does not come round in time is reported, and the second instance
// exits 1 instead of waiting.
TEST_F(MainWindowTest, ASecondInstanceReportsAWindowThatDoesNotAnswer) {
    Start();
    std::string error;
    ASSERT_TRUE(core_->StartChannel(error)) << error;
    // The event loop does not run while the test waits here.
    const orvix::test::RunResult result = orvix::test::Run({ORVIX_IDE_PROGRAM, "--registry", registryPath_});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.out.find("orvix-ide: "), std::string::npos) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
}

TEST_F(MainWindowTest, CreateToolbarInTheOptionsSheetRebuildsTheBarWhileTheSheetIsOpen) {
    platform::ui::ScopedQtDialogHost dialogs([this]() -> QWidget* { return window_.get(); });
    Start();
    ASSERT_EQ(Buttons().size(), int(kButtons.size()));
    bool sheetShown = false;
    automation_.OnDialog([&](QDialog& d) {
        if (d.windowTitle() != "Options")
            return false;
        sheetShown = true;
        EXPECT_EQ(d.parentWidget(), window_.get());
        EXPECT_TRUE(platform::ui::PickControlItem(d, "12320", "Orvix"));
        // Asked first, then the bar is made again while the sheet stays open.
        automation_.QueueAnswer(MessageAnswer::Yes);
        automation_.QueueAnswer(MessageAnswer::Ok);
        EXPECT_TRUE(platform::ui::ClickControl(d, "1014"));
        EXPECT_TRUE(idetest::WaitUntil([&] { return Buttons().size() == int(kButtons.size()); }));
        return platform::ui::ClickControl(d, "1");
    });
    QAction* options = Button("OrvixOptions");
    ASSERT_TRUE(options);
    options->trigger();
    EXPECT_TRUE(sheetShown);
    const auto boxes = automation_.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(boxes[1].text, "The Orvix toolbar was created again.");
    // The buttons are the table's, in order, and they still work.
    ASSERT_TRUE(idetest::WaitUntil([&] { return Buttons().size() == int(kButtons.size()); }));
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        EXPECT_EQ(Buttons()[int(i)]->data().toString().toStdString(), Full(kButtons[i]));
    EXPECT_EQ(core_->model().FindCommandBar("Orvix")->controls.size(), kButtons.size());
}

TEST_F(MainWindowTest, UnregisteringRemovesTheCommandsFromTheRunningWindow) {
    Start();
    std::string error;
    ASSERT_TRUE(core_->StartChannel(error)) << error;
    ASSERT_EQ(Buttons().size(), int(kButtons.size()));

    hosting::AddInModule module;
    ASSERT_TRUE(module.Load(ORVIX_MODULE_FILE, error)) << error;
    com::HRESULT hr = com::E_FAIL;
    ASSERT_TRUE(module.Unregister(hr, error)) << error;
    EXPECT_TRUE(idetest::WaitUntil([&] { return window_->toolBar("Orvix") == nullptr; }));
    EXPECT_TRUE(idetest::WaitUntil([&] {
        return window_->commandBars()->menuAction(QString::fromStdString(Full("OrvixUpdate"))) ==
               nullptr;
    }));
    // The window lets the add-in go first, so that the module can be unloaded here.
    Stop();
}

TEST_F(MainWindowTest, DocumentsAreTheModelsOpenDocuments) {
    orvix::test::TempDir files;
    orvix::test::WriteFile(files / "a.c", "int a;\r\nint b;\r\n");
    orvix::test::WriteFile(files / "b.c", "int c;\n");
    Start(QString::fromStdString(files.path()), {QString::fromStdString(files / "a.c")});
    DocumentTabs* docs = window_->documents();

    // ItemOperations.OpenFile, as the add-in calls it, opens a tab that becomes current.
    com::ComPtr<ide::IItemOperations> operations;
    ASSERT_EQ(core_->application()->get_ItemOperations(operations.Receive()), com::S_OK);
    com::Bstr path(files / "b.c");
    com::Bstr any(ide::kViewKindAny);
    ASSERT_EQ(operations->OpenFile(path.get(), any.get(), nullptr), com::S_OK);
    ASSERT_TRUE(
        idetest::WaitUntil([&] { return docs->currentPath().toStdString() == files / "b.c"; }));
    EXPECT_EQ(docs->count(), 2);

    // Switching tabs makes the other document the active one.
    docs->setCurrentIndex(0);
    EXPECT_EQ(core_->model().ActiveDocumentFullPath(), files / "a.c");

    // An edit is marked; FileSaveAll writes it with the file's own line ends.
    auto type = [&](const std::string& file, const QString& text) {
        CodeEditor* e = docs->editor(QString::fromStdString(file));
        e->moveCursor(QTextCursor::End);
        e->insertPlainText(text);
    };
    type(files / "a.c", "int z;\n");
    EXPECT_TRUE(docs->tabText(0).endsWith(" *"));
    ASSERT_EQ(window_->runCommand("FileSaveAll"), hosting::HostCore::ExecResult::Done);
    EXPECT_EQ(orvix::test::ReadFile(files / "a.c"), "int a;\r\nint b;\r\nint z;\r\n");
    EXPECT_FALSE(docs->isModified(QString::fromStdString(files / "a.c")));
    EXPECT_FALSE(docs->tabText(0).endsWith(" *"));

    // An edit undone before the next save: the older text is not written.
    type(files / "b.c", "int y;\n");
    ASSERT_EQ(window_->runCommand("FileSaveAll"), hosting::HostCore::ExecResult::Done);
    type(files / "b.c", "int w;\n");
    window_->runCommand("OrvixVC8.Connect.OrvixForceEdit"); // hands the text to the model
    docs->editor(QString::fromStdString(files / "b.c"))->undo();
    ASSERT_FALSE(docs->isModified(QString::fromStdString(files / "b.c")));
    ASSERT_EQ(window_->runCommand("FileSaveAll"), hosting::HostCore::ExecResult::Done);
    EXPECT_EQ(orvix::test::ReadFile(files / "b.c"), "int c;\nint y;\n");
}

TEST_F(MainWindowTest, SolutionExplorerShowsProjectsFiltersAndFiles) {
    orvix::test::TempDir copy;
    orvix::test::RunOk({"cp", "-R", ORVIX_DEMO_SOLUTION_FOLDER "/.", copy.path()});
    Start(QString::fromStdString(copy / "Demo.sln"));
    SolutionExplorer* tree = window_->explorer();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_TRUE(root->text(0).startsWith("Demo")) << root->text(0).toStdString();
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "hello");
    EXPECT_EQ(root->child(1)->text(0), "mathlib");

    QTreeWidgetItem* main = tree->findFile(QString::fromStdString(copy / "hello/main.c"));
    ASSERT_TRUE(main);
    // main.c sits in a filter below the project.
    ASSERT_TRUE(main->parent());
    EXPECT_NE(main->parent(), root->child(0));
    emit tree->itemActivated(main, 0);
    EXPECT_EQ(window_->documents()->currentPath().toStdString(), copy / "hello/main.c");
    // The current document is the selected item.
    ASSERT_TRUE(window_->openFile(QString::fromStdString(copy / "mathlib/vector.c")));
    QTreeWidgetItem* vector = tree->findFile(QString::fromStdString(copy / "mathlib/vector.c"));
    ASSERT_TRUE(vector);
    EXPECT_EQ(tree->currentItem(), vector);
    EXPECT_TRUE(vector->parent()->isExpanded());
    EXPECT_EQ(core_->model().SolutionFullPath(), copy / "Demo.sln");
}

// The workspace read ahead while the window starts (as orvix-ide does) is the one shown, with
// its states; a file then written in place, as an editor outside does, shows its new state
// without anything else changing in its folder. A read ahead of another workspace is not used.
TEST_F(MainWindowTest, AWorkspaceReadAheadIsShownAndWatched) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}, {"util.c", "int u;\n"}});
    orvix::test::TempDir other;
    orvix::test::WriteFile(other / "other.c", "int o;\n");
    const QString main = QString::fromStdString(cvs.Path("main.c"));
    const QString util = QString::fromStdString(cvs.Path("util.c"));
    for (const bool matching : {true, false}) {
        SCOPED_TRACE(matching ? "read ahead of this workspace" : "read ahead of another");
        Start(QString::fromStdString(cvs.work()), {}, nullptr,
              std::make_unique<ExplorerPreload>(matching ? cvs.work() : other.path()));
        SolutionExplorer* tree = window_->explorer();
        EXPECT_EQ(tree->stateImage(main), ImageUnchangedText);
        EXPECT_EQ(tree->stateImage(util), ImageUnchangedText);
        EXPECT_FALSE(tree->findFile(QString::fromStdString(other / "other.c")));

        // The states compare whole seconds: the write must fall into a later one.
        struct stat before {};
        ASSERT_EQ(::stat(cvs.Path("util.c").c_str(), &before), 0);
        while (std::time(nullptr) <= before.st_mtime)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int fd = ::open(cvs.Path("util.c").c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "int v;\n", 7), 7);
        ::close(fd);
        EXPECT_TRUE(idetest::WaitUntil([&] { return tree->stateImage(util) == ImageModifiedText; },
                                       std::chrono::seconds(10)));
        EXPECT_EQ(tree->stateImage(main), ImageUnchangedText);
        Stop();
        // Back to the checked-out text for the second round.
        ASSERT_EQ(cvs.Cvs({"update", "-C", "util.c"}).exitCode, 0);
        ASSERT_EQ(orvix::test::ReadFile(cvs.Path("util.c")), "int u;\n");
    }
}

TEST_F(MainWindowTest, TheCommandWindowRunsCommandsByName) {
    Start();
    ASSERT_TRUE(WaitForPane("Up and running!"))
        << Pane().toStdString() << core_->IsConnected(kProgId);
    const std::string marker = dir_ / "created-by-a-shell";
    struct Row {
        std::string typed;
        std::string answer; // the log's last line; empty when the command ran
    };
    const std::vector<Row> rows = {
        {"OrvixVC8.Connect.OrvixForceEdit", ""},
        // Any letter case, with arguments after the name.
        {"orvixvc8.connect.orvixforceedit", ""},
        {"  ORVIXVC8.CONNECT.ORVIXFORCEEDIT  some arguments ", ""},
        {"filesaveall", ""},
        // A short name stands for the one command that has it.
        {"orvixforceedit", ""},
        {"ForceEdit", "Command \"ForceEdit\" is not valid."},
        {"No.Such.Command", "Command \"No.Such.Command\" is not valid."},
        // Nothing of the line goes to a shell.
        {"OrvixVC8.Connect.OrvixForceEdit;touch " + marker,
         "Command \"OrvixVC8.Connect.OrvixForceEdit;touch\" is not valid."},
        {"$(touch " + marker + ")", "Command \"$(touch\" is not valid."},
    };
    QLineEdit* line = window_->commandWindow()->input();
    for (const Row& row : rows) {
        line->setText(QString::fromStdString(row.typed));
        emit line->returnPressed();
        const QStringList log = window_->commandWindow()->logText().split('\n');
        const std::string last = log.last().toStdString();
        if (row.answer.empty())
            EXPECT_EQ(last.rfind(">", 0), 0u) << row.typed << " -> " << last;
        else
            EXPECT_EQ(last, row.answer) << row.typed;
    }
    EXPECT_FALSE(orvix::test::FileExists(marker));
}

TEST_F(MainWindowTest, AReadOnlyFileIsNeverWritten) {
    orvix::test::TempDir files;
    const std::string file = files / "watched.c";
    orvix::test::WriteFile(file, "int a;\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    Start(QString::fromStdString(files.path()), {QString::fromStdString(file)});
    DocumentTabs* docs = window_->documents();
    docs->editor(QString::fromStdString(file))->appendPlainText("int b;");

    EXPECT_FALSE(docs->saveCurrent());
    ASSERT_EQ(automation_.boxes().size(), 1u);
    EXPECT_NE(automation_.boxes()[0].text.find("the file is read-only"), std::string::npos)
        << automation_.boxes()[0].text;
    // File > Save All names it; the add-ins' FileSaveAll does not write it either.
    window_->findChild<QAction*>("saveAll")->trigger();
    ASSERT_EQ(automation_.boxes().size(), 2u);
    EXPECT_NE(automation_.boxes()[1].text.find(file + ": the file is read-only"), std::string::npos)
        << automation_.boxes()[1].text;
    EXPECT_EQ(window_->runCommand("FileSaveAll"), hosting::HostCore::ExecResult::Done);
    EXPECT_EQ(orvix::test::ReadFile(file), "int a;\n");
    EXPECT_TRUE(docs->isModified(QString::fromStdString(file)));
    EXPECT_TRUE(docs->closeDocument(QString::fromStdString(file), false));
}

TEST_F(MainWindowTest, AFailedSaveLeavesNoOlderTextForFileSaveAll) {
    orvix::test::TempDir files;
    const std::string file = files / "a.c";
    orvix::test::WriteFile(file, "int a;\n");
    Start(QString::fromStdString(files.path()), {QString::fromStdString(file)});
    DocumentTabs* docs = window_->documents();
    CodeEditor* editor = docs->editor(QString::fromStdString(file));
    editor->appendPlainText("int b;");

    // Something the model cannot replace stands where the file was.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(docs->saveCurrent());
    EXPECT_TRUE(docs->isModified(QString::fromStdString(file)));

    // The edit is undone and the file comes back: nothing of the edit may be written.
    editor->undo();
    ASSERT_FALSE(docs->isModified(QString::fromStdString(file)));
    std::filesystem::remove(file);
    orvix::test::WriteFile(file, "int a;\n");
    EXPECT_EQ(window_->runCommand("FileSaveAll"), hosting::HostCore::ExecResult::Done);
    EXPECT_EQ(orvix::test::ReadFile(file), "int a;\n");
}

// Update brings in a change committed elsewhere; the editor shows it (a later save would
// otherwise write the old text back).
TEST_F(MainWindowTest, AnUpdatedFileIsShownWithItsNewText) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    const std::string other = cvs.CheckoutAgain("other");
    orvix::test::WriteFile(other + "/main.c", "int x;\nint from_elsewhere;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "elsewhere", "main.c"}, other).exitCode, 0);
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 0")) << Pane().toStdString();
    ASSERT_TRUE(WaitForPane("U main.c")) << Pane().toStdString();
    CodeEditor* editor = window_->documents()->editor(QString::fromStdString(cvs.Path("main.c")));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(idetest::WaitUntil([&] {
        return editor->toPlainText() == "int x;\nint from_elsewhere;\n";
    })) << editor->toPlainText().toStdString();
    EXPECT_FALSE(window_->documents()->isModified(QString::fromStdString(cvs.Path("main.c"))));
    EXPECT_TRUE(automation_.boxes().empty());
}

// cvs asks on its terminal whether to revert an edited, modified file. The window has none
// to give it: the question arrives as the yes/no box and the answer reaches cvs.
TEST_F(MainWindowTest, UneditOfAModifiedFileAsksInABoxAndTheAnswerReachesCvs) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    ASSERT_EQ(cvs.Cvs({"edit", "main.c"}).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("main.c"), "changed\n");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    automation_.QueueAnswer(platform::MessageAnswer::Yes);
    Button("OrvixUnedit")->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 0")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(automation_.boxes().size(), 1u);
    EXPECT_EQ(automation_.boxes()[0].text, "main.c has been modified; revert changes? ");
    EXPECT_TRUE(Contains(Pane(), "main.c has been modified; revert changes? y\n"))
        << Pane().toStdString();
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("main.c")), "int x;\n");
    EXPECT_EQ(cvs.Cvs({"-Q", "editors", "main.c"}).out, "");
}

// An :ext: working copy over ssh (the stand-in as CVS_RSH): ssh's password prompt arrives
// in the Login dialog (175) through orvix-askpass, and the typed password lets the update run.
TEST_F(MainWindowTest, SshsPasswordIsAskedInTheLoginDialog) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    const std::string other = cvs.CheckoutAgain("other");
    orvix::test::WriteFile(other + "/main.c", "int x = 2;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "elsewhere", "main.c"}, other).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("CVS/Root"), ":ext:tester@cvs.example.org:" + cvs.root() + "\n");
    orvix::test::WriteFile(dir_ / "password", "ide-ssh-Secret");
    orvix::test::WriteFile(dir_ / "known_hosts", "cvs.example.org\n");
    // The environment the add-in's children get.
    auto& environment = platform::ChildEnvironment::Instance();
    environment.Set("CVS_RSH", ORVIX_SSH_STANDIN);
    environment.Set("ORVIX_SSH_PASSWORD_FILE", dir_ / "password");
    environment.Set("ORVIX_SSH_KNOWN_HOSTS", dir_ / "known_hosts");
    struct Unset {
        ~Unset() { platform::ChildEnvironment::Instance().Reset(); }
    } unset;
    QString prompt;
    automation_.OnDialog([&](QDialog& dialog) {
        if (dialog.objectName() != "175")
            return false;
        prompt = dialog.windowTitle();
        auto* edit = dialog.findChild<QLineEdit*>("1111");
        if (!edit)
            return false;
        edit->setText("ide-ssh-Secret");
        dialog.accept();
        return true;
    });
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 0")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    automation_.OnDialog(nullptr);
    EXPECT_EQ(prompt, "Login");
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("main.c")), "int x = 2;\n") << Pane().toStdString();
    EXPECT_FALSE(Pane().contains("ide-ssh-Secret"));
    EXPECT_FALSE(window_->statusText().contains("ide-ssh-Secret"));
}

// A close asked for while the add-in is inside a call (here: its question at connection, as a
// signal would do it) waits until the call is over, then disconnects it.
TEST_F(MainWindowTest, ACloseDuringAnAddInsCallWaitsForTheCall) {
    EmptyTheToolBar();
    int closes = 0;
    automation_.OnBox([&](const platform::MessageBoxRequest&) {
        ++closes;
        EXPECT_FALSE(window_->close());
    });
    automation_.QueueAnswer(MessageAnswer::Yes);
    Start();
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(idetest::WaitUntil([&] { return !window_->isVisible(); }));
    EXPECT_FALSE(core_->IsConnected(kProgId));
    const std::string pane = core_->model().PaneText("Orvix");
    const std::size_t up = pane.rfind("Up and running!");
    ASSERT_NE(up, std::string::npos) << pane;
    EXPECT_NE(pane.find("Orvix: Bye bye!", up), std::string::npos) << pane;
    automation_.OnBox(nullptr);
}

// The add-in activates its pane for every line; after the user looked at another pane, the
// next run brings the add-in's pane back.
TEST_F(MainWindowTest, TheAddInsPaneComesBackAfterTheUserChoseAnother) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    ASSERT_TRUE(WaitForPane("Up and running!"));
    core_->model().AddPane("General");
    core_->model().PaneOutput("General", "something else\n");
    window_->output()->flushPending();
    auto* selector = window_->output()->findChild<QComboBox*>("paneSelector");
    ASSERT_TRUE(selector);
    const int general = selector->findText("General");
    ASSERT_GE(general, 0);
    selector->setCurrentIndex(general);
    emit selector->activated(general);
    ASSERT_EQ(window_->output()->currentPane(), "General");

    Button("OrvixStatus")->trigger();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitForPane("***** CVS exited")) << Pane().toStdString();
    window_->output()->flushPending();
    EXPECT_EQ(window_->output()->currentPane(), "Orvix");
}

// A path that an add-in opens in another spelling ("dir/./file") is the same document: its
// tab closes for good, and the model keeps no second copy of it.
TEST_F(MainWindowTest, ADocumentOpenedUnderAnotherSpellingIsOneDocument) {
    orvix::test::TempDir files;
    orvix::test::WriteFile(files / "b.c", "int c;\n");
    Start(QString::fromStdString(files.path()));
    com::ComPtr<ide::IItemOperations> operations;
    ASSERT_EQ(core_->application()->get_ItemOperations(operations.Receive()), com::S_OK);
    com::Bstr path(files.path() + "/./b.c");
    com::Bstr any(ide::kViewKindAny);
    ASSERT_EQ(operations->OpenFile(path.get(), any.get(), nullptr), com::S_OK);
    DocumentTabs* docs = window_->documents();
    ASSERT_TRUE(idetest::WaitUntil([&] { return docs->count() == 1; }));
    EXPECT_EQ(core_->model().OpenDocumentPaths(), std::vector<std::string>{files / "b.c"});
    EXPECT_EQ(core_->model().ActiveDocumentFullPath(), files / "b.c");

    ASSERT_TRUE(docs->closeDocument(QString::fromStdString(files / "b.c")));
    QCoreApplication::processEvents(); // the model's news of the closed document
    EXPECT_EQ(docs->count(), 0);
    EXPECT_TRUE(core_->model().OpenDocumentPaths().empty());
}

// An add-in whose module is gone: the window says so and goes on with the others.
TEST_F(MainWindowTest, AnAddInWithoutItsModuleIsReportedAndTheOthersLoad) {
    const std::string addIns = std::string(hosting::kIdeKey) + "\\AddIns\\Gone.Connect";
    registry().SetString(Hive::CurrentUser, addIns, "FriendlyName", "Gone");
    registry().SetString(Hive::ClassesRoot, "Gone.Connect\\CLSID", "",
                         "{11111111-2222-3333-4444-555555555555}");
    registry().SetString(Hive::ClassesRoot,
                         "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", "",
                         dir_ / "missing/Gone.so");
    Start();
    EXPECT_TRUE(core_->IsConnected(kProgId));
    EXPECT_FALSE(core_->IsConnected("Gone.Connect"));
    window_->output()->flushPending();
    const QString general = window_->output()->paneText("General");
    EXPECT_TRUE(general.contains(QString::fromStdString(dir_ / "missing/Gone.so")))
        << general.toStdString();
    EXPECT_EQ(window_->registeredAddIns().size(), 2u);
    EXPECT_TRUE(automation_.boxes().empty());
}

// A solution that cannot be read whole: what could be read is shown, and why the rest could
// not is shown in the "General" pane.
TEST_F(MainWindowTest, ABrokenSolutionIsShownWithItsProblems) {
    orvix::test::TempDir files;
    orvix::test::WriteFile(files / "broken.sln",
                           "Microsoft Visual Studio Solution File, Format Version 9.00\n"
                           "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"gone\", "
                           "\"gone\\gone.vcproj\", \"{11111111-2222-3333-4444-555555555555}\"\n"
                           "EndProject\n"
                           "Project(garbage\n");
    Start(QString::fromStdString(files / "broken.sln"));
    ASSERT_EQ(window_->explorer()->topLevelItemCount(), 1);
    window_->output()->flushPending();
    const QString general = window_->output()->paneText("General");
    EXPECT_TRUE(general.contains("broken.sln")) << general.toStdString();
    EXPECT_EQ(window_->output()->currentPane(), "General");
    EXPECT_TRUE(core_->IsConnected(kProgId));
}

// Diff File shows the add-in's Diff dialog modal to the window; its choices reach cvs diff.
TEST_F(MainWindowTest, DiffFileShowsItsDialogModalToTheWindow) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int main;\n"}});
    orvix::test::WriteFile(cvs.Path("main.c"), "int main;\nint local;\n");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    // As orvix-ide's main does: the add-in's dialogs are owned by the window.
    platform::ui::ScopedQtDialogHost dialogs([this]() -> QWidget* { return window_.get(); });
    bool shown = false;
    automation_.OnDialog([&](QDialog& d) {
        if (d.objectName() != "169")
            return false;
        shown = true;
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.parentWidget(), window_.get());
        EXPECT_TRUE(platform::ui::PickControlItem(d, "1032", "#1"));
        EXPECT_TRUE(platform::ui::SetControlText(d, "1033", "1.1"));
        EXPECT_TRUE(platform::ui::SetControlCheck(d, "1037", true));
        return platform::ui::ClickControl(d, "1");
    });
    QAction* diff = Button("OrvixDiff");
    ASSERT_TRUE(diff);
    diff->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 1")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Contains(Pane(), " diff -r 1.1 -u main.c (in directory")) << Pane().toStdString();
    EXPECT_TRUE(Contains(Pane(), "\n+int local;\n")) << Pane().toStdString();
}

// The project item of a folder workspace with that title.
QTreeWidgetItem* ProjectItem(SolutionExplorer& tree, const QString& title) {
    QTreeWidgetItem* root = tree.topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == title)
            return root->child(i);
    return nullptr;
}

// A project node's Update and Commit run on the project's files under CVS, one run per
// folder, with the Commit dialog once for all of them; files that are not under CVS are
// left out, and Add takes only them.
TEST_F(MainWindowTest, AProjectNodeRunsItsCommandsOncePerFolder) {
    orvix::test::CvsFixture cvs(Files{{"top.c", "int t;\n"},
                                      {"src/a.c", "int a;\n"},
                                      {"src/b.c", "int b;\n"},
                                      {"src/sub/d.c", "int d;\n"}});
    const std::string other = cvs.CheckoutAgain("other");
    orvix::test::WriteFile(other + "/src/a.c", "int a = 1;\n");
    orvix::test::WriteFile(other + "/src/sub/d.c", "int d = 1;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "theirs"}, other).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("src/unknown.c"), "int u;\n");
    Start(QString::fromStdString(cvs.work()));
    ASSERT_TRUE(WaitForPane("Up and running!"));
    QTreeWidgetItem* project = ProjectItem(*window_->explorer(), "src");
    ASSERT_TRUE(project);
    const QStringList files = SolutionExplorer::filesBelow(*project);
    EXPECT_EQ(files.size(), 4) << files.join(' ').toStdString();

    std::unique_ptr<QMenu> menu = window_->nodeContextMenu(files);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{"&Update", "&Query Update", "&Commit...", "&Diff...", "&Status",
                                  "&Log", "&Add Unknown Files..."}));
    auto action = [&](const char* name) {
        return menu->findChild<QAction*>(QString::fromStdString("target:" + Full(name)));
    };
    ASSERT_TRUE(action("OrvixUpdate"));
    ASSERT_TRUE(action("OrvixAddUnknown"));
    EXPECT_FALSE(action("OrvixUpdate")->icon().isNull());

    action("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("(2/2) ")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    const QString pane = Pane();
    const QString src = QString::fromStdString(cvs.Path("src"));
    EXPECT_TRUE(Contains(pane, " update a.c b.c (in directory \"" + src + "\")"))
        << pane.toStdString();
    EXPECT_TRUE(Contains(pane, " update d.c (in directory \"" + src + "/sub\")"))
        << pane.toStdString();
    EXPECT_FALSE(Contains(pane, "unknown.c")) << pane.toStdString();
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("src/a.c")), "int a = 1;\n");
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("src/sub/d.c")), "int d = 1;\n");

    orvix::test::WriteFile(cvs.Path("src/b.c"), "int b = 2;\n");
    orvix::test::WriteFile(cvs.Path("src/sub/d.c"), "int d = 2;\n");
    int commitDialogs = 0;
    automation_.OnDialog([&](QDialog& d) {
        if (d.objectName() != "164")
            return false;
        ++commitDialogs;
        EXPECT_TRUE(platform::ui::SetControlText(d, "1108", "both folders"));
        return platform::ui::ClickControl(d, "1");
    });
    const qsizetype before = Pane().size();
    action("OrvixCommit")->trigger();
    ASSERT_TRUE(idetest::WaitUntil([&] { return Pane().mid(before).contains("(2/2) "); }))
        << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    automation_.OnDialog(nullptr);
    EXPECT_EQ(commitDialogs, 1);
    EXPECT_TRUE(
        Contains(Pane(), " commit -m \"both folders\" a.c b.c (in directory \"" + src + "\")"))
        << Pane().toStdString();
    EXPECT_NE(cvs.Cvs({"log", "-r1.2", "b.c"}, cvs.Path("src")).out.find("both folders"),
              std::string::npos);
    EXPECT_NE(cvs.Cvs({"log", "-r1.3", "d.c"}, cvs.Path("src/sub")).out.find("both folders"),
              std::string::npos);

    // Add: only the file that is not under CVS, after the add warnings had nothing to say.
    action("OrvixAddUnknown")->trigger();
    ASSERT_TRUE(WaitForPane(" add unknown.c (in directory \"" + src + "\")"))
        << Pane().toStdString() << window_->statusText().toStdString();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_NE(orvix::test::ReadFile(cvs.Path("src/CVS/Entries")).find("/unknown.c/0/"),
              std::string::npos);
}

// A node's Commit checks the files of every folder at once: one list for both, and Cancel
// commits nothing.
TEST_F(MainWindowTest, ANodeCommitListsWhatItsFilesHoldOnce) {
    orvix::test::CvsFixture cvs(Files{{"src/a.c", "int a;\n"}, {"src/sub/d.c", "int d;\n"}});
    orvix::test::WriteFile(cvs.Path("src/a.c"), "<<<<<<< a.c\n");
    orvix::test::WriteFile(cvs.Path("src/sub/d.c"), "int d;\r\n");
    Start(QString::fromStdString(cvs.work()));
    ASSERT_TRUE(WaitForPane("Up and running!"));
    QTreeWidgetItem* project = ProjectItem(*window_->explorer(), "src");
    ASSERT_TRUE(project);
    std::unique_ptr<QMenu> menu = window_->nodeContextMenu(SolutionExplorer::filesBelow(*project));
    QAction* commit =
        menu->findChild<QAction*>(QString::fromStdString("target:" + Full("OrvixCommit")));
    ASSERT_TRUE(commit);
    int lists = 0;
    int rows = 0;
    bool commitDialog = false;
    automation_.OnDialog([&](QDialog& d) {
        if (d.objectName() == "164")
            commitDialog = true;
        if (d.objectName() != "196")
            return false;
        ++lists;
        if (auto* list = d.findChild<QTreeWidget*>("1251"))
            rows = list->topLevelItemCount();
        return platform::ui::ClickControl(d, "2");
    });
    commit->trigger();
    automation_.OnDialog(nullptr);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(commitDialog);
    EXPECT_FALSE(window_->runActive());
    EXPECT_EQ(cvs.Cvs({"status", "a.c"}, cvs.Path("src")).out.find("Working revision:\t1.2"),
              std::string::npos);
}

// The first key typed into a watched (read-only) file of a working copy asks whether to run
// cvs edit: Yes runs it and the key is typed once the file is writable; No leaves the file
// and the editor read-only, and the question is not asked again.
TEST_F(MainWindowTest, TypingIntoAWatchedFileOffersCvsEdit) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}, {"util.c", "int u;\n"}});
    ASSERT_EQ(cvs.Cvs({"watch", "on"}).exitCode, 0);
    const std::string watched = cvs.CheckoutAgain("watched");
    const QString main = QString::fromStdString(watched + "/main.c");
    const QString util = QString::fromStdString(watched + "/util.c");
    Start(QString::fromStdString(watched), {util, main});
    ASSERT_TRUE(WaitForPane("Up and running!"));
    DocumentTabs* docs = window_->documents();
    ASSERT_TRUE(docs->isReadOnly(main));

    automation_.QueueAnswer(MessageAnswer::Yes);
    CodeEditor* editor = docs->editor(main);
    editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(editor, Qt::Key_Y);
    ASSERT_EQ(automation_.boxes().size(), 1u);
    EXPECT_EQ(automation_.boxes()[0].text,
              "main.c is read-only: it is watched in CVS. Run cvs edit?");
    EXPECT_TRUE(idetest::WaitUntil([&] { return editor->toPlainText() == "yint x;\n"; }))
        << editor->toPlainText().toStdString() << Pane().toStdString();
    EXPECT_FALSE(docs->isReadOnly(main));
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_TRUE(Contains(Pane(), " edit main.c (in directory")) << Pane().toStdString();
    EXPECT_NE(cvs.Cvs({"editors", "main.c"}, watched).out.find("main.c"), std::string::npos);

    automation_.QueueAnswer(MessageAnswer::No);
    ASSERT_TRUE(window_->openFile(util));
    CodeEditor* other = docs->editor(util);
    QTest::keyClick(other, Qt::Key_N);
    QTest::keyClick(other, Qt::Key_N);
    ASSERT_EQ(automation_.boxes().size(), 2u);
    EXPECT_EQ(automation_.boxes()[1].text,
              "util.c is read-only: it is watched in CVS. Run cvs edit?");
    EXPECT_EQ(other->toPlainText(), "int u;\n");
    EXPECT_TRUE(other->isReadOnly());
    EXPECT_TRUE(docs->isReadOnly(util));
    EXPECT_FALSE(docs->isModified(util));
}

} // namespace
} // namespace orvix::ide

namespace orvix::ide {
namespace {

// File > Check Out: the dialog, cvs checkout on a branch with its output in the pane, and the
// folder opened as the workspace with its files listed.
TEST_F(MainWindowTest, CheckOutOpensTheCheckedOutFolderAsTheWorkspace) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}, {"lib/util.c", "int u;\n"}});
    ASSERT_EQ(cvs.Cvs({"tag", "-b", "B1"}).exitCode, 0);
    const std::string destination = dir_ / "proj-b1";
    automation_.OnDialog([&](QDialog& dialog) {
        if (dialog.objectName() != "195")
            return false;
        const std::pair<int, std::string> fields[] = {
            {1201, cvs.root()}, {1202, "proj"}, {1203, "B1"}, {1205, destination}};
        for (const auto& [id, text] : fields) {
            auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
            if (!edit) // the editable combo boxes keep their text in a line edit of their own
                if (auto* box = dialog.findChild<QComboBox*>(QString::number(id)))
                    edit = box->lineEdit();
            if (!edit)
                return false;
            edit->setText(QString::fromStdString(text));
        }
        dialog.accept();
        return true;
    });
    Start();
    QAction* checkout = window_->findChild<QAction*>("checkout");
    ASSERT_TRUE(checkout);
    EXPECT_EQ(checkout->text(), "Chec&k Out...");
    checkout->trigger();
    ASSERT_TRUE(WaitForPane("***** CVS exited with code 0")) << Pane().toStdString();
    automation_.OnDialog(nullptr);
    EXPECT_TRUE(Pane().contains(" checkout -r B1 -d proj-b1 proj (in directory"))
        << Pane().toStdString();
    ASSERT_TRUE(idetest::WaitUntil([&] {
        return core_->model().SolutionFullPath() == destination;
    })) << core_->model().SolutionFullPath();
    SolutionExplorer* tree = window_->explorer();
    EXPECT_TRUE(idetest::WaitUntil([&] {
        return tree->findFile(QString::fromStdString(destination + "/main.c")) &&
               tree->findFile(QString::fromStdString(destination + "/lib/util.c"));
    }));
    EXPECT_EQ(orvix::test::ReadFile(destination + "/CVS/Tag"), "TB1\n");
}

// Annotate: each line's revision, author and date beside the text, as cvs annotate has them,
// local edits marked and followed as the user types; a click on a line shows its
// revision's message and offers the diff against the one before.
TEST_F(MainWindowTest, AnnotateShowsEachLinesRevisionBesideTheText) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int a;\nint b;\n"}});
    orvix::test::WriteFile(cvs.Path("main.c"), "int a;\nint b = 2;\nint c;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "Give b a value\n\nand add c", "main.c"}).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("main.c"), "// mine\nint a;\nint b = 2;\nint c;\n");
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    QAction* tools = window_->commandBars()->menuAction(QString::fromStdString(Full("OrvixAnnotate")));
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->shortcut(), QKeySequence("Ctrl+Alt+V, A"));
    Button("OrvixAnnotate")->trigger();
    CodeEditor* editor = window_->documents()->editor(QString::fromStdString(cvs.Path("main.c")));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(idetest::WaitUntil([&] { return editor->leftPanel() != nullptr; }))
        << Pane().toStdString();
    auto* margin = qobject_cast<AnnotationMargin*>(editor->leftPanel());
    ASSERT_TRUE(margin);
    EXPECT_TRUE(margin->isVisible());
    EXPECT_EQ(margin->revision(), "1.2");
    EXPECT_TRUE(Pane().contains(" annotate -r 1.2 main.c (in directory")) << Pane().toStdString();
    EXPECT_TRUE(Pane().contains("Sending output to file")) << Pane().toStdString();

    // Line for line what cvs annotate says; the line added here is marked.
    const auto expected =
        workingcopy::ParseAnnotate(cvs.Cvs({"annotate", "-r", "1.2", "main.c"}).out);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(margin->rowText(0), "changed");
    for (int line = 1; line <= 3; ++line) {
        const workingcopy::AnnotatedLine* a = margin->annotationOf(line);
        ASSERT_TRUE(a) << line;
        EXPECT_EQ(a->revision, expected[std::size_t(line - 1)].revision);
        EXPECT_EQ(a->author, expected[std::size_t(line - 1)].author);
        EXPECT_EQ(a->text, editor->document()->findBlockByNumber(line).text().toStdString());
        EXPECT_TRUE(margin->rowText(line).startsWith(QString::fromStdString(a->revision)));
    }
    EXPECT_EQ(margin->annotationOf(2)->revision, "1.2");
    EXPECT_EQ(margin->messageOf("1.2"), "Give b a value\n\nand add c");

    // Typing moves the annotation with its lines.
    QTextCursor cursor(editor->document());
    cursor.insertText("// more\n");
    EXPECT_EQ(margin->rowText(1), "changed");
    EXPECT_EQ(margin->annotationOf(3)->revision, "1.2");

    // A click on line 3 (int b = 2;), where the editor shows it.
    int middle = -1;
    editor->forEachVisibleLine(0, editor->viewport()->height(), [&](int line, int y, int height) {
        if (line == 3)
            middle = y + height / 2;
    });
    ASSERT_GE(middle, 0);
    ASSERT_EQ(editor->lineAt(middle), 3);
    QString shown;
    automation_.OnBox([&](const platform::MessageBoxRequest& request) {
        shown = QString::fromStdString(request.text);
    });
    automation_.QueueAnswer(MessageAnswer::Yes);
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(margin->width() / 2, middle));
    EXPECT_TRUE(shown.startsWith("Revision 1.2 by ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Give b a value")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Show the differences between 1.1 and 1.2?")) << shown.toStdString();
    ASSERT_TRUE(WaitForPane(" diff -r 1.1 -r 1.2 main.c")) << Pane().toStdString();
    EXPECT_TRUE(WaitForPane("> int c;")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
}

// A pserver working copy without a login: Update fails with cvs's request to log in, the
// window asks "Log in to ROOT?", the Login dialog takes the password and the update runs
// again and brings the colleague's change.
TEST_F(MainWindowTest, AnUpdateRefusedForWantOfALoginLogsInAndRunsAgain) {
    orvix::test::CvsFixture cvs(Files{{"main.c", "int x;\n"}});
    orvix::test::Pserver server(cvs.root());
    ASSERT_FALSE(server.port().empty());
    server.AddWorkingUser("tester", "ide-Login-9");
    const std::string other = cvs.CheckoutAgain("other");
    orvix::test::WriteFile(other + "/main.c", "int x = 2;\n");
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "elsewhere", "main.c"}, other).exitCode, 0);
    orvix::test::WriteFile(cvs.Path("CVS/Root"), server.Root("tester") + "\n");
    auto& environment = platform::ChildEnvironment::Instance();
    environment.Set("HOME", dir_.path());
    struct Unset {
        ~Unset() { platform::ChildEnvironment::Instance().Reset(); }
    } unset;
    std::string asked;
    automation_.OnBox([&](const platform::MessageBoxRequest& request) { asked = request.text; });
    automation_.QueueAnswer(MessageAnswer::Yes);
    automation_.OnDialog([&](QDialog& dialog) {
        auto* edit = dialog.objectName() == "175" ? dialog.findChild<QLineEdit*>("1111") : nullptr;
        if (!edit)
            return false;
        edit->setText("ide-Login-9");
        dialog.accept();
        return true;
    });
    Start(QString::fromStdString(cvs.work()), {QString::fromStdString(cvs.Path("main.c"))});
    Button("OrvixUpdate")->trigger();
    ASSERT_TRUE(WaitForPane("U main.c")) << Pane().toStdString();
    ASSERT_TRUE(WaitForIdle());
    automation_.OnDialog(nullptr);
    EXPECT_EQ(asked, "Log in to " + server.Root("tester") + "?");
    EXPECT_EQ(orvix::test::ReadFile(cvs.Path("main.c")), "int x = 2;\n");
    EXPECT_FALSE(Pane().contains("ide-Login-9"));
}

} // namespace
} // namespace orvix::ide
