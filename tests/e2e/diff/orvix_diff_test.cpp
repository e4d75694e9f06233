// Diff and Offline Diff end to end: `orvix exec` loads the add-in on a working copy of a
// repository made by the test, with three revisions of main.c and a local change. The
// external program is the recorder of tools/, which saves its arguments and both files.
#include "platform/child_environment.h"
#include "support/diff_record.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace orvix {
namespace {

using namespace std::chrono_literals;
using test::FileExists;
using test::ReadFile;
using test::RunResult;
using test::WriteFile;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

constexpr const char* kRevision1 = "int main;\n";
constexpr const char* kRevision2 = "int main;\nint two;\n";
constexpr const char* kRevision3 = "int main;\nint two;\nint three;\n";
constexpr const char* kWorking = "int main;\nint two;\nint three;\nint local;\n";

using Record = test::DiffRecord;

class OrvixDiffTest : public ::testing::Test {
protected:
    // The environment comes first, because the imports below run orvix, which has to write into
    // this test's registry. The two commits turn the initial file into revisions 1.2 and 1.3; the
    // last write stays uncommitted as the local change.
    void SetUp() override {
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        // Kept apart from the state folder, so that a test can list it and see nothing but the
        // copies made for a diff.
        environment.Set("TMPDIR", temp.path());
        const std::string moduleDir = std::filesystem::path(WWHIZ_MODULE_FILE).parent_path();
        Import("[HKEY_LOCAL_MACHINE\\SOFTWARE\\WWhizInterface\\NET]\n\"Path\"=\"" + moduleDir +
               "\"\n");
        // The recorder is the external program; it writes its record into the state folder.
        Setting("CVSExternalDiffPath", std::string(DIFF_RECORDER) + " " + record);

        WriteFile(cvs.Path("main.c"), kRevision2);
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "two", "main.c"}, cvs.work());
        WriteFile(cvs.Path("main.c"), kRevision3);
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "three", "main.c"}, cvs.work());
        WriteFile(cvs.Path("main.c"), kWorking);
    }
    void TearDown() override { platform::ChildEnvironment::Instance().Reset(); }

    // Wraps the body in a registry file and imports it with orvix itself. The file is overwritten
    // on each call, which is fine because the import has finished by then.
    void Import(const std::string& body) {
        WriteFile(state / "import.reg", "REGEDIT4\n\n" + body);
        test::RunOk({ORVIX_CLI, "reg", "import", state / "import.reg"});
    }
    void Setting(const std::string& name, const std::string& text) {
        // Registry files mark a backslash or quote inside a string with a backslash: a\b becomes
        // a\\b.
        std::string escaped;
        for (char c : text) {
            if (c == '\\' || c == '"')
                escaped += '\\';
            escaped += c;
        }
        Import("[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n\"" + name + "\"=\"" + escaped +
               "\"\n");
    }
    void Setting(const std::string& name, int value) {
        // A dword is written as eight hex digits, so 2 becomes 00000002; the buffer holds them and
        // the closing zero.
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(value));
        Import("[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n\"" + name + "\"=dword:" + hex +
               "\n");
    }

    RunResult Exec(const std::string& command, const std::string& file,
                   std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {ORVIX_CLI,  "exec",   command, "--workspace",
                                         cvs.work(), "--file", file};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return test::Run(argv);
    }

    // Runs the command with a UI script that answers the Diff dialog with one step.
    RunResult ExecWithDialog(const std::string& command, const std::string& file,
                             const std::string& step, std::vector<std::string> extra = {}) {
        // The single step becomes a script of one element. The script options go in front of the
        // caller's, such as --keys, and the order of those is kept.
        WriteFile(state / "ui.json", "[" + step + "]");
        extra.insert(extra.begin(), {"--ui-script", state / "ui.json"});
        return Exec(command, file, std::move(extra));
    }

    // Waits for the recorder's record.
    Record WaitForRecord() {
        // The program may still be running when orvix returns, so this polls up to 1000 times, 20
        // ms apart, about 20 seconds. After a timeout the result is empty, which is why callers
        // assert the argument count before indexing. The record is removed so that a later wait
        // cannot pick up an old one.
        Record result;
        for (int i = 0; i < 1000 && !test::ReadDiffRecord(record, result); ++i)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(FileExists(record)) << "the external program left no record";
        std::filesystem::remove(record);
        return result;
    }

    // Must stay above record, which is built from it; members are initialised in the order of
    // declaration.
    test::TempDir state;
    test::TempDir tempParent;
    test::TempDir temp{};
    const std::string record = state / "record";
    test::CvsFixture cvs{
        {{"main.c", kRevision1}, {"other.c", "other\n"}, {"-d two \"q\".c", "odd\n"}}};
};

TEST_F(OrvixDiffTest, CommandLineUnifiedShowsTheRealHunks) {
    Setting("CommandsSkipDiff", 1);
    Setting("DiffUnifiedDiff", 1);
    const RunResult r = Exec("OrvixDiff", cvs.Path("main.c"));
    // cvs diff ends with 1 when the files differ.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, "cvs -z8 diff -u main.c")) << r.out;
    EXPECT_TRUE(Contains(r.out, "@@ -1,3 +1,4 @@\n int main;\n int two;\n int three;\n+int local;"))
        << r.out;
}

TEST_F(OrvixDiffTest, TheDialogChoosesRevisionsAndDates) {
    // The steps put blanks around 1.1 and the 2030 date, and the command lines expect them gone. A
    // date with a blank inside is quoted as one argument. The 2030 date selects 1.3 as long as it
    // lies after the commits, so just the local line differs.
    const struct {
        const char* name;
        const char* step;
        const char* line;
        const char* shows;
        // Text that must not appear, or empty for no such check. Comparing 1.1 with 1.3 must not
        // bring in the local line.
        const char* lacks;
    } cases[] = {
        {"other revision",
         R"({"dialog":"169","pick":{"1032":"#1"},"set":{"1033":" 1.1 "},"click":"1"})",
         "cvs -z8 diff -r 1.1 main.c", "1a2,4\n> int two;\n> int three;\n> int local;", ""},
        {"two revisions",
         R"({"dialog":"169","pick":{"1032":"#2"},"set":{"1033":"1.1","1035":"1.3"},"click":"1"})",
         "cvs -z8 diff -r 1.1 -r 1.3 main.c", "1a2,3\n> int two;\n> int three;", "local"},
        {"date",
         R"({"dialog":"169","pick":{"1032":"#1"},"set":{"1033":" 2030-01-01 12:00 "},)"
         R"("check":{"1034":true},"click":"1"})",
         "cvs -z8 diff -D \"2030-01-01 12:00\" main.c", "3a4\n> int local;", ""},
        {"a date in words",
         R"({"dialog":"169","pick":{"1032":"#1"},"set":{"1033":"2 days ago"},)"
         R"("check":{"1034":true},"click":"1"})",
         "cvs -z8 diff -D \"2 days ago\" main.c", "2 days ago", ""},
        // Last: the box is remembered in the settings from here on.
        {"unified", R"({"dialog":"169","check":{"1037":true},"click":"1"})",
         "cvs -z8 diff -u main.c",
         "@@ -1,3 +1,4 @@\n int main;\n int two;\n int three;\n+int local;", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = ExecWithDialog("OrvixDiff", cvs.Path("main.c"), c.step);
        EXPECT_TRUE(Contains(r.out, c.line)) << r.out;
        EXPECT_TRUE(Contains(r.out, c.shows)) << r.out;
        // An empty string is found in any text, so the check has to be skipped for it.
        if (*c.lacks) {
            EXPECT_FALSE(Contains(r.out, c.lacks)) << r.out;
        }
        EXPECT_FALSE(Contains(r.out, "unused")) << r.out;
    }
}

TEST_F(OrvixDiffTest, SkippedUnlessShiftIsHeld) {
    Setting("CommandsSkipDiff", 1);
    const std::string step =
        R"({"dialog":"169","pick":{"1032":"#1"},"set":{"1033":"1.2"},"click":"1"})";
    // Without Shift the dialog stays away: the step is left and the same revision is used.
    RunResult r = ExecWithDialog("OrvixDiff", cvs.Path("main.c"), step);
    EXPECT_TRUE(Contains(r.out, "cvs -z8 diff main.c")) << r.out;
    EXPECT_TRUE(Contains(r.out, "3a4\n> int local;")) << r.out;
    // With Shift it comes.
    r = ExecWithDialog("OrvixDiff", cvs.Path("main.c"), step, {"--keys", "shift"});
    EXPECT_TRUE(Contains(r.out, "cvs -z8 diff -r 1.2 main.c")) << r.out;
    EXPECT_TRUE(Contains(r.out, "2a3,4\n> int three;\n> int local;")) << r.out;
}

TEST_F(OrvixDiffTest, CancelRunsNothing) {
    const RunResult r =
        ExecWithDialog("OrvixDiff", cvs.Path("main.c"), R"({"dialog":"169","click":"2"})");
    // The command line would be echoed if cvs had been started.
    EXPECT_FALSE(Contains(r.out, "cvs -z8 diff")) << r.out;
}

TEST_F(OrvixDiffTest, ExternalTwoRevisionsGivesTheSecondRevisionFirst) {
    Setting("CVSExternalDiff", 2);
    const RunResult r = ExecWithDialog(
        "OrvixDiff", cvs.Path("main.c"),
        R"({"dialog":"169","pick":{"1032":"#2"},"set":{"1033":"1.1","1035":"1.3"},"click":"1"})");
    const Record seen = WaitForRecord();
    ASSERT_EQ(seen.args.size(), 2u) << r.out;
    // The copy's name is the file name, the revision and the extension again. The first argument
    // is a full path, the second a bare name that holds only in the folder where the program is
    // started, which is checked below.
    EXPECT_EQ(std::filesystem::path(seen.args[0]).filename(), "main.c.1.3.c");
    EXPECT_EQ(seen.args[1], "main.c.1.1.c");
    EXPECT_EQ(seen.folder, std::filesystem::path(seen.args[0]).parent_path());
    // The contents follow the order of the arguments: 1.3 first, although the dialog named 1.1
    // first.
    EXPECT_EQ(seen.contents, (std::vector<std::string>{kRevision3, kRevision1}));
}

TEST_F(OrvixDiffTest, ExternalSameRevisionGetsTheWorkingRevisionAndTheFile) {
    Setting("CommandsSkipDiff", 1);
    Setting("CVSExternalDiff", 2);
    const RunResult r = Exec("OrvixDiff", cvs.Path("main.c"));
    // The files differ, yet the result is 0, unlike the 1 that a plain cvs diff run gives.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const Record seen = WaitForRecord();
    ASSERT_EQ(seen.args.size(), 2u) << r.out;
    // The copy has the working revision, 1.3. The other side is the user's own file, not a copy,
    // so the program is started in the working folder.
    EXPECT_EQ(std::filesystem::path(seen.args[0]).filename(), "main.c.1.3.c");
    EXPECT_EQ(seen.args[1], "main.c");
    EXPECT_EQ(seen.folder, cvs.work());
    EXPECT_EQ(seen.contents, (std::vector<std::string>{kRevision3, kWorking}));
}

TEST_F(OrvixDiffTest, ExternalWithoutAnEntryLineComparesAgainstTheHead) {
    // other.c gets a revision elsewhere; here its Entries line is gone.
    const std::string other = cvs.CheckoutAgain("elsewhere");
    WriteFile(other + "/other.c", "other 1.2\n");
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "two", "other.c"}, other);
    std::string entries = ReadFile(cvs.Path("CVS/Entries"));
    // Cuts from the name to the newline that ends its line, that newline included, so the other
    // entries stay intact. The entry has to exist, or erase would throw.
    entries.erase(entries.find("/other.c/"),
                  entries.find('\n', entries.find("/other.c/")) + 1 - entries.find("/other.c/"));
    WriteFile(cvs.Path("CVS/Entries"), entries);
    WriteFile(cvs.Path("other.c"), "mine\n");

    Setting("CommandsSkipDiff", 1);
    Setting("CVSExternalDiff", 2);
    const RunResult r = Exec("OrvixDiff", cvs.Path("other.c"));
    const Record seen = WaitForRecord();
    ASSERT_EQ(seen.args.size(), 2u) << r.out;
    // With no entry there is no working revision to name, so the copy is called HEAD. Its text,
    // the one committed elsewhere, shows that it really is the newest revision.
    EXPECT_EQ(std::filesystem::path(seen.args[0]).filename(), "other.c.HEAD.c");
    EXPECT_EQ(seen.contents, (std::vector<std::string>{"other 1.2\n", "mine\n"}));
}

TEST_F(OrvixDiffTest, AnOptionLikeNameWithBlanksAndQuotesReachesCvsAndTheProgramWhole) {
    const std::string name = "-d two \"q\".c";
    WriteFile(cvs.Path(name), "odd changed\n");
    Setting("CommandsSkipDiff", 1);
    Setting("CVSExternalDiff", 2);
    const RunResult r = Exec("OrvixDiff", cvs.Path(name));
    const Record seen = WaitForRecord();
    ASSERT_EQ(seen.args.size(), 2u) << r.out;
    // This file was never committed after the import, so its working revision is still the
    // import's 1.1.1.1.
    EXPECT_EQ(std::filesystem::path(seen.args[0]).filename(), name + ".1.1.1.1.c");
    // The ./ in front keeps the program from taking the leading dash for an option.
    EXPECT_EQ(seen.args[1], "./" + name);
    EXPECT_EQ(seen.contents, (std::vector<std::string>{"odd\n", "odd changed\n"}));
}

TEST_F(OrvixDiffTest, ATempFolderWithABlankReachesTheProgramAsOneArgument) {
    const std::string blank = tempParent / "temp with blank";
    test::MakeDirs(blank);
    // Replaces the folder chosen in SetUp and has to happen before orvix starts, since it is
    // handed over through the environment.
    platform::ChildEnvironment::Instance().Set("TMPDIR", blank);
    Setting("CommandsSkipDiff", 1);
    Setting("CVSExternalDiff", 2);
    const RunResult r = Exec("OrvixDiff", cvs.Path("main.c"));
    EXPECT_TRUE(Contains(r.out, " \"" + blank + "/orvix-diff-")) << r.out;
    const Record seen = WaitForRecord();
    ASSERT_EQ(seen.args.size(), 2u) << r.out;
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // With two arguments in total, the blank did not split the path.
    EXPECT_EQ(seen.args[0].rfind(blank + "/orvix-diff-", 0), 0u) << seen.args[0];
    EXPECT_EQ(seen.contents, (std::vector<std::string>{kRevision3, kWorking}));
}

TEST_F(OrvixDiffTest, OfflineAfterEditComparesWithTheBaseCopy) {
    // cvs edit copies the file as it is at that moment. The local line must therefore be taken out
    // first and put back afterwards, or both sides of the comparison would be equal.
    WriteFile(cvs.Path("main.c"), kRevision3);
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "edit", "main.c"}, cvs.work());
    WriteFile(cvs.Path("main.c"), kWorking);
    // Offline Diff never asks, even with Shift held.
    const RunResult r = Exec("OrvixOfflineDiff", cvs.Path("main.c"), {"--keys", "shift"});
    const Record seen = WaitForRecord();
    ASSERT_EQ(seen.args.size(), 2u) << r.out;
    EXPECT_EQ(seen.args, (std::vector<std::string>{cvs.Path("CVS/Base/main.c"), "main.c"}));
    EXPECT_EQ(seen.contents, (std::vector<std::string>{kRevision3, kWorking}));
}

TEST_F(OrvixDiffTest, OfflineWithoutABaseCopyIsReported) {
    // No cvs edit has run in this test, so there is no CVS/Base copy to compare with.
    const RunResult r = Exec("OrvixOfflineDiff", cvs.Path("main.c"));
    EXPECT_TRUE(Contains(r.out, "Orvix: Can't find the file to diff against.\nYou have to use "
                                "another diff type or \"Edit\" (cvs edit) file first! File: [" +
                                    cvs.Path("main.c") + "]"))
        << r.out;
    EXPECT_FALSE(FileExists(record));
}

TEST_F(OrvixDiffTest, CopiesGoOnceNoProgramShowsThem) {
    Setting("CommandsSkipDiff", 1);
    Setting("CVSExternalDiff", 2);
    // The copies have to outlive this run, as the program may still be reading them. Waiting for
    // the record makes sure that it has read both before the next command starts.
    Exec("OrvixDiff", cvs.Path("main.c"));
    WaitForRecord();
    // The recorder has ended: the next connection leaves none of the old copies behind.
    Exec("OrvixStatus", cvs.Path("main.c"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        left.push_back(entry.path().filename());
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
}

} // namespace
} // namespace orvix
