// What the add-in and its hosts share as one process: the module's exports, the registry
// the module writes and the host reads without any hand-over, Qt mapped only when a
// dialog needs it, and library paths relative to the programs, in the installed tree and
// the build tree alike.
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace orvix {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SeamTest : public ::testing::Test {
protected:
    // orvix with the test's registry named on the command line and no ORVIX_REGISTRY.
    test::RunResult Orvix(const std::string& program, std::vector<std::string> args,
                          std::vector<std::string> environment = {}) {
        // env takes its -u options before any NAME=VALUE.
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "ORVIX_REGISTRY"};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.push_back("XDG_RUNTIME_DIR=" + dir_.path());
        argv.push_back(program);
        argv.push_back("--registry");
        argv.push_back(dir_ / "registry.db");
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, dir_.path());
    }
    test::TempDir dir_;
};

TEST_F(SeamTest, TheModuleExportsExactlyItsFifteenEntryPoints) {
    const test::RunResult nm = test::Run({"nm", "-D", "--defined-only", ORVIX_MODULE_FILE});
    ASSERT_EQ(nm.exitCode, 0) << nm.out;
    std::set<std::string> exported;
    std::istringstream lines(nm.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t blank = line.rfind(' ');
        if (blank != std::string::npos)
            exported.insert(line.substr(blank + 1));
    }
    EXPECT_EQ(exported,
              (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                     "DllUnregisterServer", "AICGetAddIn", "AICGetAddInCount",
                                     "AICGetAddInList", "AICGetAddInName", "AICGetAddInVersion",
                                     "AICGetAddInVersionString", "AICGetDllVersion",
                                     "AICRegisterAddIn", "AICSendCommand",
                                     "AICSetAddInVersionString", "AICUnregisterAddIn"}));
}

TEST_F(SeamTest, WhatTheModuleWritesTheHostReadsWithoutAnyHandOver) {
    // The module saves its settings into the registry layer it shares with the host.
    const test::RunResult run = Orvix(ORVIX_CLI_FILE, {"exec", "OrvixForceEdit"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const test::RunResult settings =
        Orvix(ORVIX_CLI_FILE, {"reg", "export", "HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8"});
    EXPECT_THAT(settings.out, HasSubstr("\"CVSCompressionLevel\"=dword:00000008"));
}

TEST_F(SeamTest, APlainExecMapsNoQtAndAUiScriptDoes) {
    test::WriteFile(dir_ / "script.json", "[]");
    const test::RunResult plain =
        Orvix(ORVIX_CLI_FILE, {"exec", "OrvixForceEdit"}, {"LD_DEBUG=files"});
    ASSERT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_THAT(plain.out, HasSubstr("ORVIXVC8.so"));
    EXPECT_THAT(plain.out, Not(HasSubstr("libQt6")));
    // The window layer loads the X libraries on its first connection, which this run needs not.
    EXPECT_THAT(plain.out, Not(HasSubstr("libxcb")));
    const test::RunResult scripted =
        Orvix(ORVIX_CLI_FILE, {"exec", "OrvixForceEdit", "--ui-script", dir_ / "script.json"},
              {"LD_DEBUG=files", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(scripted.exitCode, 0) << scripted.out;
    EXPECT_THAT(scripted.out, HasSubstr("liborvix_ui_part.so"));
    EXPECT_THAT(scripted.out, HasSubstr("libQt6Widgets"));
}

TEST_F(SeamTest, TheFirstDialogLoadsTheUiPartOnDemand) {
    // No --ui-script and no display: the Wizard's dialog loads the UI part, runs offscreen
    // and, with nothing to answer it, is cancelled with a line.
    const std::string workspace = dir_ / "workspace";
    test::WriteFile(workspace + "/main.c", "int x;\n");
    const test::RunResult run =
        Orvix(ORVIX_CLI_FILE, {"exec", "OrvixWizard", "--workspace", workspace},
              {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "LD_DEBUG=files"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("liborvix_ui_part.so"));
    EXPECT_THAT(run.out, HasSubstr("dialog 188"));
    EXPECT_THAT(run.out, HasSubstr("cancelled"));
    EXPECT_THAT(run.out, HasSubstr("Orvix: Bye bye!"));
}

TEST_F(SeamTest, TheInstalledTreeRuns) {
    const std::string prefix = dir_ / "prefix";
    const test::RunResult install =
        test::Run({CMAKE_COMMAND_FILE, "--install", ORVIX_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exitCode, 0) << install.out;
    const test::RunResult exec = Orvix(prefix + "/bin/orvix", {"exec", "OrvixForceEdit"});
    EXPECT_EQ(exec.exitCode, 0) << exec.out;
    EXPECT_THAT(exec.out, HasSubstr("Orvix file: [" + prefix + "/lib/orvix/ORVIXVC8.so]"));
    const test::RunResult version = test::Run({prefix + "/bin/orvix-ide", "--version"});
    EXPECT_EQ(version.exitCode, 0) << version.out;
    EXPECT_THAT(version.out, HasSubstr("orvix-ide "));
    // Nothing of the build tree is needed: the libraries are found beside each other.
    const test::RunResult libraries = test::Run({"ldd", prefix + "/bin/orvix"});
    EXPECT_THAT(libraries.out, HasSubstr(prefix + "/bin/../lib/orvix/liborvix_platform.so"));
    // ssh starts the helper from lib/orvix/, beside the shared layers it needs.
    for (const std::string program :
         {"/bin/orvix", "/bin/orvix-ide", "/lib/orvix/orvix-askpass", "/lib/orvix/ORVIXVC8.so"}) {
        const test::RunResult resolved = test::Run({"ldd", prefix + program});
        EXPECT_EQ(resolved.exitCode, 0) << program << "\n" << resolved.out;
        EXPECT_THAT(resolved.out, Not(HasSubstr("not found"))) << program;
    }
}

TEST_F(SeamTest, TheBuiltProgramsLookForNoLibraryInTheCurrentFolder) {
    // The dynamic loader names every file it tries: each must be a path of its own, never
    // one relative to wherever the program is started (here the test's folder).
    const auto relativeTries = [](const std::string& log) {
        std::vector<std::string> relative;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find("trying file=");
            if (at != std::string::npos && line.compare(at + 12, 1, "/") != 0)
                relative.push_back(line.substr(at + 12));
        }
        return relative;
    };
    // exec loads the module and its layers as well.
    const test::RunResult host =
        Orvix(ORVIX_CLI_FILE, {"exec", "OrvixForceEdit"}, {"LD_DEBUG=libs"});
    ASSERT_EQ(host.exitCode, 0) << host.out;
    EXPECT_THAT(host.out, HasSubstr("ORVIXVC8.so"));
    EXPECT_THAT(relativeTries(host.out), ::testing::IsEmpty());
    const test::RunResult helper =
        test::Run({"/usr/bin/env", "LD_DEBUG=libs", ORVIX_ASKPASS_FILE, "Password:"}, dir_.path());
    EXPECT_THAT(helper.out, HasSubstr("liborvix_platform.so"));
    EXPECT_THAT(relativeTries(helper.out), ::testing::IsEmpty());
}

} // namespace
} // namespace orvix
