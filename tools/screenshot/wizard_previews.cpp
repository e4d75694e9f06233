/*
 * Builds the Wizard's dialogs in a presentable state and hands each out with the models and files
 * it depends on. CreateWizardPreview picks a preview class by dialog id; its constructor fills the
 * model and brings the view to the state to be pictured, and Widget gives the result. The Wizard
 * itself needs the most: DemoWorkingCopy makes a cvs repository and a changed checkout in a
 * temporary folder, Source presents that as the open workspace, and the view loads it through the
 * event loop. The folder lives as long as the preview and is deleted with it.
 */
#include "wizard_previews.h"

#include "platform/ide/workspace_source.h"
#include "platform/spawn.h"
#include "wizard/ui/command_template_view.h"
#include "wizard/ui/no_selection_view.h"
#include "wizard/ui/progress_dlg.h"
#include "wizard/ui/wizard_list_ctrl.h"
#include "wizard/ui/wizard_view.h"
#include "wizard/wizard.h"
#include "workspace_index.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orvix::screenshot {

namespace {
namespace fs = std::filesystem;
using namespace orvix::wizard;
using namespace orvix::wizard::ui;

// Waits for the child to end. True only when it could be started and its wait result is 0.
bool RunQuiet(const std::vector<std::string>& argv, const std::string& directory) {
    platform::SpawnRequest request;
    request.argv = argv;
    request.directory = directory;
    request.stdinFd = request.stdoutFd = request.stderrFd = platform::SpawnRequest::kNull;
    platform::ProcessHandle child;
    if (platform::Spawn(request, child) != 0)
        return false;
    return child.Wait() == 0;
}

// Replaces a file that exists, which the second round of writes in DemoWorkingCopy relies on. The
// stream is a temporary, so the file is closed before the next cvs command reads it.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// A small project in a repository of its own, checked out, with a few changes.
class DemoWorkingCopy {
public:
    // ok_ stays false on an early return, so Ok tells whether the cvs steps were all completed.
    DemoWorkingCopy() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvix-shot-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
        // terminating zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data()))
            return;
        root_ = buffer.data();
        const std::string import = root_ + "/import";
        Write(import + "/src/main.c", "#include \"demo.h\"\nint main(void) { return demo(); }\n");
        Write(import + "/src/demo.c", "int demo(void) { return 0; }\n");
        Write(import + "/src/util.c", "int util;\n");
        Write(import + "/include/demo.h", "int demo(void);\n");
        Write(import + "/res/demo.rc", "// resources\n");
        Write(import + "/res/resource.h", "#define IDD_DEMO 100\n");
        Write(import + "/README", "Demo\n");
        const std::string repository = root_ + "/repository";
        work_ = root_ + "/work";
        // The order matters and the first failure ends the chain. import takes the files of its
        // current folder, hence the other directory; checkout runs in root_ with "-d work", which
        // puts the tree at work_.
        ok_ = RunQuiet({"cvs", "-Q", "-d", repository, "init"}, root_) &&
              RunQuiet({"cvs", "-Q", "-d", repository, "import", "-m", "Demo", "demo", "orvix",
                        "start"},
                       import) &&
              RunQuiet({"cvs", "-Q", "-d", repository, "checkout", "-d", "work", "demo"}, root_);
        if (!ok_)
            return;
        // From here the tree gets its variety: two changed files, one added but not committed, one
        // unknown to CVS and one read-only. The rest stay as checked out.
        Write(work_ + "/src/main.c", "#include \"demo.h\"\nint main(void) { return demo() + 1; }\n");
        Write(work_ + "/src/demo.c", "int demo(void) { return 1; }\n");
        Write(work_ + "/src/new.c", "int fresh;\n");
        ok_ = RunQuiet({"cvs", "-Q", "add", "new.c"}, work_ + "/src");
        Write(work_ + "/notes.txt", "not under CVS\n");
        fs::permissions(work_ + "/res/resource.h", fs::perms::owner_write, fs::perm_options::remove);
    }
    // The error code overload keeps a failed removal from throwing out of the destructor. An empty
    // root_ means mkdtemp failed and there is nothing to delete. The read-only file is no
    // obstacle, as deleting depends on the folder's permissions.
    ~DemoWorkingCopy() {
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    DemoWorkingCopy(const DemoWorkingCopy&) = delete;
    DemoWorkingCopy& operator=(const DemoWorkingCopy&) = delete;
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] const std::string& Work() const { return work_; }

private:
    std::string root_;
    std::string work_;
    bool ok_ = false;
};

class Source final : public ide::IWorkspaceSource {
public:
    std::string solution;
    std::string active;
    std::string SolutionFullPath() override { return solution; }
    std::string ActiveDocumentFullPath() override { return active; }
    std::vector<std::string> OpenDocumentPaths() override { return {active}; }
    // Reports success without doing anything: the documents exist only as files on disk, with no
    // unsaved text.
    bool SaveDocument(const std::string&) override { return true; }
};

class WizardShot final : public WizardPreview {
public:
    // Without a working copy view_ stays null, which is what Ok reports. The paths must be in
    // source_ before Opened is made, because its constructor already runs the first load.
    WizardShot() {
        if (!copy_.Ok())
            return;
        source_.solution = copy_.Work();
        source_.active = copy_.Work() + "/src/main.c";
        model_.state.scopeIndex = 1;
        model_.state.scopeText = "<Workspace>";
        view_ = std::make_unique<Opened>(model_);
        view_->resize(900, 460);
    }
    [[nodiscard]] bool Ok() const { return view_ != nullptr; }
    QWidget& Widget() override { return *view_; }

private:
    // The dialog as it opens, its first load done.
    class Opened final : public CWizardView {
    public:
        explicit Opened(CWizardModel& model) : CWizardView(model) {
            OnInitDialog();
            // Set again after OnInitDialog and before the wait below, so the scope holds these
            // values whatever the initialisation left there.
            model.state.scopeIndex = 1;
            model.state.scopeText = "<Workspace>";
            // The first load runs from the event loop, as when the dialog opens.
            while (property(platform::ui::kDialogBusyProperty).toBool())
                QApplication::processEvents();
            // Only after the loop above, when the load has finished and the list has its files.
            // The model's selection is changed first, then the view is told to show it.
            model.list.SelectModified();
            List().ShowSelection();
        }
    };

    // The order of the members matters: index_ points to source_, model_ to index_, and the view
    // uses model_. Destruction runs backwards, so the view goes first and the folder last.
    DemoWorkingCopy copy_;
    Source source_;
    wwhiz::WorkspaceIndex index_{&source_};
    CWizard model_{&index_, nullptr, {}};
    std::unique_ptr<Opened> view_;
};

class ProgressShot final : public WizardPreview {
public:
    ProgressShot() { dialog_.ShowPreview("/home/user/work/src/util.c", 42, 100); }
    QWidget& Widget() override { return dialog_; }

private:
    CProgressDlg dialog_{nullptr};
};

class TemplateShot final : public WizardPreview {
public:
    TemplateShot() {
        // Finds the list by its object name and selects the fifth row; if there is no such child,
        // the view is left as it opened.
        if (auto* list = view_.findChild<QListWidget*>(QStringLiteral("1130")))
            list->setCurrentRow(4);
    }
    QWidget& Widget() override { return view_; }

private:
    // Declared before view_, which is constructed with a reference to it.
    CCommandTemplate model_;
    CCommandTemplateView view_{model_};
};

class NoSelectionShot final : public WizardPreview {
public:
    NoSelectionShot() {
        // Filled before the view exists, since the constructor of Opened runs OnInitDialog at
        // once. That is why view_ is a pointer made here and not a plain member.
        model_.m_command = "cvs status .";
        model_.m_startDir = "/home/user/work";
        view_ = std::make_unique<Opened>(model_);
    }
    QWidget& Widget() override { return *view_; }

private:
    class Opened final : public CCmdNoSelView {
    public:
        explicit Opened(CCmdNoSel& model) : CCmdNoSelView(model) { OnInitDialog(); }
    };
    CCmdNoSel model_;
    std::unique_ptr<Opened> view_;
};
} // namespace

// Each id here needs its case in CreateWizardPreview. The list does not depend on whether cvs can
// be run.
std::vector<int> WizardPreviewIds() {
    return {CProgressDlg::IDD, CCommandTemplate::IDD, CCmdNoSel::IDD, CWizardModel::IDD};
}

std::unique_ptr<WizardPreview> CreateWizardPreview(int id) {
    switch (id) {
    case CWizardModel::IDD: {
        auto shot = std::make_unique<WizardShot>();
        // Returning null destroys shot, and with it whatever the temporary folder already holds.
        if (!shot->Ok()) {
            std::fprintf(stderr, "orvix-screenshot: no working copy for the Wizard (is cvs installed?)\n");
            return nullptr;
        }
        return shot;
    }
    case CProgressDlg::IDD:
        return std::make_unique<ProgressShot>();
    case CCommandTemplate::IDD:
        return std::make_unique<TemplateShot>();
    case CCmdNoSel::IDD:
        return std::make_unique<NoSelectionShot>();
    default:
        return nullptr;
    }
}

} // namespace orvix::screenshot
