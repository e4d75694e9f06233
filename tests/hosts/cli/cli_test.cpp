// orvix end to end: each test has its own registry file and host channel folder.
#include "hosts/cli/cli_options.h"
#include "platform/registry/registry.h"
#include "platform/spawn.h"
#include "platform/unique_fd.h"
#include "support/param_name.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sched.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawn below needs it to pass on the
// environment.
extern char** environ;

namespace orvix::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each call of a runner is a separate orvix process, so one run can affect the next only through
// files, above all the registry in dir_. Tests that need a registered add-in or saved settings
// therefore start with a run of exec.
class CliTest : public ::testing::Test {
protected:
    // Runs orvix in the test's folder, or in cwd.
    test::RunResult Orvix(std::vector<std::string> args, const std::string& cwd = {}) {
        // env sets the variables for the child alone and leaves the test process unchanged. The /
        // binds tighter than the +, so the path is joined before it is appended to the variable's
        // name.
        std::vector<std::string> argv = {"/usr/bin/env", "ORVIX_REGISTRY=" + dir_ / "registry.db",
                                         "XDG_RUNTIME_DIR=" + dir_.path(), ORVIX_CLI_FILE};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, cwd.empty() ? dir_.path() : cwd);
    }
    // Runs orvix with standard input read from the file input.
    test::RunResult OrvixWithInput(std::vector<std::string> args, const std::string& input) {
        // Returned as it is when the input cannot be opened or the spawn fails, so callers see no
        // output from orvix in those cases.
        test::RunResult result;
        platform::UniqueFd in(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
        platform::UniqueFd readEnd, writeEnd;
        if (!in || !platform::MakePipe(readEnd, writeEnd))
            return result;
        platform::SpawnRequest request;
        request.argv = {"/usr/bin/env", "ORVIX_REGISTRY=" + dir_ / "registry.db", ORVIX_CLI_FILE};
        request.argv.insert(request.argv.end(), args.begin(), args.end());
        request.directory = dir_.path();
        request.stdinFd = in.get();
        request.stdoutFd = writeEnd.get();
        // Both streams share one pipe, so messages and normal output arrive together in
        // result.out.
        request.stderrFd = writeEnd.get();
        platform::ProcessHandle child;
        if (platform::Spawn(request, child) != 0)
            return result;
        // The parent's copy has to be closed: while any write end is open, the loop below never
        // sees the end of the output.
        writeEnd.reset();
        char buffer[4096];
        // Reads until end of file, repeating a read that a signal interrupted and giving up on any
        // other error.
        for (ssize_t n; (n = ::read(readEnd.get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
        // Waits only after the pipe is drained; a child blocked on a full pipe would otherwise
        // never exit.
        result.exitCode = child.Wait();
        return result;
    }
    // Runs orvix with standard output on out (never closed here); what it writes on
    // standard error comes back.
    test::RunResult OrvixWithOutput(std::vector<std::string> args, int out) {
        test::RunResult result;
        platform::UniqueFd readEnd, writeEnd;
        if (!platform::MakePipe(readEnd, writeEnd))
            return result;
        platform::SpawnRequest request;
        request.argv = {"/usr/bin/env", "ORVIX_REGISTRY=" + dir_ / "registry.db",
                        "XDG_RUNTIME_DIR=" + dir_.path(), ORVIX_CLI_FILE};
        request.argv.insert(request.argv.end(), args.begin(), args.end());
        request.directory = dir_.path();
        request.stdoutFd = out;
        request.stderrFd = writeEnd.get();
        platform::ProcessHandle child;
        if (platform::Spawn(request, child) != 0)
            return result;
        writeEnd.reset();
        char buffer[4096];
        for (ssize_t n; (n = ::read(readEnd.get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
        result.exitCode = child.Wait();
        return result;
    }
    test::TempDir dir_;
};

TEST_F(CliTest, AnswersHelpAndVersion) {
    auto help = Orvix({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("reg export [KEY]"));
    auto version = Orvix({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_THAT(version.out, HasSubstr("orvix "));
}

// args leaves out the program's name, and message need only be a part of the output.
struct UsageCase {
    std::vector<std::string> args;
    const char* message; // what standard error says
};

// Brackets make empty arguments visible: {"exec", "OrvixUpdate", "--file", ""} prints as
// [exec][OrvixUpdate][--file][].
void PrintTo(const UsageCase& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << "[" << a << "]";
}

// Takes the runners from CliTest and adds the parameter through WithParamInterface; TestWithParam
// would bring in a second Test base.
class UsageErrors : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, ExitWithTwoAndSayWhy) {
    auto r = Orvix(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_THAT(r.out, HasSubstr(GetParam().message));
    // Nothing was done: the add-in was not registered on the way.
    EXPECT_THAT(r.out, Not(HasSubstr("registering")));
}

// The rows cover a missing or wrong command, options that are unknown, options without a value,
// and known options given to a command they do not belong to. The value may be missing altogether,
// empty after the equals sign, or an empty argument of its own.
INSTANTIATE_TEST_SUITE_P(
    Lines, UsageErrors,
    ::testing::Values(
        UsageCase{{}, "Usage: orvix"}, UsageCase{{"frobnicate"}, "unknown command frobnicate"},
        UsageCase{{"exec"}, "exec needs exactly one COMMAND"},
        UsageCase{{"exec", "OrvixUpdate", "x"}, "exec needs exactly one COMMAND"},
        UsageCase{{"--bogus", "commands"}, "orvix: unknown option --bogus\n"},
        UsageCase{{"commands", "-x"}, "orvix: unknown option -x\n"},
        UsageCase{{"exec", "--file"}, "option --file needs a value"},
        // An empty value would name the current folder: the command would run on all of it.
        UsageCase{{"exec", "OrvixUpdate", "--file="}, "option --file needs a value"},
        UsageCase{{"exec", "OrvixUpdate", "--file", ""}, "option --file needs a value"},
        UsageCase{{"--registry=", "commands"}, "option --registry needs a value"},
        UsageCase{{"exec", "OrvixUpdate", "--workspace="}, "option --workspace needs a value"},
        UsageCase{{"commands", "--file", "a.c"}, "option --file is for exec, not commands"},
        UsageCase{{"reg", "export", "--workspace", "w"}, "option --workspace is for exec"},
        UsageCase{{"reg", "export", "--module", "m.so"}, "option --module is for register"},
        UsageCase{{"reg", "dance"}, "usage: orvix reg export"}),
    orvix::test::NameFrom<&UsageCase::message>);

TEST_F(CliTest, ExecRegistersConnectsRunsAndSaysGoodbye) {
    auto r = Orvix({"exec", "OrvixForceEdit", "--show-status"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("the add-in is not registered yet; registering"));
    // The time stamp differs on each run, so only its form is matched, as in [2005/01/31
    // 10:20:30.123]. The group in front ties the text to the start of a line.
    EXPECT_TRUE(std::regex_search(
        r.out,
        std::regex(R"((^|\n): Up and running! \[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}\]\n)")))
        << r.out;
    EXPECT_THAT(r.out, HasSubstr("Orvix file: ["));
    EXPECT_THAT(r.out, HasSubstr("Orvix: Bye bye!\n"));
    // Registered once: the second run says nothing about it.
    auto again = Orvix({"exec", "OrvixVC8.Connect.OrvixForceEdit"});
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_THAT(again.out, Not(HasSubstr("registering")));
}

TEST_F(CliTest, CommandsListsTheToolbarInTableOrder) {
    // This run registers the add-in and so creates the toolbar that commands lists from the
    // registry.
    ASSERT_EQ(Orvix({"exec", "OrvixForceEdit"}).exitCode, 0);
    auto r = Orvix({"commands"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The places checked are samples: the first three, two near the end, and the last. Since 26 is
    // there and 27 is not, the toolbar has 26 entries, and adding or moving a command means
    // changing these numbers.
    EXPECT_THAT(r.out, HasSubstr("Command bar \"Orvix\":\n  1\tOrvixVC8.Connect.OrvixOptions\n"
                                 "  2\tOrvixVC8.Connect.OrvixRunWinCvs\n"
                                 "  3\tOrvixVC8.Connect.OrvixStopCVS\n"));
    EXPECT_THAT(r.out, HasSubstr("  22\tOrvixVC8.Connect.OrvixWizard\n"
                                 "  23\tOrvixVC8.Connect.OrvixLogin\n"));
    EXPECT_THAT(r.out, HasSubstr("  26\tOrvixVC8.Connect.OrvixAnnotate\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("  27\t")));
    EXPECT_THAT(r.out, HasSubstr("OrvixVC8.Connect.OrvixReservedEdit\t\"&Reserved Edit File\""));
}

TEST_F(CliTest, AFileCommandWithoutAFileReportsOnPaneAndStatusBarAndExitsWithOne) {
    for (const char* command : {"OrvixUpdate", "OrvixStatus"}) {
        auto r = Orvix({"exec", command, "--show-status"});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        // The command must stop before a client is started, so the line reporting a client's exit
        // code has to be missing.
        EXPECT_THAT(r.out, Not(HasSubstr("CVS exited with code")));
    }
    auto r = Orvix({"exec", "OrvixUpdate", "--show-status"});
    // The same message is expected twice: on the pane with the "Orvix: " prefix, and as a status
    // line, which is printed because of --show-status.
    const std::string message = "No argument for command, please specify file or directory.";
    EXPECT_THAT(r.out, HasSubstr("Orvix: " + message + "\n"));
    EXPECT_THAT(r.out, HasSubstr("status: " + message + "\n"));
}

TEST_F(CliTest, AnUnknownCommandIsAUsageError) {
    auto r = Orvix({"exec", "OrvixNothing"});
    EXPECT_EQ(r.exitCode, 2);
    // The short name is completed with "OrvixVC8.Connect." before the lookup, and the message
    // shows the completed name.
    EXPECT_THAT(r.out, HasSubstr("no command OrvixVC8.Connect.OrvixNothing"));
}

struct WorkspaceCase {
    const char* name;
    // The file's ending matters as well as its content, since the workspace's kind is told from
    // it.
    const char* file;    // written into the test folder; null: nothing is there
    const char* content; // of the file
    const char* message;
};

void PrintTo(const WorkspaceCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableWorkspace : public CliTest, public ::testing::WithParamInterface<WorkspaceCase> {};

TEST_P(UnusableWorkspace, IsAUsageErrorBeforeAnythingIsRegistered) {
    const WorkspaceCase& c = GetParam();
    // The command line gets the relative name while the message is expected to hold the full path,
    // so orvix must resolve it against the folder it runs in.
    const std::string path = dir_ / (c.file ? c.file : "missing.sln");
    if (c.file)
        test::WriteFile(path, c.content);
    auto r = Orvix({"exec", "OrvixUpdate", "--workspace", c.file ? c.file : "missing.sln"});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_THAT(r.out, HasSubstr("orvix: cannot open the workspace " + path + ":"));
    EXPECT_THAT(r.out, HasSubstr(c.message));
    EXPECT_THAT(r.out, Not(HasSubstr("registering")));
    EXPECT_THAT(r.out, Not(HasSubstr("Up and running")));
}

INSTANTIATE_TEST_SUITE_P(
    Workspaces, UnusableWorkspace,
    ::testing::Values(WorkspaceCase{"Missing", nullptr, nullptr, "No such file or directory"},
                      WorkspaceCase{"BrokenSolution", "broken.sln", "garbage\n",
                                    "broken.sln:1: not a Visual Studio solution file"},
                      WorkspaceCase{"NoSolution", "notes.txt", "text\n",
                                    "not a solution (.sln), a project (.vcproj) or a folder"},
                      WorkspaceCase{"BrokenProject", "broken.vcproj", "garbage\n",
                                    "broken.vcproj:2: not well-formed XML"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliTest, ASolutionWithAMissingProjectIsOpenedWithAWarning) {
    // The solution names p.vcproj, which is never written. One missing project must cost only a
    // warning, unlike a missing or unreadable solution, which ends the run with code 2.
    test::WriteFile(dir_ / "w.sln", "Microsoft Visual Studio Solution File, Format Version 9.00\n"
                                    "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"p\", "
                                    "\"p.vcproj\", \"{1}\"\nEndProject\n");
    auto r = Orvix({"exec", "OrvixForceEdit", "--workspace", "w.sln"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("orvix: warning: " + dir_ / "p.vcproj" + ": cannot open"));
    EXPECT_THAT(r.out, HasSubstr("Orvix: Bye bye!"));
}

TEST_F(CliTest, AMissingModuleExitsWithThreeAndNamesTheFile) {
    const std::string missing = dir_ / "nowhere/ORVIXVC8.so";
    auto r = Orvix({"register", "--module", missing});
    // Code 3 is kept apart from usage errors (2) and failed commands (1), and exec reports a
    // missing module with it as well as register does.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.out, HasSubstr(missing));
    EXPECT_THAT(r.out, HasSubstr("the file is missing"));
    auto e = Orvix({"exec", "OrvixUpdate", "--module", missing});
    EXPECT_EQ(e.exitCode, 3);
}

TEST_F(CliTest, RegisterAndUnregisterLeaveTheRegistryAsItWas) {
    const std::string addIns = "HKEY_CURRENT_USER\\Software\\Microsoft\\VisualStudio\\8.0\\AddIns";
    auto classesBefore = Orvix({"reg", "export", "HKEY_CLASSES_ROOT"});
    // The exit code is not asserted here. If the key does not exist yet, the output is the error
    // text, and that compares before and after just as well as an export.
    auto addInsBefore = Orvix({"reg", "export", addIns});
    ASSERT_EQ(classesBefore.exitCode, 0) << classesBefore.out;
    auto reg = Orvix({"register", "--module", ORVIX_MODULE_FILE});
    ASSERT_EQ(reg.exitCode, 0) << reg.out;
    auto during = Orvix({"reg", "export", addIns + "\\OrvixVC8.Connect"});
    EXPECT_THAT(during.out, HasSubstr("\"CommandPreload\"=dword:00000001"));
    EXPECT_THAT(during.out,
                HasSubstr("\"Description\"=\"Orvix - CVS addin for Visual Sutdio 2005\""));
    auto unreg = Orvix({"unregister"});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.out;
    // Whole exports are compared, so a single key or value left behind by the module makes this
    // fail.
    EXPECT_EQ(Orvix({"reg", "export", "HKEY_CLASSES_ROOT"}).out, classesBefore.out);
    EXPECT_EQ(Orvix({"reg", "export", addIns}).out, addInsBefore.out);
}

TEST_F(CliTest, UnregisteringAModuleThatIsGoneUsesTheBundledOne) {
    const std::string addIns = "HKEY_CURRENT_USER\\Software\\Microsoft\\VisualStudio\\8.0\\AddIns";
    auto classesBefore = Orvix({"reg", "export", "HKEY_CLASSES_ROOT"});
    test::MakeDirs(dir_ / "old");
    const std::string old = dir_ / "old/ORVIXVC8.so";
    // A copy is registered so that it can be deleted without touching the module the other tests
    // use.
    test::RunOk({"/bin/cp", ORVIX_MODULE_FILE, old});
    ASSERT_EQ(Orvix({"register", "--module", old}).exitCode, 0);
    ASSERT_EQ(::unlink(old.c_str()), 0);
    auto r = Orvix({"unregister"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The user is told which registered file is gone as well as that another module does the work.
    EXPECT_THAT(r.out, HasSubstr(old));
    EXPECT_THAT(r.out, HasSubstr("unregistering with "));
    EXPECT_EQ(Orvix({"reg", "export", "HKEY_CLASSES_ROOT"}).out, classesBefore.out);
    EXPECT_THAT(Orvix({"reg", "export", addIns}).out, Not(HasSubstr("OrvixVC8.Connect")));
    // Named on the command line, a missing module stays an error.
    auto named = Orvix({"unregister", "--module", old});
    EXPECT_EQ(named.exitCode, 3) << named.out;
}

TEST_F(CliTest, SettingsAreSavedAtDisconnection) {
    ASSERT_EQ(Orvix({"exec", "OrvixForceEdit"}).exitCode, 0);
    auto r = Orvix({"reg", "export", "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("\"CVSCompressionLevel\"=dword:00000008"));
    std::size_t values = 0;
    // In the exported text each named value starts a line with a quotation mark, so counting a
    // line feed followed by a quotation mark counts the values. The search goes on from p + 1 so
    // that no match is counted twice.
    for (std::size_t p = r.out.find("\n\""); p != std::string::npos; p = r.out.find("\n\"", p + 1))
        ++values;
    EXPECT_EQ(values, 65u + 3); // the original 65, the Check Out roots and two of ours
}

TEST_F(CliTest, ImportsRegistryTextAndTakesTheRegistryOption) {
    test::WriteFile(dir_ / "in.reg",
                    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"Name\"=\"Value\"\n");
    const std::string other = dir_ / "other.db";
    // --registry is given after the arguments here and before the subcommand in the export below;
    // both places must work, and both must win over $ORVIX_REGISTRY.
    ASSERT_EQ(Orvix({"reg", "import", "in.reg", "--registry", other}).exitCode, 0);
    EXPECT_THAT(
        Orvix({"--registry", other, "reg", "export", "HKEY_CURRENT_USER\\Software\\Test"}).out,
        HasSubstr("\"Name\"=\"Value\""));
    // The default registry of the test did not get it.
    EXPECT_THAT(Orvix({"reg", "export", "HKEY_CURRENT_USER"}).out, Not(HasSubstr("Test")));
    auto bad = Orvix({"reg", "import", "missing.reg"});
    // The command line itself is valid, so a missing input file gives code 1 and not the usage
    // error's 2.
    EXPECT_EQ(bad.exitCode, 1);
}

TEST_F(CliTest, ImportsFromStandardInputAndNamesItInErrors) {
    test::WriteFile(dir_ / "in.reg",
                    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Piped]\n\"Name\"=\"Value\"\n");
    // The lone dash stands for standard input, which the runner connects to the file.
    auto r = OrvixWithInput({"reg", "import", "-"}, dir_ / "in.reg");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(Orvix({"reg", "export", "HKEY_CURRENT_USER\\Software\\Piped"}).out,
                HasSubstr("\"Name\"=\"Value\""));
    test::WriteFile(dir_ / "bad.reg", "garbage\n");
    auto bad = OrvixWithInput({"reg", "import", "-"}, dir_ / "bad.reg");
    EXPECT_EQ(bad.exitCode, 1) << bad.out;
    // There is no file name to report, so the message names standard input and still gives the
    // line.
    EXPECT_THAT(bad.out, HasSubstr("orvix: standard input: line 1: "));
}

TEST_F(CliTest, AnUnreadableImportOrAMissingExportKeySaysWhy) {
    // A folder with a file's name: it exists, so the failure has to come from reading it and carry
    // a different reason from that of the missing file.
    test::MakeDirs(dir_ / "folder.reg");
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Row& row :
         {Row{{"reg", "import", "missing.reg"},
              "orvix: cannot read missing.reg: No such file or directory\n"},
          Row{{"reg", "import", "folder.reg"}, "orvix: cannot read folder.reg: Is a directory\n"},
          Row{{"reg", "export", "HKEY_CURRENT_USER\\Software\\Nothing"},
              "orvix: the key \"HKEY_CURRENT_USER\\Software\\Nothing\" does not exist\n"}}) {
        auto r = Orvix(row.args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        // Compared as a whole, so each failure must print this one line and nothing else.
        EXPECT_EQ(r.out, row.message);
    }
}

TEST_F(CliTest, AFileThatIsNoRegistryIsRefusedOnceAndLeftUntouched) {
    const std::string notes = dir_ / "notes.txt";
    test::WriteFile(notes, "remember the milk\n");
    // The first element spells out its type so that the list's element type can be deduced. One
    // command reads the registry directly and the other goes through the add-in, and both must
    // refuse the file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"reg", "export"}, {"exec", "OrvixStatus"}}) {
        std::vector<std::string> withRegistry = args;
        withRegistry.insert(withRegistry.end(), {"--registry", notes});
        auto r = Orvix(withRegistry);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr("\"" + notes + "\" is not an Orvix registry")) << r.out;
        // The first and the last place of the path are the same only if it occurs once; the check
        // above has already made sure that it occurs at all.
        EXPECT_EQ(r.out.find(notes), r.out.rfind(notes)) << "reported more than once: " << r.out;
    }
    EXPECT_EQ(test::ReadFile(notes), "remember the milk\n");
    // SQLite puts its write-ahead log beside the database under this name; finding one would mean
    // the file had been opened as a database and prepared for writing.
    EXPECT_FALSE(test::FileExists(notes + "-wal"));
}

TEST_F(CliTest, ChangesToARegistryThatCannotBeWrittenFailAndSayWhy) {
    test::WriteFile(dir_ / "in.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\T]\n\"a\"=\"1\"\n");
    const std::string locked = dir_ / "locked";
    test::MakeDirs(locked);
    // Both databases are created while writing is still allowed, so that the later failures come
    // from the permissions and not from a missing file.
    ASSERT_EQ(Orvix({"reg", "import", dir_ / "in.reg", "--registry", locked + "/r.db"}).exitCode,
              0);
    const std::string readOnly = dir_ / "read-only.db";
    ASSERT_EQ(Orvix({"reg", "import", dir_ / "in.reg", "--registry", readOnly}).exitCode, 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // r.db keeps its own permissions, but in a folder without write permission SQLite cannot
    // create the journal files it needs beside it. The mode is put back at the end so that the
    // folder's contents can be deleted.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    for (const std::string& registry :
         {readOnly, locked + "/r.db", locked + "/new.db", dir_ / "a-folder"}) {
        // The last row is a folder where a database file is expected; it is made just before its
        // turn.
        if (registry == dir_ / "a-folder")
            test::MakeDirs(registry);
        auto r = Orvix({"reg", "import", dir_ / "in.reg", "--registry", registry});
        EXPECT_EQ(r.exitCode, 1) << registry << ": " << r.out;
        EXPECT_THAT(r.out, HasSubstr(registry)) << r.out;
        r = Orvix({"exec", "OrvixStatus", "--registry", registry});
        EXPECT_EQ(r.exitCode, 1) << registry << ": " << r.out;
    }
    // What could be written before is still read.
    EXPECT_THAT(
        Orvix({"reg", "export", "HKEY_CURRENT_USER\\Software\\T", "--registry", readOnly}).out,
        HasSubstr("\"a\"=\"1\""));
    ::chmod(locked.c_str(), 0755);
}

TEST_F(CliTest, TheRegistryOptionReachesTheAddInModule) {
    const std::string other = dir_ / "other.db";
    ASSERT_EQ(Orvix({"exec", "OrvixForceEdit", "--registry", other}).exitCode, 0);
    const std::string key = "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8";
    // The module saved its settings into the file given, not into $ORVIX_REGISTRY's.
    EXPECT_THAT(Orvix({"reg", "export", key, "--registry", other}).out,
                HasSubstr("\"CVSCompressionLevel\"=dword:00000008"));
    // The key must be missing from the default registry, and exporting a missing key gives code 1.
    EXPECT_EQ(Orvix({"reg", "export", key}).exitCode, 1);
}

// A copy of the add-in with the workspace module beside it, so that --file reaches it.
class CliCvsTest : public CliTest {
protected:
    // The workspace module has to lie in the same folder as the add-in, which is why both are
    // copied. Registering the copy up front makes the later exec calls load it. A failed assertion
    // in SetUp keeps the test body from running.
    void SetUp() override {
        test::MakeDirs(dir_ / "bin");
        module_ = dir_ / "bin/ORVIXVC8.so";
        test::RunOk({"/bin/cp", ORVIX_MODULE_FILE, module_});
        test::RunOk({"/bin/cp", ORVIX_WWHIZ_FILE, dir_ / "bin/WWhizInterface2.mod"});
        auto r = Orvix({"register", "--module", module_});
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }
    std::string module_;
    // A working copy whose src/a.c is already known to CVS, so its status is Up-to-date from the
    // start.
    test::CvsFixture cvs_{{{"src/a.c", "int a;\n"}}};
};

TEST_F(CliCvsTest, RunsTheClientOnTheFileAndExitsWithItsCode) {
    auto r = Orvix({"exec", "OrvixStatus", "--file", cvs_.Path("src/a.c")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Up-to-date"));
    EXPECT_THAT(r.out, HasSubstr("***** CVS exited with code 0 ["));
    // The client's exit line has to come before the goodbye: orvix must wait for the client to
    // finish before it disconnects the add-in.
    EXPECT_LT(r.out.find("exited with code 0"), r.out.find("Orvix: Bye bye!"));

    // A file CVS does not know makes the log fail; orvix exits with the client's code.
    test::WriteFile(cvs_.Path("src/new.c"), "int n;\n");
    auto failed = Orvix({"exec", "OrvixLog", "--file", cvs_.Path("src/new.c")});
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
    EXPECT_THAT(failed.out, HasSubstr("***** CVS exited with code 1 ["));
}

TEST_F(CliCvsTest, AMissingClientIsAFailedRunWithCodeOneHundredTwentySeven) {
    // Replaces the client's command line in the add-in's settings with a program that does not
    // exist; the add-in reads the value at its next start.
    test::WriteFile(dir_ / "client.reg",
                    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
                    "\"CVSCvsCommandLine\"=\"orvix-no-such-cvs\"\n");
    ASSERT_EQ(Orvix({"reg", "import", "client.reg"}).exitCode, 0);
    auto r = Orvix({"exec", "OrvixStatus", "--file", cvs_.Path("src/a.c"), "--show-status"});
    // 127 is what shells return for a command that was not found, so a missing client cannot be
    // mistaken for one that ran and failed with 1. Error 2 in the text is ENOENT.
    EXPECT_EQ(r.exitCode, 127) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Error[2]: No such file or directory, in: CreateProcess"));
    EXPECT_THAT(r.out, HasSubstr("***** CVS exited with code 127 ["));
    EXPECT_THAT(r.out, HasSubstr("status: CVS exited with code 127: Error[2]: No such file or "
                                 "directory, in: CreateProcess\n"));
}

TEST_F(CliCvsTest, ARelativeFileIsTakenFromTheCurrentFolder) {
    // Run from src, the path "../src/./a.c" must come down to a.c in that folder, as the next
    // check shows. The command's name is in lower case on purpose: case does not matter.
    auto r = Orvix({"exec", "orvixstatus", "--file", "../src/./a.c"}, cvs_.Path("src"));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr("status a.c (in directory \"" + cvs_.Path("src") + "\")"));
    EXPECT_THAT(r.out, HasSubstr("Up-to-date"));
}

TEST(CliOptions, TakeOptionsBeforeAndAfterTheArguments) {
    const char* argv[] = {"orvix",       "--yes", "exec",          "OrvixUpdate", "--file=a.c",
                          "--workspace", "w.sln", "--show-status", "--registry",  "r.db"};
    Options o;
    std::string error;
    // The count covers the program's name, so it must match the ten entries of argv. The cast only
    // fits the signature of main's argument. A value may follow an equals sign, as with --file, or
    // be the next argument, as with --workspace.
    ASSERT_TRUE(ParseOptions(10, const_cast<char**>(argv), o, error)) << error;
    EXPECT_EQ(o.subcommand, "exec");
    EXPECT_EQ(o.arguments, std::vector<std::string>{"OrvixUpdate"});
    EXPECT_EQ(o.file, "a.c");
    EXPECT_EQ(o.workspace, "w.sln");
    EXPECT_EQ(o.registry, "r.db");
    EXPECT_TRUE(o.showStatus);
    // answer is an optional, so this fails both for an empty one and for false.
    EXPECT_EQ(o.answer, true);
}

TEST(CliOptions, TakeWhatFollowsTwoDashesAndALoneDashAsArguments) {
    const char* argv[] = {"orvix", "reg", "import", "-", "--", "--show-status"};
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(6, const_cast<char**>(argv), o, error)) << error;
    EXPECT_EQ(o.subcommand, "reg");
    // The two dashes themselves are dropped, and --show-status after them stays a plain argument
    // without switching the option on. The lone dash is kept because reg import reads it as
    // standard input.
    EXPECT_EQ(o.arguments, (std::vector<std::string>{"import", "-", "--show-status"}));
    EXPECT_FALSE(o.showStatus);
}

TEST_F(CliTest, AConnectionClearsTheDiffCopiesOfEndedConnectionsOnly) {
    // Two folders of earlier connections in $TMPDIR: one whose lock is free, one whose
    // connection (here this test) still holds it.
    const std::string tmp = dir_ / "tmp";
    test::WriteFile(tmp + "/orvix-diff-ended/main.c.1.4.c", "old copy\n");
    test::WriteFile(tmp + "/orvix-diff-ended/.session", "");
    test::WriteFile(tmp + "/orvix-diff-live/main.c.1.5.c", "shown copy\n");
    test::WriteFile(tmp + "/orvix-diff-live/.session", "");
    // The lock belongs to this open descriptor and lasts until lock is destroyed at the end of the
    // test. O_CLOEXEC keeps orvix from inheriting it.
    platform::UniqueFd lock(
        ::open((tmp + "/orvix-diff-live/.session").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(lock);
    ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
    // Built by hand because the fixture's runner does not set TMPDIR, and the run must look for
    // old folders only under tmp.
    const test::RunResult run = test::Run({"/usr/bin/env", "ORVIX_REGISTRY=" + dir_ / "registry.db",
                                           "XDG_RUNTIME_DIR=" + dir_.path(), "TMPDIR=" + tmp,
                                           ORVIX_CLI_FILE, "exec", "OrvixForceEdit"},
                                          dir_.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("Orvix: Bye bye!"));
    // Done by the time orvix has ended.
    EXPECT_FALSE(test::FileExists(tmp + "/orvix-diff-ended"));
    EXPECT_TRUE(test::FileExists(tmp + "/orvix-diff-live/main.c.1.5.c"));
}

// Many first runs at once on an empty registry: each sees the toolbar whole or not at all,
// so none of them takes it for one that a crash left empty.
TEST_F(CliTest, ConcurrentFirstRunsDoNotAskAboutTheToolbar) {
    constexpr int kRuns = 24;
    // The handle and the output's read end are kept together, so that each process can be drained
    // and waited for after all have been started.
    struct Run {
        platform::ProcessHandle child;
        platform::UniqueFd output;
    };
    std::vector<Run> runs(kRuns);
    // All processes are started before any output is read; reading inside this loop would run them
    // one after the other and the race would never occur. Each writeEnd closes at the end of its
    // round, so reading can reach the end of file.
    for (Run& run : runs) {
        platform::UniqueFd writeEnd;
        ASSERT_TRUE(platform::MakePipe(run.output, writeEnd));
        platform::SpawnRequest request;
        // --no answers the question if it comes up, so no process can hang on it. The question is
        // still echoed, and that echo is what the loop below counts.
        request.argv = {"/usr/bin/env",
                        "ORVIX_REGISTRY=" + dir_ / "registry.db",
                        "XDG_RUNTIME_DIR=" + dir_.path(),
                        ORVIX_CLI_FILE,
                        "exec",
                        "OrvixForceEdit",
                        "--no"};
        request.directory = dir_.path();
        request.stdoutFd = writeEnd.get();
        request.stderrFd = writeEnd.get();
        ASSERT_EQ(platform::Spawn(request, run.child), 0);
    }
    int asked = 0;
    for (Run& run : runs) {
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(run.output.get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(run.child.Wait(), 0) << out;
        if (out.find("The contents of the Orvix toolbar are missing") != std::string::npos)
            ++asked;
    }
    EXPECT_EQ(asked, 0);
    // After the race the toolbar must be whole, up to its last entry.
    auto commands = Orvix({"commands"});
    EXPECT_THAT(commands.out, HasSubstr("  26\tOrvixVC8.Connect.OrvixAnnotate\n"));
}

// Started with standard output closed, orvix must not let the registry or any other file
// take its descriptor: the output fails as to a closed reader, and nothing else is written.
TEST_F(CliTest, AClosedStandardOutputFailsWithoutTouchingOtherFiles) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"exec", "OrvixForceEdit"},
          std::vector<std::string>{"reg", "export", "HKEY_CURRENT_USER"}}) {
        SCOPED_TRACE(command[0]);
        platform::UniqueFd readEnd, writeEnd;
        ASSERT_TRUE(platform::MakePipe(readEnd, writeEnd));
        std::vector<std::string> args = {"/usr/bin/env", "ORVIX_REGISTRY=" + dir_ / "registry.db",
                                         "XDG_RUNTIME_DIR=" + dir_.path(), ORVIX_CLI_FILE};
        args.insert(args.end(), command.begin(), command.end());
        // posix_spawn wants an array of pointers ended by a null pointer. The pointers lead into
        // the strings of args, which must not change until the spawn is done.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // With descriptor 1 closed, the next file orvix opens would be given that number, as the
        // lowest one free, and its output would land in that file. Standard error goes to the pipe
        // so that the messages can be read.
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        writeEnd.reset();
        std::string errors;
        char buffer[4096];
        for (ssize_t n; (n = ::read(readEnd.get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            errors.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A process killed by a signal has no exit code, so this is checked first; dying from
        // SIGPIPE would fail here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
        EXPECT_THAT(errors, HasSubstr("cannot write the "));
        EXPECT_THAT(errors, HasSubstr("Broken pipe"));
    }
    // The registry took none of the output.
    auto r = Orvix({"reg", "export", "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr("damaged")));
    EXPECT_THAT(r.out, HasSubstr("\"CVSCompressionLevel\"=dword:00000008"));
}

// Output that does not reach standard output is a failure, whatever the command.
TEST_F(CliTest, OutputThatCannotBeWrittenFailsAndSaysWhy) {
    // Creates the settings key and the toolbar, so that the export and the list below have
    // something to print and fail only on their output.
    ASSERT_EQ(Orvix({"exec", "OrvixForceEdit"}).exitCode, 0);
    // On Linux every write to this device fails with ENOSPC, which acts as a full disk without
    // filling one.
    platform::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    platform::UniqueFd readEnd, closedPipe;
    ASSERT_TRUE(platform::MakePipe(readEnd, closedPipe));
    readEnd.reset(); // nobody reads: EPIPE
    const struct {
        int fd;
        const char* reason;
    } streams[] = {{full.get(), "No space left on device"}, {closedPipe.get(), "Broken pipe"}};
    const std::vector<std::vector<std::string>> commands = {
        {"exec", "OrvixForceEdit"},
        {"reg", "export", "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8"},
        {"commands"},
    };
    // Two streams and three commands make six runs. Each must end with code 1 and name the
    // system's reason on standard error, the only stream this runner collects.
    for (const auto& stream : streams) {
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0] + " to a stream that fails with " + stream.reason);
            auto r = OrvixWithOutput(command, stream.fd);
            EXPECT_EQ(r.exitCode, 1) << r.out;
            EXPECT_THAT(r.out, HasSubstr(stream.reason));
        }
    }
}

TEST_F(CliTest, AnExportOfARegistryThatCouldNotBeReadFails) {
    const std::string damaged = dir_ / "damaged.db";
    // The length 16 is given so that the header's closing zero byte is kept. With 4080 more bytes
    // the file is 4096 long: it begins like an SQLite database and holds nothing valid after that.
    test::WriteFile(damaged, std::string("SQLite format 3\0", 16) + std::string(4080, 'x'));
    auto r = Orvix({"reg", "export", "--registry", damaged});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_THAT(r.out, HasSubstr("cannot export the registry"));
    // The file that replaced it is read from then on: its export is the truth.
    EXPECT_EQ(Orvix({"reg", "export", "--registry", damaged}).exitCode, 0);
}

// The settings save at disconnection on a full disk: the pane and the status bar say so,
// and orvix fails.
TEST_F(CliTest, SettingsThatCannotBeSavedAtDisconnectionFailTheRun) {
    // The test process moves into a mount namespace of its own, so that the small disk mounted
    // below does not appear in the rest of the system.
    if (::unshare(CLONE_NEWNS) != 0)
        GTEST_SKIP() << "no mount namespace of our own (needs root): " << std::strerror(errno);
    // A new namespace can still share mount events with the one it came from; making the whole
    // tree private stops the tmpfs from spreading back.
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    const std::string disk = dir_ / "disk";
    test::MakeDirs(disk);
    // Two megabytes leave room for the registry and can be filled quickly.
    ASSERT_EQ(::mount("orvix-test", disk.c_str(), "tmpfs", 0, "size=2m"), 0);
    const std::string registry = disk + "/registry.db";
    // The first run has to succeed with space left, so that registration and settings are in place
    // and only the later save can fail.
    ASSERT_EQ(Orvix({"exec", "OrvixForceEdit", "--registry", registry}).exitCode, 0);
    // A value of the wrong type: the next disconnection must write it.
    test::WriteFile(dir_ / "in.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]"
                                     "\n\"CVSCompressionLevel\"=\"3\"\n");
    ASSERT_EQ(Orvix({"reg", "import", dir_ / "in.reg", "--registry", registry}).exitCode, 0);
    {
        // An open reader keeps the journal files in place, so that only the write needs room.
        platform::Registry reader(registry);
        ASSERT_TRUE(reader.WriteProblem().empty());
        platform::UniqueFd filler(
            ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_TRUE(filler);
        const std::string block(4096, 'f');
        // Writes blocks until the disk takes no more. The check after the loop makes sure it
        // stopped for lack of space and not for another error.
        while (::write(filler.get(), block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        auto r = Orvix({"exec", "OrvixForceEdit", "--show-status", "--registry", registry});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        // The failure must be reported twice, on the pane and on the status bar, and both times
        // the reason follows the colon.
        EXPECT_THAT(r.out, HasSubstr("Orvix: The settings could not be saved: "));
        EXPECT_THAT(r.out, HasSubstr("status: The settings could not be saved: "));
    }
    // The reader and the filler are closed by now, because their block has ended. MNT_DETACH takes
    // the disk out of the tree at once even if something still uses it, so the folder can be
    // removed.
    ASSERT_EQ(::umount2(disk.c_str(), MNT_DETACH), 0);
}

} // namespace
} // namespace orvix::cli
