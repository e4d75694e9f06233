// The host core with the real add-in module: registration, the three kinds of connection,
// the command target, disconnection and unregistration while the host runs.
#include "hosts/common/addin_module.h"
#include "hosts/common/host_core.h"
#include "platform/child_environment.h"
#include "platform/com/variant.h"
#include "platform/ide/host_channel.h"
#include "platform/prompts/scripted_prompts.h"
#include "platform/registry/registry.h"
#include "platform/unique_fd.h"
#include "support/orvix_toolbar.h"
#include "support/param_name.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace orvix::hosting {
namespace {

using platform::Hive;

// Serves both as the add-in's identifier and, followed by a dot, as the prefix of its full command
// names.
constexpr const char* kProgId = "OrvixVC8.Connect";

const std::vector<std::string>& kButtons = test::kToolbarButtons;

// A final newline adds no empty entry: "a\nb\n" gives two lines. Empty text gives an empty vector,
// so callers may use back() only when the pane has text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives each test its own registry file and channel folder. The usual order is RegisterModule(),
// then Connect(), then checks on the core's model, with DisconnectAll() where the test needs what
// a disconnection leaves behind.
class HostCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        registryPath_ = dir_ / "registry.db";
        // The module keeps its own copy of the registry layer and finds the file through
        // the environment, as under the command-line host; the host channel lives in the
        // test's folder.
        setenv("ORVIX_REGISTRY", registryPath_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        // The programs the test starts see these values too, not those of an earlier test.
        platform::ChildEnvironment::Instance().Reset();
        // This sets the path for the test's own copy of the registry layer. Both copies must name
        // the same file, or the host would not find what the module registered.
        platform::Registry::SetDefaultPath(registryPath_);
        EnsureStandardKeys(registry());
    }

    platform::Registry& registry() { return platform::Registry::Default(); }

    // Loads the module just for the registration; the connection later finds it through the
    // registry. A failed ASSERT leaves only this helper, not the test that called it.
    void RegisterModule(const std::string& file = ORVIX_MODULE_FILE) {
        AddInModule module;
        std::string error;
        ASSERT_TRUE(module.Load(file, error)) << error;
        com::HRESULT hr = com::E_FAIL;
        ASSERT_TRUE(module.Register(hr, error)) << error;
        ASSERT_EQ(hr, com::S_OK);
    }

    // Without a mode the core chooses one itself. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value, so a core comes back even when the connection
    // failed.
    std::unique_ptr<HostCore> Connect(std::optional<ide::ext_ConnectMode> mode) {
        auto core = std::make_unique<HostCore>(registry(), &prompts_);
        std::string error;
        EXPECT_TRUE(core->ConnectAddIn(kProgId, error, mode)) << error;
        return core;
    }

    // Gives the command interface of the connected object, for calling the add-in directly instead
    // of through the core's ExecuteCommand(). Callers check the result for null first.
    com::ComPtr<ide::IDTCommandTarget> Target(HostCore& core) {
        return core.ConnectObject(kProgId).As<ide::IDTCommandTarget>();
    }

    // Filters by owner, so commands of other add-ins in the model do not disturb the counts.
    std::vector<std::string> OrvixCommands(HostCore& core) {
        std::vector<std::string> names;
        for (const auto& c : core.model().Commands())
            if (c.addIn == kProgId)
                names.push_back(c.name);
        return names;
    }

    test::TempDir dir_;
    std::string registryPath_;
    platform::ScriptedPrompts prompts_;
};

TEST_F(HostCoreTest, SetupConnectionRegistersAllCommandsAndTheToolbarInTableOrder) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    EXPECT_EQ(OrvixCommands(*core).size(), 31u);
    auto bar = core->model().FindCommandBar("Orvix");
    ASSERT_TRUE(bar);
    std::vector<std::string> expected;
    // Toolbar controls are recorded under full command names, so each button name gets the prefix
    // before the lists are compared, order included.
    for (const auto& b : kButtons)
        expected.push_back(std::string(kProgId) + "." + b);
    EXPECT_EQ(bar->controls, expected);
    auto update = core->model().FindCommand("OrvixVC8.Connect.OrvixUpdate");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->buttonText, "&Update File");
    EXPECT_EQ(update->tooltip, "CVS update");
    EXPECT_EQ(update->bitmapId, 123u);
    EXPECT_EQ(update->status, 3);
    EXPECT_EQ(update->style, 1);
    EXPECT_EQ(update->controlType, 2);

    // A second setup connection deletes and adds them again: still 31 and 26 (the original 27 and
    // 22, and ours).
    core->DisconnectAll();
    // Leaves 30 commands, so that a second setup that added nothing would be noticed.
    core->model().DeleteCommand("OrvixVC8.Connect.OrvixLog");
    std::string error;
    ASSERT_TRUE(core->ConnectAddIn(kProgId, error, ide::ext_cm_UISetup)) << error;
    EXPECT_EQ(OrvixCommands(*core).size(), 31u);
    // The same list again, not a longer one: buttons appended to the old bar would make 52 instead
    // of 26.
    EXPECT_EQ(core->model().FindCommandBar("Orvix")->controls, expected);
}

TEST_F(HostCoreTest, WritesTheTwoStartUpLinesAndByeBye) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    auto lines = Lines(core->model().PaneText("Orvix"));
    ASSERT_EQ(lines.size(), 2u);
    // The time differs on every run, so only its shape is checked, down to three digits of
    // milliseconds.
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(: Up and running! \[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3}\])")))
        << lines[0];
    // The module reports its resolved path, so the configured one is resolved too before
    // comparing.
    char resolved[PATH_MAX];
    ASSERT_TRUE(realpath(ORVIX_MODULE_FILE, resolved));
    EXPECT_EQ(lines[1], std::string("Orvix file: [") + resolved + "]");
    EXPECT_EQ(core->model().ActivePane(), "Orvix");
    core->DisconnectAll();
    EXPECT_EQ(Lines(core->model().PaneText("Orvix")).back(), "Orvix: Bye bye!");
}

TEST_F(HostCoreTest, TheFirstConnectionIsTheSetupAndLaterOnesAreStartups) {
    RegisterModule();
    // No mode is given, so the count of 31 below shows that the core chose the setup connection
    // for an add-in it had not connected before.
    auto core = Connect(std::nullopt);
    EXPECT_EQ(OrvixCommands(*core).size(), 31u);
    core->DisconnectAll();
    // Mode 1 with the toolbar in place registers nothing again.
    core->model().DeleteCommand("OrvixVC8.Connect.OrvixForceEdit");
    std::string error;
    ASSERT_TRUE(core->ConnectAddIn(kProgId, error)) << error;
    // Had the second connection registered again, the deleted command would be back and the count
    // would be 31.
    EXPECT_EQ(OrvixCommands(*core).size(), 30u);
    // The toolbar still has its buttons, so there was nothing to ask.
    EXPECT_TRUE(prompts_.messages().empty());
}

// In this mode neither the pane nor the commands appear, and the disconnection must not open a
// pane just for its farewell.
TEST_F(HostCoreTest, CommandLineConnectionWritesNothingToTheOutputWindow) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_CommandLine);
    EXPECT_TRUE(core->model().PaneNames().empty());
    EXPECT_TRUE(OrvixCommands(*core).empty());
    core->DisconnectAll();
    EXPECT_TRUE(core->model().PaneNames().empty());
}

class EmptyToolbar : public HostCoreTest, public ::testing::WithParamInterface<bool> {};

// Shows both answers to the question about an empty toolbar. Yes brings back the deleted command
// and the buttons, 31 and 26; No leaves 30 commands and a bar with none.
TEST_P(EmptyToolbar, AsksAndRebuildsOnlyOnYes) {
    const bool yes = GetParam();
    RegisterModule();
    {
        // This core is gone at the end of the block, so the next one has to start from what the
        // registry holds.
        auto core = Connect(ide::ext_cm_UISetup);
        core->DisconnectAll();
        // The toolbar survives, but empty; one command is gone so a rebuild shows.
        core->model().DeleteCommandBar("Orvix");
        ASSERT_TRUE(core->model().AddCommandBar("Orvix", 23));
        core->model().DeleteCommand("OrvixVC8.Connect.OrvixUpdate");
    }
    // The question comes up during the connection, so its answer has to be queued beforehand.
    prompts_.QueueAnswer(yes ? platform::MessageAnswer::Yes : platform::MessageAnswer::No);
    auto core = Connect(ide::ext_cm_Startup);
    ASSERT_EQ(prompts_.messages().size(), 1u);
    const platform::MessageBoxRequest question = prompts_.messages()[0];
    EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(question.text,
              "The contents of the Orvix toolbar are missing.  Most likely, this is because "
              "Visual Studio .NET crashed and did not properly save the contents of the "
              "toolbar.\n\nPress Yes to recreate the toolbar.  Press No to leave it as is.");
    EXPECT_EQ(OrvixCommands(*core).size(), yes ? 31u : 30u);
    EXPECT_EQ(core->model().FindCommandBar("Orvix")->controls.size(), yes ? 26u : 0u);
    // The pane opens either way.
    auto lines = Lines(core->model().PaneText("Orvix"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(": Up and running! [", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Orvix file: [", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, EmptyToolbar, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Yes" : "No"; });

struct StatusCase {
    const char* name;
    ide::vsCommandStatusTextWanted wanted;
    // 3 is the status of a known command; 99 is the value the test put there before the call.
    int expected; // 99: untouched
};

class QueryStatusCases : public HostCoreTest, public ::testing::WithParamInterface<StatusCase> {};

// A call that does not apply still returns S_OK but must not write the status. The full name
// matches in any letter case, while the short name, an unknown command and a request for text
// leave it alone.
TEST_P(QueryStatusCases, AnswersOnlyFullNamesWithoutTextRequests) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    auto target = Target(*core);
    ASSERT_TRUE(target);
    // A value no case expects as a real answer, so an untouched variable can be told from a
    // written one.
    auto status = static_cast<ide::vsCommandStatus>(99);
    EXPECT_EQ(
        target->QueryStatus(com::Bstr(GetParam().name).get(), GetParam().wanted, &status, nullptr),
        com::S_OK);
    EXPECT_EQ(status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, QueryStatusCases,
    ::testing::Values(
        StatusCase{"OrvixVC8.Connect.OrvixUpdate", ide::vsCommandStatusTextWantedNone, 3},
        StatusCase{"orvixvc8.connect.ORVIXUPDATE", ide::vsCommandStatusTextWantedNone, 3},
        StatusCase{"OrvixVC8.Connect.OrvixForceEdit", ide::vsCommandStatusTextWantedNone, 3},
        StatusCase{"OrvixUpdate", ide::vsCommandStatusTextWantedNone, 99},
        StatusCase{"OrvixVC8.Connect.OrvixNothing", ide::vsCommandStatusTextWantedNone, 99},
        StatusCase{"OrvixVC8.Connect.OrvixUpdate", ide::vsCommandStatusTextWantedName, 99},
        StatusCase{"OrvixVC8.Connect.OrvixUpdate", ide::vsCommandStatusTextWantedStatus, 99}),
    orvix::test::NameFrom<&StatusCase::name>);

struct ExecCase {
    const char* name;
    ide::vsCommandExecOption option;
    bool handled;
};

class ExecCases : public HostCoreTest, public ::testing::WithParamInterface<ExecCase> {};

// In contrast to QueryStatus, the flag must be written in every case, to false as well. Ownership
// takes a full name of a known command and the default option: the prefix alone or the prompting
// option is not handled.
TEST_P(ExecCases, MarksTheAddInsOwnCommandsHandled) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    auto target = Target(*core);
    ASSERT_TRUE(target);
    const std::string before = core->model().PaneText("Orvix");
    // Neither VARIANT_TRUE nor VARIANT_FALSE, so a call that forgot to set the flag would fail
    // either comparison.
    com::VARIANT_BOOL handled = 7;
    EXPECT_EQ(target->Exec(com::Bstr(GetParam().name).get(), GetParam().option, nullptr, nullptr,
                           &handled),
              com::S_OK);
    EXPECT_EQ(handled, GetParam().handled ? com::VARIANT_TRUE : com::VARIANT_FALSE);
    // Only the cases that are not handled must leave the pane as it was; a handled command is free
    // to write.
    if (!GetParam().handled) {
        EXPECT_EQ(core->model().PaneText("Orvix"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExecCases,
    ::testing::Values(
        ExecCase{"OrvixVC8.Connect.OrvixForceEdit", ide::vsCommandExecOptionDoDefault, true},
        ExecCase{"ORVIXVC8.CONNECT.orvixreservededit", ide::vsCommandExecOptionDoDefault, true},
        ExecCase{"OrvixForceEdit", ide::vsCommandExecOptionDoDefault, false},
        ExecCase{"OrvixVC8.Connect.OrvixForceEdit", ide::vsCommandExecOptionPromptUser, false},
        ExecCase{"OrvixVC8.Connect.", ide::vsCommandExecOptionDoDefault, false}),
    orvix::test::NameFrom<&ExecCase::name>);

TEST_F(HostCoreTest, ForceEditIsHandledAndDoesNothing) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    // The start-up lines are already in the pane, so the test compares with this copy rather than
    // with an empty text.
    const std::string before = core->model().PaneText("Orvix");
    EXPECT_EQ(core->ExecuteCommand("OrvixVC8.Connect.OrvixForceEdit"), HostCore::ExecResult::Done);
    EXPECT_EQ(core->model().PaneText("Orvix"), before);
    EXPECT_EQ(core->model().StatusText(), "");
}

TEST_F(HostCoreTest, AFileCommandWithoutACurrentFileSaysSo) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    // The lower-case name must find the command here too, through the core's own lookup.
    EXPECT_EQ(core->ExecuteCommand("orvixvc8.connect.orvixupdate"), HostCore::ExecResult::Done);
    const std::string message = "No argument for command, please specify file or directory.";
    // The pane line carries the "Orvix: " prefix, while the status bar shows the bare message.
    EXPECT_EQ(Lines(core->model().PaneText("Orvix")).back(), "Orvix: " + message);
    EXPECT_EQ(core->model().StatusText(), message);
    // Starts at a value that is neither success nor the expected failure, so an exit code that was
    // never filled in would show.
    int exitCode = -1;
    EXPECT_TRUE(core->WaitForAddIn(kProgId, 10000, exitCode));
    // Nothing ran, because of an error: a failure, not a success.
    EXPECT_EQ(exitCode, 1);
}

TEST_F(HostCoreTest, DisconnectingDuringARunStopsItBeforeSayingByeBye) {
    RegisterModule();
    // The client prints a line and then sleeps far longer than any test runs.
    const std::string settings = "Software\\CVSDravn\\ORVIXVC8";
    // The test child takes the place of the CVS client, and its behaviour is steered through the
    // options setting. All of this is written before the add-in connects.
    registry().SetString(Hive::CurrentUser, settings, "CVSCvsCommandLine", ORVIX_TEST_CHILD_FILE);
    registry().SetString(Hive::CurrentUser, settings, "CVSOtherOptions",
                         "--line started --sleep 600000");
    registry().SetDword(Hive::CurrentUser, settings, "CVSTCP_IP", 0);
    const std::string file = dir_ / "a.c";
    test::WriteFile(file, "int a;\n");
    // Built by hand instead of with Connect(), so that the document is open before the add-in is
    // connected and the command has a current file.
    auto core = std::make_unique<HostCore>(registry(), &prompts_);
    core->model().OpenDocument(file);
    std::string error;
    ASSERT_TRUE(core->ConnectAddIn(kProgId, error, ide::ext_cm_UISetup)) << error;
    ASSERT_EQ(core->ExecuteCommand("OrvixVC8.Connect.OrvixUpdate"), HostCore::ExecResult::Done);
    // Waits for the child's first line, at most 6000 times 10 ms, which is a minute. Without the
    // wait the disconnection could come before the child was running, and nothing would be
    // stopped.
    for (int i = 0;
         i < 6000 && core->model().PaneText("Orvix").find("started\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(core->model().PaneText("Orvix").find("started\n"), std::string::npos)
        << core->model().PaneText("Orvix");
    int exitCode = 0;
    // A wait of 0 only asks whether the run is over. It must not be, or the disconnection below
    // would have nothing to interrupt.
    ASSERT_FALSE(core->WaitForAddIn(kProgId, 0, exitCode)); // the run is going

    core->DisconnectAll();
    const std::string pane = core->model().PaneText("Orvix");
    auto lines = Lines(pane);
    EXPECT_EQ(lines.back(), "Orvix: Bye bye!") << pane;
    const std::size_t killed = pane.find("***** CVS process killed! [");
    EXPECT_NE(killed, std::string::npos) << pane;
    // The order matters: the run has to be stopped and reported while the pane can still be
    // written, before the farewell. The check of the last line above makes sure that the farewell
    // is there to be found.
    EXPECT_LT(killed, pane.find("Orvix: Bye bye!"));
    // The kill message alone does not prove that the child is gone, so the processes are looked up
    // as well.
    EXPECT_TRUE(test::ChildProcesses().empty());
}

// The client's output reaches the host's pane a block at a time, not a call per line, with
// every line, in order, and its bytes unchanged.
TEST_F(HostCoreTest, OutputReachesThePaneInBlocks) {
    RegisterModule();
    const std::string settings = "Software\\CVSDravn\\ORVIXVC8";
    registry().SetString(Hive::CurrentUser, settings, "CVSCvsCommandLine", ORVIX_TEST_CHILD_FILE);
    // The byte E9 on its own is not valid UTF-8, so any conversion on the way would change it. The
    // space after it also ends the hex escape; a following letter from a to f would be read as
    // part of it.
    registry().SetString(Hive::CurrentUser, settings, "CVSOtherOptions",
                         "--lines 20000 row --line caf\xE9 --exit 0");
    registry().SetDword(Hive::CurrentUser, settings, "CVSTCP_IP", 0);
    const std::string file = dir_ / "a.c";
    test::WriteFile(file, "int a;\n");
    // Counts calls, not text. The counter is atomic so that calls arriving on another thread while
    // the test waits are counted correctly.
    struct Counter final : hosting::IIdeObserver {
        void OnPaneText(const std::string&, const std::string&) override { ++calls; }
        std::atomic<int> calls{0};
    } counter;
    auto core = std::make_unique<HostCore>(registry(), &prompts_);
    core->model().OpenDocument(file);
    std::string error;
    ASSERT_TRUE(core->ConnectAddIn(kProgId, error, ide::ext_cm_UISetup)) << error;
    // Added after the connection, so the start-up lines are not counted.
    core->model().AddObserver(&counter);
    ASSERT_EQ(core->ExecuteCommand("OrvixVC8.Connect.OrvixUpdate"), HostCore::ExecResult::Done);
    int exitCode = -1;
    // The pane and the count are read only once the run is over; before that, lines could still be
    // arriving.
    ASSERT_TRUE(core->WaitForAddIn(kProgId, 60000, exitCode));
    core->model().RemoveObserver(&counter);
    const std::string pane = core->model().PaneText("Orvix");
    std::size_t at = 0;
    for (int i = 1; i <= 20000; ++i) {
        // Each search begins at the previous hit, which enforces the order as well as the
        // presence. The newline in the pattern keeps "row 1" from matching inside "row 10".
        at = pane.find("row " + std::to_string(i) + "\n", at);
        ASSERT_NE(at, std::string::npos) << "line " << i;
    }
    EXPECT_NE(pane.find("\ncaf\xE9\n"), std::string::npos);
    // With a little over 20000 lines, staying below 2000 calls means more than ten lines per call
    // on average.
    EXPECT_LT(counter.calls.load(), 2000) << "a pane call per line";
}

TEST_F(HostCoreTest, DisconnectingSavesAllSixtySevenSettings) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    // The settings are counted after this call because it is the disconnection that has to write
    // them.
    core->DisconnectAll();
    auto values = registry().EnumValues(Hive::CurrentUser, "Software\\CVSDravn\\ORVIXVC8");
    EXPECT_EQ(values.size(), 65u + 3); // the original 65, the Check Out roots and two of ours
}

TEST_F(HostCoreTest, TheSettingsKeyFollowsTheModulesFileName) {
    const std::string renamed = dir_ / "RENAMED.so";
    // A real copy, not a symbolic link: the module reports its resolved path, so a link would lead
    // back to the old file name.
    test::RunOk({"/bin/cp", ORVIX_MODULE_FILE, renamed});
    RegisterModule(renamed);
    auto core = Connect(ide::ext_cm_UISetup);
    EXPECT_EQ(Lines(core->model().PaneText("Orvix")).at(1), "Orvix file: [" + renamed + "]");
    core->DisconnectAll();
    // The original 65, the Check Out roots and two of ours.
    EXPECT_EQ(registry().EnumValues(Hive::CurrentUser, "Software\\CVSDravn\\RENAMED").size(),
              65u + 3);
    // The old name's key must be absent too, or the module would be writing under a fixed name
    // besides its own.
    EXPECT_FALSE(registry().KeyExists(Hive::CurrentUser, "Software\\CVSDravn\\ORVIXVC8"));
}

TEST_F(HostCoreTest, RegisteringThenUnregisteringLeavesTheRegistryAsItWas) {
    // Entries of somebody else, made before the snapshots. An unregistration that removed a whole
    // branch instead of its own keys would lose them and change the exported text.
    registry().SetString(Hive::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}", "",
                         "Someone else");
    registry().SetDword(Hive::CurrentUser, std::string(kIdeKey) + "\\AddIns\\Other.Connect",
                        "LoadBehavior", 1);
    const std::string classes = registry().ExportText("HKEY_CLASSES_ROOT");
    const std::string addIns =
        registry().ExportText("HKEY_CURRENT_USER\\Software\\Microsoft\\VisualStudio\\8.0\\AddIns");
    RegisterModule();
    // Proves that the registration changed something; otherwise the equal texts at the end would
    // say nothing.
    ASSERT_NE(registry().ExportText("HKEY_CLASSES_ROOT"), classes);
    auto server = registry().GetValue(
        Hive::ClassesRoot, "CLSID\\{16AE9B51-5E1E-455C-AA6A-7662BED42682}\\InprocServer32", "");
    ASSERT_TRUE(server);
    char resolved[PATH_MAX];
    ASSERT_TRUE(realpath(ORVIX_MODULE_FILE, resolved));
    EXPECT_EQ(server->text, resolved);
    EXPECT_TRUE(registry().KeyExists(
        Hive::ClassesRoot, "TypeLib\\{C381B1FD-BECD-403D-9B5D-8D80D2AF3780}\\1.0\\0\\win32"));

    // The module object in RegisterModule() is gone by now, so the file is loaded again to be
    // unregistered.
    AddInModule module;
    std::string error;
    ASSERT_TRUE(module.Load(ORVIX_MODULE_FILE, error)) << error;
    com::HRESULT hr = com::E_FAIL;
    ASSERT_TRUE(module.Unregister(hr, error));
    EXPECT_EQ(hr, com::S_OK);
    // Comparing the full export catches leftovers such as empty parent keys, which a check of
    // single keys would miss.
    EXPECT_EQ(registry().ExportText("HKEY_CLASSES_ROOT"), classes);
    EXPECT_EQ(
        registry().ExportText("HKEY_CURRENT_USER\\Software\\Microsoft\\VisualStudio\\8.0\\AddIns"),
        addIns);
}

TEST_F(HostCoreTest, UnregisteringRemovesTheCommandsAndTheBarOfARunningHost) {
    RegisterModule();
    auto core = Connect(ide::ext_cm_UISetup);
    // Disconnecting leaves the commands and the bar in the model, so there is still something for
    // the unregistration to remove.
    core->DisconnectAll();
    // Somebody else's command stays.
    NamedCommand other;
    other.name = "Other.Connect.Thing";
    other.addIn = "Other.Connect";
    ASSERT_TRUE(core->model().AddCommand(other));
    std::string error;
    // The unregistration below runs in another process and reaches this host's model through the
    // channel, so the channel must be open first.
    ASSERT_TRUE(core->StartChannel(error)) << error;
    auto result = test::Run({ORVIX_CLI_FILE, "unregister", "--module", ORVIX_MODULE_FILE});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    // The checks are made on the live model, not on a reloaded one: the running host itself must
    // have dropped its entries.
    EXPECT_TRUE(OrvixCommands(*core).empty());
    EXPECT_FALSE(core->model().FindCommandBar("Orvix"));
    EXPECT_TRUE(core->model().FindCommand("Other.Connect.Thing"));
    core->StopChannel();
    // The removal is persistent.
    IdeModel reloaded(registry());
    EXPECT_FALSE(reloaded.FindCommand("OrvixVC8.Connect.OrvixUpdate"));
}

// Both hosts work out the same socket path from the environment, so they compete for it. The
// second is refused while the first listens and succeeds once the first has stopped.
TEST_F(HostCoreTest, ASecondHostDoesNotTakeTheChannelOfALiveOne) {
    HostCore first(registry(), &prompts_);
    HostCore second(registry(), &prompts_);
    std::string error;
    ASSERT_TRUE(first.StartChannel(error)) << error;
    EXPECT_FALSE(second.StartChannel(error));
    EXPECT_THAT(error, ::testing::HasSubstr("Another host listens"));
    first.StopChannel();
    EXPECT_TRUE(second.StartChannel(error)) << error;
}

// Only a stale socket is replaced: a file or a folder at the socket's path stays as it is,
// and the channel says why it did not open.
TEST_F(HostCoreTest, TheChannelReplacesNothingButAStaleSocket) {
    // The same path the core will use, so whatever the test puts there stands in the channel's
    // way.
    const std::string path = ide::HostChannelPath();
    ASSERT_FALSE(path.empty());
    HostCore core(registry(), &prompts_);
    std::string error;
    test::WriteFile(path, "the user's own file\n");
    EXPECT_FALSE(core.StartChannel(error));
    EXPECT_THAT(error, ::testing::HasSubstr("not a socket"));
    // Refusing is not enough; the content must be unchanged as well.
    EXPECT_EQ(test::ReadFile(path), "the user's own file\n");
    ASSERT_EQ(unlink(path.c_str()), 0);
    // A folder with something inside, so that a removal of its contents would show too.
    test::MakeDirs(path + "/inside");
    EXPECT_FALSE(core.StartChannel(error));
    EXPECT_TRUE(test::FileExists(path + "/inside"));
    test::RunOk({"rm", "-r", path});

    // A socket nobody listens on is a dead host's: replaced, and removed again at the stop.
    {
        // Binding creates the socket file, and closing the descriptor at the end of the block does
        // not remove it. What remains is a path with no listener, as after a host that died.
        platform::UniqueFd stale(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies the terminating zero along with the path.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  0);
    }
    ASSERT_TRUE(core.StartChannel(error)) << error;
    core.StopChannel();
    EXPECT_FALSE(test::FileExists(path));
}

TEST_F(HostCoreTest, UnregistrationTalksOnlyToASocketInAFolderOfItsOwnUser) {
    // A folder that others can write to may hold anybody's socket: it is passed over for a
    // private folder of the user's, so that the one-window check does not fail open.
    const std::string open = dir_ / "open";
    test::MakeDirs(open);
    // Set explicitly, since the mode given when a folder is made is reduced by the process's
    // umask.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    // Replaces the folder chosen by the fixture, for this test's path lookup and request.
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    const std::string planted = open + "/orvix-ide.sock";
    // Non-blocking, so the accept at the end returns at once when nobody has connected instead of
    // hanging the test.
    platform::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating zero must fit into the fixed array of the address, hence "less
    // than" and not "at most".
    ASSERT_LT(planted.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, planted.c_str(), planted.size() + 1);
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener.get(), 4), 0);

    const std::string path = ide::HostChannelPath();
    ASSERT_FALSE(path.empty());
    // A search pinned to position 0 is a test for a prefix: 0 would mean that the path still lies
    // in the open folder.
    EXPECT_NE(path.rfind(open, 0), 0u) << path;
    struct stat st {};
    // Looks at the folder that holds the socket. lstat does not follow a link, so a link would be
    // judged by its own owner and mode.
    ASSERT_EQ(lstat(path.substr(0, path.rfind('/')).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, getuid());
    // 022 covers the write bits of group and others: a mode of 0700 gives 0 here, 0777 would give
    // 022.
    EXPECT_EQ(st.st_mode & 022, 0u);
    EXPECT_TRUE(ide::HostChannelFolderProblem().empty());

    // The outcome of the request does not matter and is dropped; what counts is which socket it
    // went to.
    std::vector<ide::HostReply> replies;
    std::string error;
    (void)ide::SendHostRequests({"delete-bar Orvix"}, replies, error);
    // A connection would be waiting in the listen queue even though nobody had accepted it yet, so
    // a failing accept means that none was made.
    EXPECT_LT(accept(listener.get(), nullptr, nullptr), 0); // nobody came to the planted one
}

struct LoadFailure {
    const char* file;
    const char* reason;
};

class ModuleLoadFailures : public ::testing::TestWithParam<LoadFailure> {};

// Covers three stages of loading: no file, a file that is not a library, and a library without the
// add-in's entry point. Each message must hold the full path and its own reason.
TEST_P(ModuleLoadFailures, NameTheFileAndTheReason) {
    test::TempDir dir;
    std::string path = dir / GetParam().file;
    // Only this case writes a file; for "missing.so" the path in the fresh folder is left empty on
    // purpose.
    if (std::string(GetParam().file) == "not-a-module.so")
        test::WriteFile(path, "plain text\n");
    // The name in the table is only a label here. The path is switched to the system's maths
    // library, which loads properly but has no DllGetClassObject; it is fixed to the x86-64 layout
    // used by Debian-like systems.
    if (std::string(GetParam().file) == "libc-copy.so")
        path = "/lib/x86_64-linux-gnu/libm.so.6";
    AddInModule module;
    std::string error;
    EXPECT_FALSE(module.Load(path, error));
    EXPECT_THAT(error, ::testing::HasSubstr(path));
    EXPECT_THAT(error, ::testing::HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Files, ModuleLoadFailures,
                         ::testing::Values(LoadFailure{"missing.so", "the file is missing"},
                                           LoadFailure{"not-a-module.so", "cannot be loaded"},
                                           LoadFailure{"libc-copy.so",
                                                       "lacks the entry point DllGetClassObject"}),
                         orvix::test::NameFrom<&LoadFailure::reason>);

} // namespace
} // namespace orvix::hosting
