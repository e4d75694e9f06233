// `orvix exec OrvixWizard --ui-script` on real working copies, opened as a plain folder and
// as a Visual Studio 2005 solution: what the list shows, the selection buttons, Run!, the
// no-selection dialog, the toolbar commands, the templates and the scope's settings.
#include "platform/child_environment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace orvix {
namespace {

using test::ReadFile;
using test::RunResult;
using test::WriteFile;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines "orvix: ui script: ID: TEXT" that a script's "report" of control id wrote.
std::vector<std::string> Reported(const std::string& out, const std::string& id) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    // The colon and space after the id are part of the match, so a report of "112" doesn't pick up
    // lines of "1127". For id 1181 the line "orvix: ui script: 1181: 8 Files" gives "8 Files". A
    // control reported twice gives its lines twice, in output order, and several tests count on
    // that.
    const std::string prefix = "orvix: ui script: " + id + ": ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

// One line of the file list, split into its selection mark and its cells. The tests reach the
// cells by position: 2 is the state and 3 is the file name.
struct Row {
    bool selected = false;
    std::vector<std::string> columns; // Info, No, State, File, Rev., Tag, Option, Timestamp, Path, Remark
};

std::vector<Row> Rows(const std::vector<std::string>& reported) {
    std::vector<Row> rows;
    for (const std::string& line : reported) {
        Row row;
        row.selected = line.rfind("* ", 0) == 0;
        // The first two characters are the selection mark, "* " for a selected row. A line shorter
        // than that makes substr throw, so callers pass only the reports of a list.
        std::string rest = line.substr(2);
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = rest.find('\t', start);
            // Without a further tab, tab is npos; the count is then huge and substr stops at the
            // end of the line. "a\t\tb" gives "a", "" and "b", and a trailing tab gives a last
            // empty cell, so empty cells keep their place and the column numbers hold.
            row.columns.push_back(rest.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The two ways to open the same working copy. Each test of the suite runs once with either value
// and reads it with GetParam().
enum class Kind { Folder, Solution };

// Every test starts from its own repository, working copy, registry and home folder, so what one
// test commits or stores doesn't reach the next. SetUp brings the files into their states before a
// script runs; the tests then drive the program through Wizard() and read its output with
// Reported() and Rows().
class OrvixWizardTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        auto& environment = platform::ChildEnvironment::Instance();
        // Both variables have to be set before the first child process starts: the import below
        // already writes to this registry, and the cvs commands of MakeStates run with this home
        // folder.
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        WriteFile(state / "wwhiz.reg", test::WorkspaceModuleRegistration(WWHIZ_MODULE_FILE));
        test::RunOk({ORVIX_CLI, "reg", "import", state / "wwhiz.reg"});
        MakeStates();
        // The folder itself is the workspace unless MakeSolution, which has to come after this
        // line, replaces it with the path of the solution file.
        workspace = cvs.work();
        if (GetParam() == Kind::Solution)
            MakeSolution();
    }
    // The environment object is shared by the whole test process, so the paths into this test's
    // temporary folder must not stay in it.
    void TearDown() override { platform::ChildEnvironment::Instance().Reset(); }

    // One file in each state the list tells apart.
    void MakeStates() {
        // The conflict needs this order: the second checkout commits its version of the line
        // first, then this copy changes the same line from the old revision, and only then does
        // the update try to merge the two.
        const std::string other = cvs.CheckoutAgain("other");
        WriteFile(other + "/conflict.c", "line from the other copy\n");
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "other", "conflict.c"}, other);
        WriteFile(cvs.Path("conflict.c"), "line from this copy\n");
        cvs.Cvs({"update", "conflict.c"});
        WriteFile(cvs.Path("modified.c"), "int m = 2;\n");
        WriteFile(cvs.Path("added.c"), "int a;\n");
        ASSERT_EQ(cvs.Cvs({"add", "added.c"}).exitCode, 0);
        // The length is given because the third byte is a NUL: built from the literal alone, the
        // string would end after two bytes.
        WriteFile(cvs.Path("image.bin"), std::string("\x01\x02\x00\x03", 4));
        // The -kb option marks the file as binary. Once it is committed it has no pending change,
        // so the list shows it with an empty state, while the summary counts it as "1 Binary".
        ASSERT_EQ(cvs.Cvs({"add", "-kb", "image.bin"}).exitCode, 0);
        ASSERT_EQ(cvs.Cvs({"commit", "-m", "binary", "image.bin"}).exitCode, 0);
        ::unlink(cvs.Path("removed.c").c_str());
        // cvs remove without -f wants the file gone from the folder first, hence the unlink before
        // it. missing.c is unlinked too but never handed to cvs remove, and that is what tells
        // Missing from Removed.
        ASSERT_EQ(cvs.Cvs({"remove", "removed.c"}).exitCode, 0);
        ::unlink(cvs.Path("missing.c").c_str());
        // This file is never added, so CVS has no entry for it. The chmod that follows takes the
        // write permission from src/resource.h, which the resource scope test relies on: app.rc
        // stays writable and must not be selected there.
        WriteFile(cvs.Path("unknown.c"), "int u;\n");
        ::chmod(cvs.Path("src/resource.h").c_str(), 0444);
    }

    // Two projects of the same file name: app/app.vcproj (the top files) and lib/app.vcproj
    // (the sources), in a solution beside the working copy.
    void MakeSolution() {
        const auto file = [](const std::string& path) {
            return "<File RelativePath=\"" + path + "\"/>\n";
        };
        // The project files lie one folder below the solution, so their paths climb one level and
        // then enter the working copy by its folder name. A working copy named "work" gives
        // "..\work\clean.c".
        const std::string work =
            "..\\" + std::filesystem::path(cvs.work()).filename().string() + "\\";
        std::string top;
        // The list names the missing and the unknown file as well, so that a solution shows the
        // same eight top files as the plain folder does.
        for (const char* name : {"clean.c", "modified.c", "added.c", "removed.c", "missing.c",
                                 "conflict.c", "unknown.c", "image.bin"})
            top += file(work + name);
        const auto project = [](const std::string& files) {
            return "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<VisualStudioProject "
                   "ProjectType=\"Visual C++\" Version=\"8.00\" Name=\"app\">\n<Files>\n"
                   "<Filter Name=\"Source Files\">\n" +
                   files + "</Filter>\n</Files>\n</VisualStudioProject>\n";
        };
        const std::string root = std::filesystem::path(cvs.work()).parent_path();
        WriteFile(root + "/app/app.vcproj", project(top));
        WriteFile(root + "/lib/app.vcproj",
                  project(file(work + "src\\util.c") + file(work + "src\\resource.h") +
                          file(work + "src\\app.rc")));
        WriteFile(root + "/Both.sln",
                  "Microsoft Visual Studio Solution File, Format Version 9.00\n# Visual Studio "
                  "2005\nProject(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", "
                  "\"app\\app.vcproj\", \"{11111111-1111-1111-1111-111111111111}\"\nEndProject\n"
                  "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"lib\", "
                  "\"lib\\app.vcproj\", \"{22222222-2222-2222-2222-222222222222}\"\nEndProject\n");
        workspace = root + "/Both.sln";
    }

    // Runs the program once with the given script. The extra arguments go at the end of the
    // command line, and directory is the folder the program is started from.
    RunResult Wizard(const std::string& script, std::vector<std::string> extra = {},
                     const std::string& directory = {}) {
        // Each call overwrites the same script file, so a test can run the Wizard more than once.
        // The registry in the same folder is kept between the calls, which lets a later run see
        // what an earlier one stored.
        WriteFile(state / "script.json", script);
        std::vector<std::string> argv = {ORVIX_CLI,     "exec",      "OrvixWizard", "--workspace",
                                         workspace,     "--ui-script", state / "script.json"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return test::Run(argv, directory);
    }

    // The scope that lists every file of the working copy.
    static std::string AllFiles() { return R"({"pick": {"1097": "<Workspace>"}})"; }

    test::TempDir state;
    // The files of the first commit. added.c, image.bin and unknown.c are missing here on purpose,
    // because MakeStates creates them later.
    test::CvsFixture cvs{{{"clean.c", "int clean;\n"},
                          {"modified.c", "int m;\n"},
                          {"removed.c", "int r;\n"},
                          {"missing.c", "int gone;\n"},
                          {"conflict.c", "line one\n"},
                          {"src/resource.h", "#define X 1\n"},
                          {"src/app.rc", "// rc\n"},
                          {"src/util.c", "int u;\n"}}};
    // The value of --workspace: the working copy's folder or the path of Both.sln, depending on
    // the parameter.
    std::string workspace;
};

TEST_P(OrvixWizardTest, TheListShowsEveryStateAndTheSummaryCountsTheRows) {
    // The list and both counters are reported, the list is refreshed twice and the scope chosen
    // again, and the counters are reported a second time. A refresh that added rows twice or lost
    // some would show up as two different values.
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"report": "1127"}, {"report": "1181"}, {"report": "1187"}, {"key": "F5"}, {"key": "F5"},
        )" + AllFiles() + R"(, {"report": "1181"}, {"report": "1187"}, {"click": "1025"}],
        "click": "2"},
        {"messagebox": "Total", "answer": "ok"}])");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::map<std::string, std::string> states;
    int modified = 0;
    const std::vector<Row> rows = Rows(Reported(r.out, "1127"));
    for (const Row& row : rows) {
        // A row without all ten cells isn't read by column, but it still counts in rows.size(),
        // from which the expected number of files is built.
        if (row.columns.size() != 10U)
            continue;
        states[row.columns[3]] = row.columns[2];
        const std::string& s = row.columns[2];
        // The comparison adds 1 or 0. Of the eight files below, four count: modified.c, added.c,
        // removed.c and conflict.c. The label "Added" is accepted too, although added.c is
        // expected to read "Modified".
        modified += s == "Modified" || s == "Added" || s == "Removed" || s == "Conflict";
    }
    // An empty label stands for a file without a pending change, such as clean.c and the committed
    // image.bin.
    const std::map<std::string, std::string> expected = {
        {"clean.c", ""},         {"modified.c", "Modified"}, {"added.c", "Modified"},
        {"removed.c", "Removed"}, {"missing.c", "Missing"},  {"conflict.c", "Conflict"},
        {"unknown.c", "Unknown"}, {"image.bin", ""}};
    for (const auto& [name, label] : expected)
        EXPECT_EQ(states[name], label) << name << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, "1127:   image.bin\t")) << r.out;
    // Both texts are built from the rows just read and not from fixed numbers, so the same checks
    // hold for the folder and for the solution.
    const std::string files = std::to_string(rows.size()) + " Files";
    const std::string mod = std::to_string(modified) + " Modified";
    EXPECT_EQ(Reported(r.out, "1181"), (std::vector<std::string>{files, files}));
    EXPECT_EQ(Reported(r.out, "1187"), (std::vector<std::string>{mod, mod}));
    // The program echoes the text of the message box with "|" between its lines. The total is the
    // last line, so the closing quote follows it directly.
    EXPECT_TRUE(Contains(r.out, "   1 Added|")) << r.out;
    EXPECT_TRUE(Contains(r.out, "   1 Binary|")) << r.out;
    EXPECT_TRUE(Contains(r.out, "   1 Missing|")) << r.out;
    EXPECT_TRUE(Contains(r.out, "  " + std::to_string(rows.size()) + " Total\"")) << r.out;
}

TEST_P(OrvixWizardTest, SelectModSelectsExactlyTheModifiedFiles) {
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() +
                               R"(, {"click": "1035"}, {"report": "1127"}], "click": "2"}])");
    std::vector<std::string> selected;
    for (const Row& row : Rows(Reported(r.out, "1127")))
        if (row.selected)
            selected.push_back(row.columns[3]);
    // The order of the list isn't what is tested here, so the names are sorted before they are
    // compared.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"added.c", "conflict.c", "modified.c",
                                                  "removed.c"}))
        << r.out;
}

TEST_P(OrvixWizardTest, RunPassesTheTwoSelectedFiles) {
    // The command is typed without files or global options. The run has to add both, so "cvs
    // status" becomes "cvs -z8 status clean.c modified.c".
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"select": {"1127": ["clean.c", "modified.c"]}}, {"set": {"1082": "cvs status"}},
        {"click": "1019"}]}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 status clean.c modified.c")) << r.out;
    // These lines come from cvs itself, so they show that the command really ran on both files and
    // wasn't only printed.
    EXPECT_TRUE(Contains(r.out, "File: clean.c")) << r.out;
    EXPECT_TRUE(Contains(r.out, "File: modified.c")) << r.out;
}

TEST_P(OrvixWizardTest, RunWithoutSelectionAsksAndYesRunsInTheChosenFolder) {
    // Run! is clicked twice. The first question is answered with button 2, after which the report
    // proves that the Wizard is still open; the second gets a folder and button 1. The folder is
    // typed with extra slashes and a trailing blank, which the run has to cope with.
    const RunResult r = Wizard(R"([{"dialog": "188", "check": {"1052": true}, "do": [)" +
                               AllFiles() + R"(,
        {"select": {"1127": []}}, {"set": {"1082": "cvs status"}}, {"click": "1019"},
        {"report": "1181"}, {"click": "1019"}], "click": "1"},
        {"dialog": "168", "click": "2"},
        {"dialog": "168", "set": {"1113": ")" + cvs.work() +
                               R"(/src// "}, "click": "1"}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Reported(r.out, "1181").size(), 1U) << r.out; // "&No": the Wizard stayed
    EXPECT_TRUE(Contains(r.out, "cvs -z8 status .")) << r.out;
    EXPECT_TRUE(Contains(r.out, "File: util.c")) << r.out;
    // clean.c lies in the top folder, so its absence shows that the command ran in src and not one
    // level higher.
    EXPECT_FALSE(Contains(r.out, "File: clean.c")) << r.out;
}

TEST_P(OrvixWizardTest, RunWithoutSelectionStartsInTheWorkspaceFolderWhereverOrvixStarted) {
    // Started from a folder that is another checkout: the run must not go there.
    const std::string other = cvs.CheckoutAgain("elsewhere");
    // The folder expected in the dialog is the working copy itself or, for a solution, the folder
    // that holds the .sln file.
    const std::string folder = GetParam() == Kind::Folder
                                   ? cvs.work()
                                   : std::filesystem::path(workspace).parent_path().string();
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"select": {"1127": []}}, {"set": {"1082": "cvs status"}}, {"click": "1019"}]},
        {"dialog": "168", "do": [{"report": "1113"}], "click": "1"}])",
                               {}, other);
    EXPECT_EQ(Reported(r.out, "1113"), std::vector<std::string>{folder}) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 status . (in directory \"" + folder + "\")")) << r.out;
    // The other checkout may not be named anywhere in the output, neither as the proposed folder
    // nor in a command line.
    EXPECT_FALSE(Contains(r.out, other)) << r.out;
    // Nothing of Qt's own on standard error.
    EXPECT_FALSE(Contains(r.out, "propagateSizeHints")) << r.out;
    EXPECT_FALSE(Contains(r.out, "QStandardPaths")) << r.out;
    // For a solution the folder is the parent of the working copy and not a checkout itself, so
    // output about single files is expected only when the folder was opened.
    if (GetParam() == Kind::Folder) {
        EXPECT_TRUE(Contains(r.out, "File: util.c")) << r.out;
    }
}

// A run that waits for an answer nobody can give: the Wizard, which covers the pane, shows
// what the run wrote last (its prompt too) and stops it.
TEST_P(OrvixWizardTest, WhileARunGoesOnTheWizardShowsItsOutputAndStopsIt) {
    // The child prints a whole line, then a prompt without a line end, and then sleeps for a
    // minute. The quotes carry a backslash because the command is pasted into a JSON string.
    const std::string command =
        std::string(ORVIX_TEST_CHILD) +
        R"( --line \"Logging in to the server\" --write \"CVS password: \")" + R"( --sleep 60000)";
    // The waits keep the reports in step with the run: Stop is read and clicked only once the
    // prompt is visible, and read again only after the output says "killed" and the button is
    // disabled. The last part uses the js delimiter because "(disabled)" followed by a quote would
    // end a plain raw string.
    const RunResult r =
        Wizard(R"([{"dialog": "188", "check": {"1052": true}, "do": [)" + AllFiles() + R"(,
        {"report": "1210"}, {"select": {"1127": ["clean.c"]}}, {"set": {"1082": ")" +
               command +
               R"js("}},
        {"click": "1019"}, {"wait": {"1211": "CVS password:"}}, {"report": "1211"},
        {"report": "1210"}, {"click": "1210"}, {"wait": {"1211": "killed"}}, {"wait": {"1210": "(disabled)"}},
        {"report": "1210"}],
        "click": "1"}])js");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::vector<std::string> shown = Reported(r.out, "1211");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Logging in to the server"), shown.end())
        << r.out;
    // The prompt has no line end and must be shown all the same, with its trailing blank. The
    // check for an empty list comes first because back() on an empty vector is undefined.
    EXPECT_EQ(shown.empty() ? std::string() : shown.back(), "CVS password: ") << r.out;
    // Disabled before the run, enabled during it, disabled once it was stopped.
    EXPECT_EQ(Reported(r.out, "1210"),
              (std::vector<std::string>{"&Stop (disabled)", "&Stop", "&Stop (disabled)"}))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "***** CVS process killed!")) << r.out;
}

TEST_P(OrvixWizardTest, RemoveAsksFirst) {
    // Remove is clicked twice on the same file, answered "no" and then "yes". The second question
    // can only come up if the first answer left the file alone and the Wizard open.
    const std::string script = R"([{"dialog": "188", "check": {"1052": true}, "do": [)" +
                               AllFiles() + R"(,
        {"select": {"1127": ["clean.c"]}}, {"click": "32838"}, {"click": "32838"}], "click": "1"},
        {"messagebox": "(cvs)remove", "answer": "no"},
        {"messagebox": "(cvs)remove", "answer": "yes"}])";
    const RunResult r = Wizard(script);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 remove -f clean.c")) << r.out;
    // A minus before the revision in CVS/Entries marks a file that is scheduled for removal, here
    // revision 1.1.
    EXPECT_TRUE(Contains(ReadFile(cvs.Path("CVS/Entries")), "/clean.c/-1.1")) << r.out;
}

TEST_P(OrvixWizardTest, DiffAsksAboveTenFilesAndOfflineDiffKeepsTheWizardOpen) {
    if (GetParam() == Kind::Solution)
        GTEST_SKIP() << "the solution lists a fixed set of files";
    // Two JSON lists on either side of the limit: d0.c to d10.c are eleven files and have to raise
    // the question, d0.c to d9.c are ten and must not.
    std::string eleven, ten;
    for (int i = 0; i < 11; ++i) {
        WriteFile(cvs.Path("d" + std::to_string(i) + ".c"), "x\n");
        eleven += std::string(i ? ", " : "") + "\"d" + std::to_string(i) + ".c\"";
        if (i < 10)
            ten += std::string(i ? ", " : "") + "\"d" + std::to_string(i) + ".c\"";
    }
    // Diff is enabled only for files under CVS: put them under CVS first.
    ASSERT_EQ(cvs.Cvs({"add", "d0.c", "d1.c", "d2.c", "d3.c", "d4.c", "d5.c", "d6.c", "d7.c",
                       "d8.c", "d9.c", "d10.c"})
                  .exitCode,
              0);
    // The eleven files raise the question, and "no" drops that diff. The ten go straight to dialog
    // 169, which is cancelled. Then Offline Diff is clicked, and the report after it works only
    // while the Wizard is open.
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() +
                               R"(, {"select": {"1127": [)" + eleven +
                               R"(]}}, {"click": "32832"}, {"select": {"1127": [)" + ten +
                               R"js(]}}, {"click": "32832"}, {"click": "1016"}, {"report": "1181"}],
        "click": "2"},
        {"messagebox": "more than 10 file(s)", "answer": "no"},
        {"dialog": "169", "click": "2"}])js");
    EXPECT_TRUE(Contains(r.out, "answers the message box \"You've selected more than 10 file(s) "
                                "for diff.|Do you want to continue?\""))
        << r.out;
    EXPECT_EQ(Reported(r.out, "1181").size(), 1U) << r.out; // open after Offline Diff
    // The program names script steps that were left over, so this shows that the question and the
    // diff dialog both came up.
    EXPECT_FALSE(Contains(r.out, "steps were not used")) << r.out;
}

TEST_P(OrvixWizardTest, ATemplateArrivesWithItsPlaceholderSelected) {
    // The template dialog opens on the click and is answered by the second entry. The report of
    // the command field shows the marked part in brackets: the placeholder has to be marked so
    // that typing replaces it.
    const RunResult r = Wizard(R"js([{"dialog": "188", "do": [{"click": "1037"}, {"report": "1082"}],
        "click": "2"},
        {"dialog": "167", "pick": {"1130": "update -r (retrieve revision/tag)"}, "click": "1"}])js");
    EXPECT_EQ(Reported(r.out, "1082"),
              std::vector<std::string>{"cvs update -r<revision> [selected: <revision>]"})
        << r.out;
}

TEST_P(OrvixWizardTest, TheCurrentFileIsSelectedAtTheFirstLoad) {
    // No scope is picked here, so the rows are those of the very first load, and the selection can
    // come only from --file.
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [{"report": "1127"}], "click": "2"}])",
                               {"--file", cvs.Path("modified.c")});
    std::vector<std::string> selected;
    for (const Row& row : Rows(Reported(r.out, "1127")))
        if (row.selected)
            selected.push_back(row.columns[3]);
    EXPECT_EQ(selected, std::vector<std::string>{"modified.c"}) << r.out;
}

TEST_P(OrvixWizardTest, TheResourceScopeLeavesTheStoredSettingsAlone) {
    // Store the workspace scope first, then close on the resource scope.
    Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() +
           R"(, {"set": {"1082": "cvs log"}}], "click": "1"}])");
    const std::string key = "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8";
    // Taken between the two runs, so it holds what closing on the workspace scope stored. The
    // second run is closed with the same button and would overwrite these values if the resource
    // scope were stored.
    const std::string before = test::RunOk({ORVIX_CLI, "reg", "export", key});
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [
        {"pick": {"1097": "<Resource (Select Read-Only)>"}}, {"report": "1127"},
        {"set": {"1082": "cvs status"}}], "click": "1"}])");
    std::vector<std::string> names, selected;
    for (const Row& row : Rows(Reported(r.out, "1127"))) {
        names.push_back(row.columns[3]);
        if (row.selected)
            selected.push_back(row.columns[3]);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"app.rc", "resource.h"})) << r.out;
    // Only resource.h lost its write permission in MakeStates, so it is the one row this scope may
    // select.
    EXPECT_EQ(selected, std::vector<std::string>{"resource.h"}) << r.out;
    const std::string after = test::RunOk({ORVIX_CLI, "reg", "export", key});
    // Only the Wizard's own values are compared, so a change to another value under the same key
    // doesn't fail the test.
    const auto wizardLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"WizardDlg") != std::string::npos ||
                line.find("\"MRUWizardDlg") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    // Two empty lists would compare as equal, so the first run must be seen to have stored
    // something.
    EXPECT_FALSE(wizardLines(before).empty());
    EXPECT_EQ(wizardLines(after), wizardLines(before));
    EXPECT_TRUE(Contains(before, "\"WizardDlgStrScope\"=\"<Workspace>\"")) << before;
}

TEST_P(OrvixWizardTest, OpenWithWinCvsLaunchesTheClientForEachSelectedFile) {
    // A client that cannot start: the launcher says so, once per file, and nothing claims
    // that it worked.
    WriteFile(state / "settings.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
                                      "\"WinCvsPath\"=\"/nonexistent/tkcvs -log\"\n");
    test::RunOk({ORVIX_CLI, "reg", "import", state / "settings.reg"});
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"select": {"1127": ["clean.c", "modified.c"]}}, {"menu": {"1028": "Open With &WinCvs..."}}],
        "click": "2"}])");
    // The message is matched letter by letter, "Commnand" included, so a new wording has to be
    // changed here as well. The file's full path follows the arguments that the setting itself
    // carries.
    for (const char* name : {"clean.c", "modified.c"})
        EXPECT_TRUE(Contains(r.out, "Orvix: Commnand line: /nonexistent/tkcvs -log " +
                                        cvs.Path(name) + "\n"))
            << r.out;
}

TEST_P(OrvixWizardTest, CommitFromTheToolbarCommitsBothFilesFolderByFolder) {
    WriteFile(cvs.Path("clean.c"), "int clean = 2;\n");
    WriteFile(cvs.Path("src/util.c"), "int u = 2;\n");
    // The two files lie in different folders, so one commit message leads to two runs, counted as
    // (1/2) and (2/2). The log of each file is read afterwards to see that the message reached
    // both.
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"select": {"1127": ["clean.c", "util.c"]}}, {"click": "32831"}]},
        {"dialog": "164", "set": {"1108": "from the wizard"}, "click": "1"}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 commit")) << r.out;
    EXPECT_TRUE(Contains(r.out, "(1/2)")) << r.out;
    EXPECT_TRUE(Contains(r.out, "(2/2)")) << r.out;
    for (const char* file : {"clean.c", "src/util.c"})
        EXPECT_TRUE(Contains(cvs.Cvs({"log", file}).out, "from the wizard")) << file;
}

// The Wizard's Commit is checked as the toolbar's is: the file still in conflict is listed,
// and Cancel commits nothing.
TEST_P(OrvixWizardTest, CommitOfAFileInConflictIsListedFirst) {
    // Gives the selection a file that could be committed, so that the test can tell a cancelled
    // commit from one with nothing to do.
    WriteFile(cvs.Path("clean.c"), "int clean = 2;\n");
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"select": {"1127": ["clean.c", "conflict.c"]}}, {"click": "32831"}]},
        {"dialog": "196", "do": [{"report": "1251"}], "click": "2"}])");
    EXPECT_TRUE(Contains(r.out, "\t" + cvs.Path("conflict.c") +
                                    "\tin conflict: not edited since the merge"))
        << r.out;
    EXPECT_FALSE(Contains(r.out, cvs.Path("clean.c") + "\t")) << r.out;
    EXPECT_FALSE(Contains(r.out, "cvs -z8 commit")) << r.out;
    // clean.c was imported as 1.1 and a commit of the edit would have made 1.2, so its log shows
    // whether anything got through.
    EXPECT_FALSE(Contains(cvs.Cvs({"log", "clean.c"}).out, "revision 1.2")) << r.out;
}

TEST_P(OrvixWizardTest, AddOnAnUnknownFileRunsCvsAdd) {
    const RunResult r = Wizard(R"([{"dialog": "188", "do": [)" + AllFiles() + R"(,
        {"select": {"1127": ["unknown.c"]}}, {"click": "32828"}]}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 add unknown.c")) << r.out;
    // cvs add may leave the new entry in CVS/Entries.Log until it is merged into CVS/Entries, so
    // both are searched. Revision 0 means added but not yet committed.
    EXPECT_TRUE(Contains(ReadFile(cvs.Path("CVS/Entries.Log")) + ReadFile(cvs.Path("CVS/Entries")),
                         "/unknown.c/0/"))
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(Workspaces, OrvixWizardTest,
                         ::testing::Values(Kind::Folder, Kind::Solution),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             // The name becomes the end of the test's full name, as in
                             // "Workspaces/OrvixWizardTest.RemoveAsksFirst/Folder".
                             return p.param == Kind::Folder ? "Folder" : "Solution";
                         });

} // namespace
} // namespace orvix
