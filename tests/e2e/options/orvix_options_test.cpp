// `orvix exec OrvixOptions` with UI scripts: each page changes its settings, OK and Apply
// write them to the registry at once, Cancel after Apply puts them back, and the next
// Update and Diff run the client and the diff program set there.
#include "platform/child_environment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace orvix {
namespace {

using test::ReadFile;
using test::RunResult;
using test::WriteFile;

// Export() reads this key, while the presets that tests import spell the same key out in their own
// text. Both must name the same key, or a preset would not reach the values being checked.
constexpr const char* kSettingsKey = "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The test framework builds a new fixture for each test, so a test starts with its own registry
// file, home folder and CVS working copy. Within one test the registry stays, and a second options
// sheet sees what the first one stored.
class OrvixOptionsTest : public ::testing::Test {
protected:
    // The variables are set before Import, because Import already starts orvix and must write to
    // this test's registry file. QT_QPA_PLATFORM=offscreen lets the sheet open without a display.
    void SetUp() override {
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        environment.Set("QT_QPA_PLATFORM", "offscreen");
        const std::string moduleDir = std::filesystem::path(WWHIZ_MODULE_FILE).parent_path();
        Import("[HKEY_LOCAL_MACHINE\\SOFTWARE\\WWhizInterface\\NET]\n\"Path\"=\"" + moduleDir +
               "\"\n");
    }
    // The environment instance is shared by the whole test program, so without the reset the next
    // test would start with paths into this test's folder.
    void TearDown() override { platform::ChildEnvironment::Instance().Reset(); }

    // The body starts at a section header; the REGEDIT4 line and the blank line after it are added
    // here. A second call overwrites the file, which does no harm because the first import has
    // already run.
    void Import(const std::string& body) {
        WriteFile(state / "import.reg", "REGEDIT4\n\n" + body);
        test::RunOk({ORVIX_CLI, "reg", "import", state / "import.reg"});
    }

    // Opens the sheet with the script; the script's steps must all be used.
    RunResult Options(const std::string& script) {
        WriteFile(state / "script.json", script);
        RunResult r =
            test::Run({ORVIX_CLI, "exec", "OrvixOptions", "--ui-script", state / "script.json"});
        // No step was unmatched, failed or left over, and no dialog was left open.
        for (const char* fault : {"does not match", "cannot ", "not used", "still open"})
            EXPECT_FALSE(Contains(r.out, fault)) << fault << "\n" << r.out;
        // The checks above do not end the test, so the caller still gets the output and judges the
        // exit code itself.
        return r;
    }

    // Each call starts a new process, so a value found in the text was really written to the
    // registry and not just held by the sheet. Numbers come as eight hex digits: 4 reads
    // dword:00000004.
    std::string Export() { return test::RunOk({ORVIX_CLI, "reg", "export", kSettingsKey}); }

    // The exit code is left to the caller. No UI script is passed, so a command run this way must
    // not depend on one to answer a dialog.
    RunResult Exec(const std::string& command, const std::string& file) {
        return test::Run({ORVIX_CLI, "exec", command, "--workspace", cvs.work(), "--file", file});
    }

    // An executable script at the relative path that records its arguments, one a line.
    std::string RecordingProgram(const std::string& relative, const std::string& record) {
        // The script writes to a ".part" file and renames it at the end, so a test that polls for
        // the record finds it complete. The first line is the path the program was started with,
        // and each argument follows on a line of its own, which shows whether a path with a blank
        // arrived in one piece.
        const std::string path = state / relative;
        test::MakeDirs(std::filesystem::path(path).parent_path());
        WriteFile(path, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                            record + ".part\"\nmv \"" + record + ".part\" \"" + record + "\"\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    test::TempDir state;
    test::CvsFixture cvs{{{"main.c", "int main;\n"}}};
};

// One page of the sheet: a complete UI script, and the lines the export must contain after it. An
// empty list, as for About, leaves just the script run and its exit code to check.
struct PageCase {
    const char* name;
    const char* script;
    std::vector<const char*> exported;
};

TEST_F(OrvixOptionsTest, EachPageChangesItsSettingsAndOkWritesThem) {
    // A text typed into the sheet can be followed into the export: the CVS case sets 1106 to "4"
    // and expects CVSCompressionLevel as dword:00000004. The About case clicks six buttons and has
    // six further steps, one for each dialog they open, because Options() fails on a dialog left
    // open or a step left over.
    const PageCase cases[] = {
        {"WinCvs",
         R"([{"dialog": "Options", "pick": {"12320": "WinCvs", "1096": "Maximized"},
              "set": {"1115": "/opt/gui/", "1100": "tkcvs:"},
              "check": {"1045": false, "1067": false, "1138": true}, "click": "1"}])",
         {"\"WinCvsRunStyle\"=dword:00000002", "\"WinCvsCloseOnExit\"=dword:00000000",
          "\"OrvixReuseWinCvs\"=dword:00000000", "\"OrvixFileGroupsDelimiter\"=dword:00000001",
          "\"WinCvsWorkingDir\"=\"/opt/gui/\"", "\"WinCvsSignature\"=\"tkcvs:\""}},
        {"Orvix",
         R"([{"dialog": "Options", "pick": {"12320": "Orvix"}, "set": {"1116": "0"},
              "check": {"1080": false, "1074": true, "1065": true, "1051": true,
                        "1071": false}, "click": "1"}])",
         {"\"OrvixWizardDiffWarningLimit\"=dword:00000000", "\"OrvixUseStatusBar\"=dword:00000000",
          "\"OrvixSoftWarnings\"=dword:00000001", "\"OrvixWarningResFilesReadOnly\"=dword:00000001",
          "\"OrvixUseDialUp\"=dword:00000001", "\"OrvixSaveB4RunCVS\"=dword:00000000"}},
        {"CVS",
         R"([{"dialog": "Options", "pick": {"12320": "CVS", "1090": "Really quiet"},
              "check": {"1077": false, "1048": true, "1076": true, "1064": true},
              "set": {"1088": "/home/cvs user", "1110": "-f", "1086": "meld", "1106": "4"},
              "click": "1"}])",
         {"\"CVSCvsUseEnvHome\"=dword:00000000", "\"CVSUseCvsguiProtocol\"=dword:00000001",
          "\"CVSShowTTY\"=dword:00000001", "\"CVSCheckoutReadOnly\"=dword:00000001",
          "\"CVSMessages\"=dword:00000002", "\"CVSCompressionLevel\"=dword:00000004",
          "\"CVSCvsHome\"=\"/home/cvs user\"", "\"CVSOtherOptions\"=\"-f\"",
          "\"CVSExternalDiffPath\"=\"meld\""}},
        {"Commands",
         R"([{"dialog": "Options", "pick": {"12320": "Commands"}, "check": {"1073": true},
              "click": "1"}])",
         {"\"CommandsSkipDiff\"=dword:00000001"}},
        {"About",
         R"([{"dialog": "Options", "pick": {"12320": "About"},
              "do": [{"click": "1201"}, {"click": "1202"}, {"click": "1203"},
                     {"click": "1204"}, {"click": "1205"}, {"click": "1206"}], "click": "1"},
             {"dialog": "Bug reports", "click": "1"}, {"dialog": "Contacts", "click": "1"},
             {"dialog": "License", "click": "1"}, {"dialog": "Credits", "click": "1"},
             {"dialog": "Acknowledgments", "click": "1"},
             {"dialog": "AIC Integration", "click": "1"}])",
         {}},
    };
    // The HOME box is enabled only while the environment's HOME is not used.
    Import(
        "[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n\"CVSCvsUseEnvHome\"=dword:00000000\n");
    // The cases share one registry and run in this order, so values stored by an earlier page are
    // still there for the later ones.
    for (const PageCase& c : cases) {
        // Names the page in a failure message. The checks in the loop do not end the test, so the
        // remaining pages still run.
        SCOPED_TRACE(c.name);
        const RunResult r = Options(c.script);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        const std::string exported = Export();
        for (const char* line : c.exported)
            EXPECT_TRUE(Contains(exported, line)) << line << "\n" << exported;
    }
}

// The "do" clicks come before the closing "click": 12321 applies, then 2 cancels. Apply stores the
// new message setting and level 2, and Cancel must bring back 1 and 8.
TEST_F(OrvixOptionsTest, CancelAfterApplyRestoresTheRegistry) {
    Import("[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n\"CVSMessages\"=dword:00000001\n");
    const RunResult r = Options(
        R"([{"dialog": "Options", "pick": {"12320": "CVS", "1090": "Really quiet"},
             "set": {"1106": "2"}, "do": [{"click": "12321"}], "click": "2"}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string exported = Export();
    EXPECT_TRUE(Contains(exported, "\"CVSMessages\"=dword:00000001")) << exported;
    // The import did not set a level, so 8 is what the sheet started from. This shows that Cancel
    // also puts back a value that had no preset.
    EXPECT_TRUE(Contains(exported, "\"CVSCompressionLevel\"=dword:00000008")) << exported;
}

TEST_F(OrvixOptionsTest, OutOfRangeKeepsThePageAndStoresNothing) {
    // The message box opens while the sheet's own step is still under way, so its step stands
    // second in the list. The value 10 is the first one above the allowed range.
    const RunResult r = Options(
        R"([{"dialog": "Options", "pick": {"12320": "CVS"}, "set": {"1106": "10"},
             "do": [{"click": "1"}], "click": "2"},
            {"messagebox": "between 0 and 9", "answer": "ok"}])");
    // OK gave the range message and kept the sheet; Cancel closed it.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "answers the message box \"Please enter an integer between 0 "
                                "and 9.\""))
        << r.out;
    // Nothing was imported for the level, so 8 here means that the refused 10 did not reach the
    // registry.
    EXPECT_TRUE(Contains(Export(), "\"CVSCompressionLevel\"=dword:00000008"));
}

TEST_F(OrvixOptionsTest, CompressionOffKeepsTheLevelAndDropsTheOption) {
    Options(R"([{"dialog": "Options", "pick": {"12320": "CVS"}, "set": {"1106": "5"},
                 "click": "1"}])");
    // The first run stored 5; a second sheet turns compression off.
    const RunResult r = Options(
        R"([{"dialog": "Options", "pick": {"12320": "CVS"}, "check": {"1046": false},
             "click": "1"}])");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The two values are kept apart: switching compression off clears CVSTCP_IP, and the 5 stays
    // for the time it is switched on again.
    const std::string exported = Export();
    EXPECT_TRUE(Contains(exported, "\"CVSTCP_IP\"=dword:00000000")) << exported;
    EXPECT_TRUE(Contains(exported, "\"CVSCompressionLevel\"=dword:00000005")) << exported;
    // The searched text has "cvs" directly followed by "update", so a -z5 between them would fail
    // the check.
    const RunResult update = Exec("OrvixUpdate", cvs.Path("main.c"));
    EXPECT_TRUE(Contains(update.out, "cvs update main.c")) << update.out;
}

TEST_F(OrvixOptionsTest, AClientSetInOptionsIsTheOneUpdateRuns) {
    // A client in a folder with a blank: a wrapper that notes its call and runs cvs.
    const std::string cvsPath = test::Which("cvs");
    // The path is written into the wrapper's exec line. If it were empty, the shell would take the
    // first argument as the program to run.
    ASSERT_FALSE(cvsPath.empty());
    const std::string client = state / "cvs tools/cvs";
    test::MakeDirs(state / "cvs tools");
    // The note is overwritten on each call and holds the arguments of the latest one. With exec,
    // cvs takes the place of the shell, so orvix gets its output and exit code directly.
    WriteFile(client, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (state / "client-called") +
                          "\"\nexec " + cvsPath + " \"$@\"\n");
    ::chmod(client.c_str(), 0755);
    // The click on 1003 opens the file dialog, whose step fills in the path and confirms it before
    // the sheet itself is closed with OK.
    const RunResult r = Options(
        R"([{"dialog": "Options", "pick": {"12320": "CVS"}, "do": [{"click": "1003"}], "click": "1"},
            {"dialog": "BrowseForFile", "set": {"path": ")" +
        client + R"("}, "click": "1"}])");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The stored command line has quotes of its own around the path because of the blank in "cvs
    // tools". The export escapes them, so they appear as \" inside the outer quotes.
    EXPECT_TRUE(Contains(Export(), "\"CVSCvsCommandLine\"=\"\\\"" + client + "\\\"\"")) << Export();

    // A second working copy commits a change, which gives the update something to fetch. It runs
    // plain cvs and not the wrapper, so the commit leaves no note in client-called.
    const std::string other = cvs.CheckoutAgain("other");
    WriteFile(other + "/main.c", "int main = 7;\n");
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "change", "main.c"}, other);
    const RunResult update = Exec("OrvixUpdate", cvs.Path("main.c"));
    EXPECT_EQ(update.exitCode, 0) << update.out;
    // The new content shows that the wrapper passed the call on to cvs; the note checked next
    // shows that the call went through the wrapper.
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "int main = 7;\n");
    EXPECT_TRUE(Contains(ReadFile(state / "client-called"), "update")) << update.out;
    EXPECT_TRUE(Contains(update.out, "\"" + client + "\" -z8 update main.c")) << update.out;
}

TEST_F(OrvixOptionsTest, TheDiffProgramSetInOptionsIsTheOneDiffStarts) {
    const std::string record = state / "diff-called";
    const std::string program = RecordingProgram("diff tools/mydiff", record);
    // The external diff, without its dialog.
    Import(
        "[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n\"CVSExternalDiff\"=dword:00000002\n");
    const RunResult r = Options(
        R"([{"dialog": "Options", "pick": {"12320": "CVS"}, "do": [{"click": "1006"}], "click": "1"},
            {"dialog": "BrowseForFile", "set": {"path": ")" +
        program + R"("}, "click": "1"}])");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // This is a second sheet on the same registry, so the program chosen in the first one must
    // survive it. The box is the one the Commands page stores as CommandsSkipDiff=1; Exec has no
    // script that could answer a diff dialog.
    const RunResult skip = Options(
        R"([{"dialog": "Options", "pick": {"12320": "Commands"}, "check": {"1073": true},
             "click": "1"}])");
    ASSERT_EQ(r.exitCode, 0) << r.out;

    // The working file now differs from the committed revision, so there is a difference to show.
    WriteFile(cvs.Path("main.c"), "int main = 9;\n");
    const RunResult diff = Exec("OrvixDiff", cvs.Path("main.c"));
    EXPECT_EQ(diff.exitCode, 0) << diff.out;
    // The program runs detached: wait for its record.
    for (int i = 0; i < 100 && !test::FileExists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop above waits at most 100 times 50 ms, about 5 seconds. Without a record there is
    // nothing to read, so the test ends here.
    ASSERT_TRUE(test::FileExists(record)) << diff.out;
    const std::string args = ReadFile(record);
    // The line break is part of the search: the path, with the blank in "diff tools", must be a
    // whole line and not be split at the blank.
    EXPECT_TRUE(Contains(args, program + "\n")) << args;
    EXPECT_TRUE(Contains(args, "main.c")) << args;
}

} // namespace
} // namespace orvix
