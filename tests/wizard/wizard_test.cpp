// The Wizard's add-in side on real working copies made with the real client, read through
// the workspace module's own reader, with a recording runner behind the executor.
#include "wizard/wizard.h"

#include "commands/cmd_exec.h"
#include "commands/fake_runner.h"
#include "commands/recording_output.h"
#include "modules/wwhiz/test_source.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <filesystem>
#include "workingcopy/file_info.h"
#include "workspace_index.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace orvix::wizard {
namespace {

using platform::MessageAnswer;
using Files = std::vector<std::pair<std::string, std::string>>;

// Stands in for the progress window: it records what it is told and can cancel the load at a
// chosen step. The records are kept after Close, so a test can look at them once the load has
// ended.
class FakeProgress final : public IWizardProgress {
public:
    void Open(std::string_view caption, int upper) override {
        captions.emplace_back(caption);
        uppers.push_back(upper);
        open = true;
    }
    bool Step(const std::string& text) override {
        steps.push_back(text);
        // The text is stored before the comparison, so steps count from 1: with cancelAtStep at 3
        // the third call is the one that returns false. The default of -1 matches no size and lets
        // the load run through.
        if (cancelAtStep == static_cast<int>(steps.size()))
            cancelled = true;
        const bool go = !cancelled;
        // A cancel is used up by the step that reports it. A loader that ignored the false result
        // would go on and leave more entries in steps, which is how a test notices.
        cancelled = false;
        return go;
    }
    // Reads and clears in one go, so a second call returns false unless a new cancel has come in.
    bool TakeCancel() override { return std::exchange(cancelled, false); }
    void Close() override { open = false; }

    std::vector<std::string> captions;
    std::vector<int> uppers;
    std::vector<std::string> steps;
    int cancelAtStep = -1;
    bool cancelled = false;
    bool open = false;
};

// Stands in for the Wizard's window. It hands out the recording progress and answers the start
// folder dialog from answerFolder, so that Run can be tested up to the runner without a user.
class FakeView final : public IWizardView {
public:
    IWizardProgress& Progress() override { return progress; }
    bool ShowNoSelection(CCmdNoSel& dialog) override {
        // Command and folder are recorded before the answer is chosen, so a refused dialog also
        // shows what was offered.
        shownCommands.push_back(dialog.m_command);
        shownFolders.push_back(dialog.m_startDir);
        if (!answerFolder)
            return false;
        dialog.m_startDir = *answerFolder;
        return true;
    }
    FakeProgress progress;
    // Unset means the dialog is refused. A set value replaces the offered folder and accepts the
    // dialog, even if the text is blank.
    std::optional<std::string> answerFolder;
    std::vector<std::string> shownCommands;
    std::vector<std::string> shownFolders;
};

// Shared setup for the Wizard tests. A test prepares source_ and the settings, calls Open to build
// the Wizard on them, then adjusts state and calls Reload or Run. Commands end in runner_,
// questions in prompts_, dialogs in view_, and opened files in opened_.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are global variables, so they are reset before and after each test to keep
        // one test's values out of the next.
        settings::ResetSettingsToDefaults();
        OutputServices::Attach(&output_);
    }
    void TearDown() override {
        // The services were given a pointer to output_, a member of this fixture, so it must be
        // detached before the fixture is destroyed.
        OutputServices::Attach(nullptr);
        settings::ResetSettingsToDefaults();
    }

    // A working copy with one file in each state the list tells apart.
    void MakeStates() {
        cvs_ = std::make_unique<test::CvsFixture>(std::vector<std::pair<std::string, std::string>>{
            {"clean.c", "int clean;\n"},
            {"modified.c", "int m;\n"},
            {"removed.c", "int r;\n"},
            {"missing.c", "int gone;\n"},
            {"conflict.c", "line one\n"},
            {"src/resource.h", "#define X 1\n"},
            {"src/app.rc", "// rc\n"},
            {"src/util.c", "int u;\n"}});
        // The conflict needs this order: a second working copy commits its line first, then the
        // first copy changes the same line and updates. The update has to merge two versions of a
        // one-line file and cannot do it cleanly.
        const std::string other = cvs_->CheckoutAgain("other");
        test::WriteFile(other + "/conflict.c", "line from the other copy\n");
        ASSERT_EQ(cvs_->Cvs({"commit", "-m", "other", "conflict.c"}, other).exitCode, 0);
        test::WriteFile(cvs_->Path("conflict.c"), "line from this copy\n");
        cvs_->Cvs({"update", "conflict.c"});
        test::WriteFile(cvs_->Path("modified.c"), "int m = 2;\n");
        // Added but not committed, so the file keeps its added state. image.bin below is committed
        // at once and therefore ends up with the binary flag alone.
        test::WriteFile(cvs_->Path("added.c"), "int a;\n");
        ASSERT_EQ(cvs_->Cvs({"add", "added.c"}).exitCode, 0);
        // The length is passed because the data holds a zero byte; without it the string would end
        // after two bytes.
        test::WriteFile(cvs_->Path("image.bin"), std::string("\x01\x02\x00\x03", 4));
        ASSERT_EQ(cvs_->Cvs({"add", "-kb", "image.bin"}).exitCode, 0);
        ASSERT_EQ(cvs_->Cvs({"commit", "-m", "binary", "image.bin"}).exitCode, 0);
        ::unlink(cvs_->Path("removed.c").c_str());
        // The client refuses to remove a file that still exists, hence the unlink before it.
        // missing.c is deleted too, but without telling the client, and that is the whole
        // difference between the two states.
        ASSERT_EQ(cvs_->Cvs({"remove", "removed.c"}).exitCode, 0);
        ::unlink(cvs_->Path("missing.c").c_str());
        test::WriteFile(cvs_->Path("unknown.c"), "int u;\n");
        ::chmod(cvs_->Path("src/resource.h").c_str(), 0444);
        // The solution is the working copy's folder itself, so the Wizard sees a folder workspace
        // with no project files.
        source_.solution = cvs_->work();
    }

    // Builds the index, the executor and the Wizard anew, then loads the settings. Stored settings
    // must therefore be set before this call and changes to state made after it. A second call
    // destroys the earlier Wizard, so references to that one must not be used again.
    CWizard& Open() {
        index_ = std::make_unique<wwhiz::WorkspaceIndex>(&source_);
        exec_ = std::make_unique<CCmdExec>(runner_, CCmdExec::Hooks{});
        CWizard::Hooks hooks;
        hooks.openFile = [this](const std::string& path) { opened_.push_back(path); };
        wizard_ = std::make_unique<CWizard>(index_.get(), exec_.get(), hooks);
        wizard_->LoadSettings();
        return *wizard_;
    }

    // Returns the first row with this file name, without its folder, or -1 if the name is not
    // listed. The index holds only until the next load or sort.
    int RowOf(const std::string& name) const {
        for (int i = 0; i < wizard_->list.GetRowCount(); ++i)
            if (wizard_->list.Row(i).fileName == name)
                return i;
        return -1;
    }
    // Replaces the selection rather than adding to it. The names must already be listed, since the
    // row number is passed on without a check.
    void Select(const std::vector<std::string>& names) {
        wizard_->list.SelectNone();
        for (const std::string& n : names)
            wizard_->list.SetSelected(RowOf(n), true);
    }

    // Members are destroyed in reverse order, so the Wizard goes before the executor and the index
    // it points to, and those go before the runner and the source they were built on.
    test::RecordingOutput output_;
    test::ScriptedPrompts prompts_;
    test::FakeRunner runner_;
    test::FakeWorkspaceSource source_;
    std::unique_ptr<test::CvsFixture> cvs_;
    std::unique_ptr<wwhiz::WorkspaceIndex> index_;
    std::unique_ptr<CCmdExec> exec_;
    std::unique_ptr<CWizard> wizard_;
    FakeView view_;
    std::vector<std::string> opened_;
};

TEST_F(WizardTest, TheWorkspaceScopeShowsEveryStateAndCountsWhatItShows) {
    MakeStates();
    CWizard& w = Open();
    w.state.scopeIndex = 1;
    w.state.scopeText = "<Workspace>";
    w.Reload(view_);
    // Added and removed files carry the modified bit too, and a clean file is plain 0. conflict.c
    // is left out of the table and checked by its one bit further down.
    const std::map<std::string, unsigned> expected = {
        {"clean.c", 0},
        {"modified.c", CVSFILE_MODIFIED},
        {"added.c", CVSFILE_ADDED | CVSFILE_MODIFIED},
        {"removed.c", CVSFILE_REMOVED | CVSFILE_MODIFIED},
        {"missing.c", CVSFILE_MISSING},
        {"unknown.c", CVSFILE_UNKNOWN},
        {"image.bin", CVSFILE_BINARY},
    };
    for (const auto& [name, flags] : expected) {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name;
        // The bit for a file that is not on disk is masked out, so the table needs to name only
        // the CVS state.
        EXPECT_EQ(w.list.Row(row).itemData & ~CVSFILE_NO_FILE, flags) << name;
    }
    const int conflict = RowOf("conflict.c");
    ASSERT_GE(conflict, 0);
    EXPECT_NE(w.list.Row(conflict).itemData & CVSFILE_CONFLICT, 0U);
    EXPECT_EQ(w.list.Row(RowOf("missing.c")).status.attributeImage, AttributeNone);

    // Counting the rows by hand gives the counters, also after two more loads.
    WizardCounters counted;
    for (const WizardRow& row : w.list.Rows())
        counted.Count(row.itemData);
    // The expected counters come from the rows themselves, so this holds whatever else the fixture
    // puts into the list. Counters that were not reset would grow with the further loads below and
    // differ from this sum.
    EXPECT_EQ(w.list.Counters(), counted);
    w.Reload(view_);
    w.RefreshStatus(view_);
    w.Reload(view_);
    EXPECT_EQ(w.list.Counters(), counted);
    EXPECT_EQ(view_.progress.captions.back(), "Progress");
    EXPECT_FALSE(view_.progress.open);
}

TEST_F(WizardTest, TheCurrentFileIsSelectedAtTheFirstLoad) {
    MakeStates();
    // Set before the Wizard is built, so that the first load already finds a current file to
    // select.
    source_.active = cvs_->Path("src/util.c");
    CWizard& w = Open();
    w.state.scopeIndex = 1;
    w.state.scopeText = "<Workspace>";
    // Descending by name puts util.c at the top. The row number that Reload returns must therefore
    // be the position after sorting; the position in load order would point at another file.
    w.list.SetSortKeys({{ColFile, false}});
    const int scrolled = w.Reload(view_);
    ASSERT_GE(scrolled, 0);
    EXPECT_EQ(w.list.Row(scrolled).fileName, "util.c");
    // The whole selection is compared, so the first load must select the current file and nothing
    // besides it.
    EXPECT_EQ(w.list.SelectedPaths(), std::vector<std::string>{cvs_->Path("src/util.c")});
    EXPECT_EQ(w.list.Row(0).fileName, "util.c"); // sorted by name, descending
}

TEST_F(WizardTest, SelectModifiedThenRunPassesBothPathsQuoted) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}});
    test::WriteFile(cvs.Path("a.c"), "a2\n");
    test::WriteFile(cvs.Path("c.c"), "c2\n");
    // Two of the three files are changed, so b.c shows that SelectModified passes over a clean
    // file.
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    w.list.SelectModified();
    EXPECT_EQ(w.list.SelectedPaths(), (std::vector<std::string>{cvs.Path("a.c"), cvs.Path("c.c")}));
    w.state.command = "  cvs status  ";
    EXPECT_EQ(w.Run(view_), WizardOutcome::Close);
    ASSERT_EQ(runner_.entries.size(), 1U);
    // Both full paths are reduced to names relative to the folder the command runs in, the surplus
    // blanks are gone, and the compression option stands before the subcommand.
    EXPECT_EQ(runner_.entries[0].first, "cvs -z8 status a.c c.c");
    EXPECT_EQ(runner_.entries[0].second, cvs.work());
    ASSERT_EQ(runner_.starts.size(), 1U);
    // What is stored is the text as it was typed, blanks included, not the prepared command that
    // was run.
    EXPECT_EQ(settings::WizardDlgCommand, "  cvs status  ");
}

TEST_F(WizardTest, RunWithoutSelectionAsksForTheFolder) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    w.list.SelectNone();
    w.state.command = "cvs status";
    // The remembered folder is kept together with the workspace it was chosen in. The second
    // argument equals the open workspace here, so /start is what the dialog offers.
    CWizard::SetRememberedStartFolder("/start", cvs.work());

    // "&No": nothing runs, nothing is saved, the Wizard stays.
    settings::WizardDlgCommand = "before";
    EXPECT_EQ(w.Run(view_), WizardOutcome::Stay);
    // The dialog is given the command with the period already in place as its target, so the user
    // sees what would run.
    EXPECT_EQ(view_.shownCommands, std::vector<std::string>{"cvs status ."});
    EXPECT_EQ(view_.shownFolders, std::vector<std::string>{"/start"});
    EXPECT_TRUE(runner_.entries.empty());
    EXPECT_EQ(settings::WizardDlgCommand, "before");
    EXPECT_EQ(CWizard::RememberedStartFolder(), "/start");

    // "&Yes": the folder with one separator, its period as the target.
    view_.answerFolder = "  " + cvs.work() + "// ";
    w.state.dontClose = true;
    // The command does run this time. Stay comes from dontClose, not from a refusal, which is why
    // the runner is checked as well.
    EXPECT_EQ(w.Run(view_), WizardOutcome::Stay);
    // The answer had blanks around it and two separators at its end; it is remembered trimmed and
    // with one separator.
    EXPECT_EQ(CWizard::RememberedStartFolder(), cvs.work() + "/");
    ASSERT_EQ(runner_.entries.size(), 1U);
    EXPECT_EQ(runner_.entries[0].first, "cvs -z8 status .");
    // The folder that the command runs in has no trailing separator, although the remembered one
    // does.
    EXPECT_EQ(runner_.entries[0].second, cvs.work());
}

TEST_F(WizardTest, RunWithoutSelectionStartsInTheWorkspaceFolder) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    // The projects lie one level above the working copy and name the file as proj\a.c, so a
    // solution or project workspace must offer root and not the folder of the listed files.
    const std::string root = std::filesystem::path(cvs.work()).parent_path();
    test::WriteFile(root + "/app.vcproj",
                    "<?xml version=\"1.0\"?>\n<VisualStudioProject Name=\"app\"><Files>"
                    "<File RelativePath=\"proj\\a.c\"/></Files></VisualStudioProject>\n");
    test::WriteFile(root + "/All.sln",
                    "Microsoft Visual Studio Solution File, Format Version 9.00\n"
                    "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", "
                    "\"app.vcproj\", \"{11111111-1111-1111-1111-111111111111}\"\nEndProject\n");
    // A folder that the host might have been started from, remembered for another workspace.
    CWizard::SetRememberedStartFolder("/elsewhere/", "/elsewhere");
    struct Case {
        std::string solution, active, offered;
    };
    // The order of preference shows here: an open workspace decides first, the current file's
    // folder counts only without one, and with neither the offer is empty rather than a leftover
    // folder.
    const std::vector<Case> cases = {
        {cvs.work(), "", cvs.work()},      // a folder workspace
        {root + "/All.sln", "", root},     // a solution: its folder
        {root + "/app.vcproj", "", root},  // a project: its folder
        {"", cvs.Path("a.c"), cvs.work()}, // no workspace: the current file's
        {"", "", ""},                      // nothing: the user must say
    };
    for (const Case& c : cases) {
        source_.solution = c.solution;
        source_.active = c.active;
        CWizard& w = Open();
        w.Reload(view_);
        w.list.SelectNone();
        w.state.command = "cvs status";
        // Cleared in each round so that the comparison sees this case's offer alone. answerFolder
        // is unset, so each dialog is refused and no case leaves a remembered folder for the next.
        view_.shownFolders.clear();
        EXPECT_EQ(w.Run(view_), WizardOutcome::Stay);
        EXPECT_EQ(view_.shownFolders, std::vector<std::string>{c.offered}) << c.solution;
    }

    // A folder chosen in this workspace is offered again while it stays open.
    source_.solution = cvs.work();
    source_.active.clear();
    CWizard& w = Open();
    w.list.SelectNone();
    w.state.command = "cvs status";
    w.state.dontClose = true;
    // The parent folder differs from the default offer of this workspace, which is the working
    // copy itself. If it is offered again, it can only have been remembered.
    view_.answerFolder = root + "/";
    w.Run(view_);
    // The second run refuses the dialog, since only the offered folder matters now.
    view_.answerFolder.reset();
    view_.shownFolders.clear();
    w.Run(view_);
    EXPECT_EQ(view_.shownFolders, std::vector<std::string>{root + "/"});
}

// The unknown files the Wizard lists are the ones cvs itself reports with "?": build
// products, the folder's .cvsignore, ~/.cvsignore and $CVSIGNORE keep the others out, and a
// file under CVS is listed whatever its name.
TEST_F(WizardTest, TheUnknownFilesAreTheOnesCvsReports) {
    test::CvsFixture cvs(Files{{"main.c", "int main;\n"}, {"src/util.c", "int u;\n"}});
    test::TempDir home;
    test::WriteFile(home / ".cvsignore", "*.user\n");
    // This list applies to its own folder only: build.log at the top is ignored, while
    // src/keep.log in the subfolder is still reported.
    test::WriteFile(cvs.Path(".cvsignore"), "*.log\n");
    // The name matches a pattern that cvs ignores by default, yet the file is added and committed
    // below, so it must be listed all the same.
    test::WriteFile(cvs.Path("lib.a"), "!<arch>\n");
    ASSERT_EQ(cvs.Cvs({"add", ".cvsignore"}).exitCode, 0);
    ASSERT_EQ(cvs.Cvs({"add", "-kb", "lib.a"}).exitCode, 0);
    ASSERT_EQ(cvs.Cvs({"commit", "-m", "kept", ".cvsignore", "lib.a"}).exitCode, 0);
    // Ten names, seven of them ignored: main.o, src/util.o, core and src/util.c~ by the built-in
    // patterns, build.log by the folder's list, me.user by the home list and src/gen.tmp by the
    // variable. That leaves notes.txt, src/keep.log and src/new.h.
    for (const char* name : {"main.o", "src/util.o", "core", "build.log", "src/keep.log",
                             "src/gen.tmp", "me.user", "notes.txt", "src/util.c~", "src/new.h"})
        test::WriteFile(cvs.Path(name), "x\n");

    test::ScopedEnv homeVariable("HOME", home.path().c_str());
    test::ScopedEnv ignoreVariable("CVSIGNORE", "*.tmp");
    // The values are set in the process and in this shared instance, so that both sources of the
    // environment agree. The instance outlives the test and needs its own reset afterwards.
    auto& environment = platform::ChildEnvironment::Instance();
    environment.Set("HOME", home.path());
    environment.Set("CVSIGNORE", "*.tmp");
    std::vector<std::string> reported;
    // With -n the client only reports and changes nothing on disk; the lines that begin with a
    // question mark and a blank name the unknown files.
    std::istringstream out(cvs.Cvs({"-nq", "update"}).out);
    for (std::string line; std::getline(out, line);)
        if (line.rfind("? ", 0) == 0)
            reported.push_back(line.substr(2));
    std::sort(reported.begin(), reported.end());
    // Checked against fixed names first. Otherwise two empty lists would also count as equal in
    // the comparison with the Wizard's rows below.
    EXPECT_EQ(reported, (std::vector<std::string>{"notes.txt", "src/keep.log", "src/new.h"}));

    source_.solution = cvs.work();
    CWizard& w = Open();
    w.state.scopeIndex = 1;
    w.state.scopeText = "<Workspace>";
    w.Reload(view_);
    // Only after the load, which has to see the same ignore rules as the client did.
    environment.Reset();
    std::vector<std::string> unknown;
    bool archiveListed = false;
    for (const WizardRow& row : w.list.Rows()) {
        // The row number is the distance from the first element. This works because row is a
        // reference into the list's own storage; a copy would have an unrelated address.
        const std::string path = w.list.GetRowPath(static_cast<int>(&row - w.list.Rows().data()));
        // Cutting off the working copy's path and the separator leaves names in the form the
        // client prints them.
        if (row.itemData & CVSFILE_UNKNOWN)
            unknown.push_back(path.substr(cvs.work().size() + 1));
        archiveListed = archiveListed || row.fileName == "lib.a";
    }
    std::sort(unknown.begin(), unknown.end());
    EXPECT_EQ(unknown, reported);
    EXPECT_TRUE(archiveListed);
    EXPECT_EQ(w.list.Counters().unknown, static_cast<int>(reported.size()));
}

// Each reload reads the solution and its projects again: a file added to a project is
// listed without the solution being opened again.
TEST_F(WizardTest, AReloadReadsAnEditedProjectAgain) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}, {"b.c", "b\n"}});
    const std::string root = std::filesystem::path(cvs.work()).parent_path();
    // Rewrites the same project file with the given File elements, so the test can edit the
    // project while the Wizard stays open.
    const auto project = [&](const std::string& files) {
        test::WriteFile(root + "/app.vcproj",
                        "<?xml version=\"1.0\"?>\n<VisualStudioProject Name=\"app\"><Files>" +
                            files + "</Files></VisualStudioProject>\n");
    };
    project("<File RelativePath=\"proj\\a.c\"/>");
    test::WriteFile(root + "/All.sln",
                    "Microsoft Visual Studio Solution File, Format Version 9.00\n"
                    "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", "
                    "\"app.vcproj\", \"{11111111-1111-1111-1111-111111111111}\"\nEndProject\n");
    source_.solution = root + "/All.sln";
    CWizard& w = Open();
    w.Reload(view_);
    EXPECT_GE(RowOf("a.c"), 0);
    // b.c is in the working copy from the start, but the project does not name it, so it is not
    // listed. Its later appearance must come from the edited project.
    EXPECT_LT(RowOf("b.c"), 0);
    project("<File RelativePath=\"proj\\a.c\"/><File RelativePath=\"proj\\b.c\"/>");
    w.Reload(view_);
    EXPECT_GE(RowOf("b.c"), 0);
}

TEST_F(WizardTest, AnEmptyCommandDoesNothing) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    // With everything selected the blank command is the only reason left for Run to do nothing,
    // and no folder dialog can come in between.
    w.list.SelectAll();
    w.state.command = "   ";
    settings::WizardDlgCommand = "kept";
    EXPECT_EQ(w.Run(view_), WizardOutcome::Stay);
    EXPECT_TRUE(runner_.entries.empty());
    EXPECT_TRUE(runner_.starts.empty());
    EXPECT_EQ(settings::WizardDlgCommand, "kept");
}

TEST_F(WizardTest, TheResourceScopeSelectsReadOnlyFilesAndSavesNothing) {
    MakeStates();
    CWizard& w = Open();
    // Index 2 is the resource scope. Of all the files in the working copy it lists only the .rc
    // file and resource.h.
    w.ChangeScope(2, view_);
    std::vector<std::string> names;
    for (const WizardRow& row : w.list.Rows()) {
        names.push_back(row.fileName);
        EXPECT_EQ(row.remark, "<Resource (Select Read-Only)>");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"app.rc", "resource.h"}));
    // MakeStates made resource.h read-only and left app.rc writable, so only the former is
    // selected.
    EXPECT_EQ(w.list.SelectedPaths(), std::vector<std::string>{cvs_->Path("src/resource.h")});

    // Values that differ from the current scope, so that saving scope 2 would show up as a change.
    settings::WizardDlgScope = 1;
    settings::WizardDlgStrScope = "<Workspace>";
    w.state.command = "cvs log";
    w.SaveSettings();
    EXPECT_EQ(settings::WizardDlgScope, 1);
    EXPECT_EQ(settings::WizardDlgStrScope, "<Workspace>");
    // The typed "cvs log" has not been stored.
    EXPECT_EQ(settings::WizardDlgCommand, "cvs");
}

TEST_F(WizardTest, TwoProjectsWithTheSameFileNameAreBothListed) {
    test::TempDir dir;
    // The odd parts are deliberate input: a path that starts with a dot and a backslash, an inner
    // filter without a name, and a File element without a path. The unnamed filter yields the
    // remark Unknown, the empty element yields no row.
    const std::string project =
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<VisualStudioProject "
        "ProjectType=\"Visual C++\" Version=\"8.00\" Name=\"app\">\n<Files>\n<Filter "
        "Name=\"Source Files\">\n<File RelativePath=\".\\main.c\"/>\n<Filter>\n<File "
        "RelativePath=\"inner.c\"/>\n</Filter>\n</Filter>\n<File/>\n</Files>\n"
        "</VisualStudioProject>\n";
    for (const char* d : {"one", "two"}) {
        test::WriteFile(dir / (std::string(d) + "/app.vcproj"), project);
        // Only main.c is created. inner.c is listed below although it is not on disk, because the
        // project names it.
        test::WriteFile(dir / (std::string(d) + "/main.c"), "x\n");
    }
    test::WriteFile(dir / "Both.sln",
                    "Microsoft Visual Studio Solution File, Format Version 9.00\n"
                    "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"one\", "
                    "\"one\\app.vcproj\", \"{11111111-1111-1111-1111-111111111111}\"\nEndProject\n"
                    "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"two\", "
                    "\"two\\app.vcproj\", \"{22222222-2222-2222-2222-222222222222}\"\nEndProject\n");
    source_.solution = dir / "Both.sln";
    CWizard& w = Open();
    w.Reload(view_);
    // Three fixed scopes at 0 to 2, then one entry for each project, so the first project is at
    // index 3.
    ASSERT_EQ(w.scopeEntries.size(), 5U);
    EXPECT_EQ(w.scopeEntries[3], "app.vcproj");
    // Both projects have the same file name, and the scope goes by that name, so choosing the
    // first entry lists the files of both.
    w.ChangeScope(3, view_);
    std::vector<std::string> rows;
    for (const WizardRow& row : w.list.Rows())
        rows.push_back(row.FullPath() + "|" + row.remark);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        dir / "one/app.vcproj|<Project>", dir / "one/main.c|Source Files",
                        dir / "one/inner.c|Unknown", dir / "two/app.vcproj|<Project>",
                        dir / "two/main.c|Source Files", dir / "two/inner.c|Unknown"}));
    // Two projects with two files each plus the project file itself: 2 * (2 + 1) = 6. The File
    // element without a path is not counted.
    EXPECT_EQ(view_.progress.uppers.back(), 2 * (2 + 1));
    EXPECT_EQ(w.state.scopeText, "app.vcproj");
}

TEST_F(WizardTest, AStoredScopeThatNamesNoProjectFallsBackToTheActiveProject) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    source_.solution = cvs.work();
    // The index and the text are stored together, and neither fits the open workspace, which has
    // no project of that name.
    settings::WizardDlgScope = 4;
    settings::WizardDlgStrScope = "gone.vcproj";
    CWizard& w = Open();
    w.Reload(view_);
    // The fallback replaces both parts of the stored scope, so a later save cannot mix the old
    // text with the new index.
    EXPECT_EQ(w.state.scopeIndex, 0);
    EXPECT_EQ(w.state.scopeText, "");
    // The folder itself gets no row: only its file.
    ASSERT_EQ(w.list.GetRowCount(), 1);
    EXPECT_EQ(w.list.Row(0).fileName, "a.c");
}

TEST_F(WizardTest, CancelStopsTheLoadWithinOneStep) {
    MakeStates();
    CWizard& w = Open();
    w.state.scopeIndex = 1;
    w.state.scopeText = "<Workspace>";
    view_.progress.cancelAtStep = 3;
    w.Reload(view_);
    // The third step returns false and no fourth may follow. More entries here would mean that the
    // load went on after the cancel.
    EXPECT_EQ(view_.progress.steps.size(), 3U);
    // An upper bound only: whether the row of the cancelled step is kept is left open.
    EXPECT_LE(w.list.GetRowCount(), 3);
    // The progress must also be closed when the load ends early.
    EXPECT_FALSE(view_.progress.open);
}

TEST_F(WizardTest, DiffAsksAboveTheLimitOnly) {
    std::vector<std::pair<std::string, std::string>> files;
    // Eleven files are one more than the limit of ten, the smallest selection that brings up the
    // question.
    for (int i = 0; i < 11; ++i)
        files.emplace_back("f" + std::to_string(i) + ".c", "x\n");
    test::CvsFixture cvs(files);
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    w.list.SelectAll();
    ASSERT_EQ(w.list.SelectedCount(), 11);
    prompts_.Answer(MessageAnswer::No);
    w.RunToolbarCommand(32832, view_);
    ASSERT_EQ(prompts_.Asked().size(), 1U);
    EXPECT_EQ(prompts_.Asked()[0].text,
              "You've selected more than 10 file(s) for diff.\nDo you want to continue?");
    // Ten files left, which is exactly the limit, so neither the toolbar command nor the offline
    // diff asks again and the count of questions stays at one.
    w.list.SetSelected(RowOf("f0.c"), false);
    w.RunToolbarCommand(32832, view_);
    w.OfflineDiff(view_);
    EXPECT_EQ(prompts_.Asked().size(), 1U);
    // Zero turns the limit off, so all eleven files go through without a question.
    settings::OrvixWizardDiffWarningLimit = 0;
    w.list.SelectAll();
    w.RunToolbarCommand(32832, view_);
    EXPECT_EQ(prompts_.Asked().size(), 1U);
    w.list.SelectNone();
    // An empty selection ends in a message, not in the question about the limit, and the Wizard
    // stays open.
    EXPECT_EQ(w.OfflineDiff(view_), WizardOutcome::Stay);
    ASSERT_EQ(prompts_.Asked().size(), 2U);
    EXPECT_EQ(prompts_.Asked()[1].text, "No selection!");
}

TEST_F(WizardTest, ToolbarCommandsRunTheirBuilders) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}, {"b.c", "b\n"}});
    test::WriteFile(cvs.Path("new.c"), "n\n");
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    // Keeps the Wizard open after each command, so that several can be run one after the other on
    // the same list.
    w.state.dontClose = true;

    Select({"a.c", "b.c"});
    EXPECT_EQ(w.RunToolbarCommand(32841, view_), WizardOutcome::Stay);
    ASSERT_EQ(runner_.entries.size(), 1U);
    EXPECT_EQ(runner_.entries[0].first, "cvs -z8 status a.c b.c");
    // The command box receives the command without its targets but with the trailing blank, ready
    // for a later Run to append a selection.
    EXPECT_EQ(w.state.command, "cvs status ");

    // Remove asks first; No runs nothing.
    runner_.entries.clear();
    prompts_.Answer(MessageAnswer::No);
    w.RunToolbarCommand(32838, view_);
    EXPECT_TRUE(runner_.entries.empty());
    EXPECT_EQ(prompts_.Asked().back().text, "Are you sure you want to (cvs)remove the selection?");

    // A disabled button does nothing: Add on files under CVS.
    w.RunToolbarCommand(32828, view_);
    // The selection is still a.c and b.c. Add needs unknown files, so the enabling rule is applied
    // when the command runs and not just when the button is drawn.
    EXPECT_TRUE(runner_.entries.empty());

    // Unedit runs interactively and leaves the stored flag as it was.
    settings::WizardDlgInteractive = 0;
    // Off in the state and in the settings, so the terminal flag of the next start can only come
    // from the command itself.
    w.state.interactive = false;
    w.RunToolbarCommand(32842, view_);
    EXPECT_TRUE(runner_.starts.back().tty);
    // The state of the open Wizard changes with the command, while the stored setting below keeps
    // its 0.
    EXPECT_TRUE(w.state.interactive);
    EXPECT_EQ(settings::WizardDlgInteractive, 0);
}

TEST_F(WizardTest, OpenOpensEachSelectedFileAndWinCvsLaunchesEach) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}, {"b.c", "b\n"}});
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    w.list.SelectNone();
    // Nothing is selected yet, so the call must end in a message and open nothing.
    w.Open(ID_WIZARD_OPEN);
    EXPECT_EQ(prompts_.Asked().back().text, "No selection!");
    Select({"a.c", "b.c"});
    w.Open(ID_WIZARD_OPEN_AS_TEXT);
    // The openFile hook receives full paths, one call for each selected file and in list order.
    EXPECT_EQ(opened_, (std::vector<std::string>{cvs.Path("a.c"), cvs.Path("b.c")}));
    // Each selected file goes to the graphical client's launcher; a client that cannot
    // start says so for each and nothing claims success.
    settings::WinCvsPath = "/nonexistent/tkcvs -log";
    w.Open(ID_WIZARD_OPEN_WINCVS);
    for (const char* name : {"a.c", "b.c"})
        EXPECT_TRUE(output_.HasLine("Orvix: Commnand line: /nonexistent/tkcvs -log " +
                                    cvs.Path(name)))
            << name;
    EXPECT_EQ(output_.CountLinesStartingWith("Orvix: RunWincvs command failed"), 2);
    // Still the two from before: the launcher does not go through the openFile hook.
    EXPECT_EQ(opened_.size(), 2U);
}

TEST_F(WizardTest, WithoutTheWorkspaceModuleTheListStaysEmptyAndSaysWhy) {
    // Built directly instead of through Open, because the case under test is a Wizard without
    // index and executor.
    CWizard w(nullptr, nullptr, {});
    w.LoadSettings();
    // With no rows there is nothing to scroll to, hence -1. The user gets a single message, and
    // the test only requires that it names the interface.
    EXPECT_EQ(w.Reload(view_), -1);
    EXPECT_EQ(w.list.GetRowCount(), 0);
    ASSERT_EQ(prompts_.Asked().size(), 1U);
    EXPECT_NE(prompts_.Asked()[0].text.find("WWhizInterface"), std::string::npos);
}

TEST_F(WizardTest, TheInteractiveBoxFollowsTheProtocolSetting) {
    settings::CVSUseCvsguiProtocol = 1;
    settings::CVSShowTTY = 1;
    // The Wizard's own flag is off while the protocol and terminal settings are on. The box must
    // come up ticked, so with the protocol in use its own flag does not decide.
    settings::WizardDlgInteractive = 0;
    CWizard w(nullptr, nullptr, {});
    w.LoadSettings();
    EXPECT_TRUE(w.state.cvsguiProtocol);
    EXPECT_TRUE(w.state.interactive);
    // Unticking the box and saving must leave both settings alone: WizardDlgInteractive stays 0
    // and CVSShowTTY stays 1.
    w.state.interactive = false;
    w.SaveSettings();
    EXPECT_EQ(settings::WizardDlgInteractive, 0);
    EXPECT_EQ(settings::CVSShowTTY, 1);
}

TEST_F(WizardTest, RunPassesEverySelectedNameAsExactlyOneArgument) {
    // Names that an unescaped quote would split, join or turn into another target.
    const struct {
        // The name as it is on disk. It matches the argument in all cases but one: -dash.c gets a
        // ./ in front, so that the client does not take it for an option.
        const char* name;
        const char* argument; // what the client gets, run in the file's folder
    } cases[] = {
        {"q\"uote.c", "q\"uote.c"},
        {"x\" \"..", "x\" \".."},
        {"a b.c", "a b.c"},
        {"\"both\"", "\"both\""},
        {"-dash.c", "./-dash.c"},
    };
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    for (const auto& c : cases)
        test::WriteFile(cvs.Path(c.name), "x\n");
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    w.state.dontClose = true;
    w.state.command = "cvs status";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each name, so that the single entry checked below belongs to this run.
        runner_.entries.clear();
        const int row = RowOf(c.name);
        ASSERT_GE(row, 0);
        w.list.SelectNone();
        w.list.SetSelected(row, true);
        w.Run(view_);
        ASSERT_EQ(runner_.entries.size(), 1U);
        // The command line is split again before comparing, so the test fixes the arguments the
        // client receives and not the way they are quoted.
        EXPECT_EQ(platform::SplitCommandLine(runner_.entries[0].first),
                  (std::vector<std::string>{"cvs", "-z8", "status", c.argument}));
        EXPECT_EQ(runner_.entries[0].second, cvs.work());
    }
}

TEST_F(WizardTest, AStartFolderWithAQuoteStaysOneTarget) {
    test::CvsFixture cvs(Files{{"a.c", "a\n"}});
    // Placed unescaped between quotes, this name would end early and leave .. as a second target,
    // the parent of the chosen folder.
    const std::string folder = cvs.work() + "/we\"ird \"..";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    source_.solution = cvs.work();
    CWizard& w = Open();
    w.Reload(view_);
    w.list.SelectNone();
    w.state.dontClose = true;
    w.state.command = "cvs status";
    view_.answerFolder = folder;
    w.Run(view_);
    ASSERT_EQ(runner_.entries.size(), 1U);
    // The folder's name does not appear in the command at all: the client runs inside the folder
    // and gets the period as its one target.
    EXPECT_EQ(platform::SplitCommandLine(runner_.entries[0].first),
              (std::vector<std::string>{"cvs", "-z8", "status", "."}));
    EXPECT_EQ(runner_.entries[0].second, folder);
}

} // namespace
} // namespace orvix::wizard
