#include "integration/wwhiz/wwhiz_loader.h"

#include "platform/ide/workspace_source.h"
#include "platform/registry/registry.h"
#include "support/test_support.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvix {
namespace {

// Records the events that the stand-in module reports through SaveDocument.
class RecordingSource final : public ide::IWorkspaceSource {
public:
    std::string solution;
    std::string active;
    std::vector<std::string> events;

    std::string SolutionFullPath() override { return solution; }
    std::string ActiveDocumentFullPath() override { return active; }
    std::vector<std::string> OpenDocumentPaths() override { return {}; }
    bool SaveDocument(const std::string& fullPath) override {
        events.push_back(fullPath);
        return true;
    }
};

// True when a file of that path is mapped into this process.
bool IsMapped(const std::string& path) {
    // The kernel lists the path of each mapped file here, so this sees a module that is still
    // loaded even when the loader claims otherwise. It is a plain substring search, which works
    // because the test paths lie in their own temporary folder.
    return test::ReadFile("/proc/self/maps").find(path) != std::string::npos;
}

// Gives each test an empty add-in folder, an empty install folder and a registry of its own.
// Nothing is placed or registered up front, so a test states exactly which of the two lookup
// places can succeed.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::MakeDirs(addinDir());
        test::MakeDirs(installDir());
        platform::Registry::SetDefaultPath(temp_ / "registry.db");
    }
    void TearDown() override {
        // Unloading makes the module call back into source_, so it has to happen here, while the
        // fixture's members still exist. It also keeps one test's module from being returned to
        // the next test as already loaded.
        UnloadWWhizInterface();
        platform::Registry::SetDefaultPath(temp_ / "other.db");
    }

    std::string addinDir() const { return temp_ / "addin"; }
    // The space in the name makes each registered-folder test also cover paths that contain
    // spaces.
    std::string installDir() const { return temp_ / "install dir"; }
    // No test creates this file; the loader needs the path only to find the folder beside which it
    // looks.
    std::string addinModule() const { return addinDir() + "/orvix.so"; }
    std::string BesideAddin() const { return addinDir() + "/WWhizInterface2.mod"; }
    std::string Installed() const { return installDir() + "/WWhizInterface2.mod"; }

    static void Place(const char* module, const std::string& as) {
        std::filesystem::copy_file(module, as, std::filesystem::copy_options::overwrite_existing);
    }
    static void Register(const std::string& folder) {
        // A failed ASSERT returns from this helper only, so the calling test goes on and fails
        // again at its own checks.
        ASSERT_TRUE(platform::Registry::Default().SetString(
            platform::Hive::LocalMachine, kWWhizRegistryKey, kWWhizRegistryValue, folder));
    }

    test::TempDir temp_;
    RecordingSource source_;
};

// Both places hold a loadable module, so only the order of lookup decides the result.
TEST_F(LoaderTest, ACopyBesideTheAddinWinsOverTheRegisteredOne) {
    Place(WWHIZ_FAKE_FULL, BesideAddin());
    Place(WWHIZ_REAL_MODULE, Installed());
    Register(installDir() + "/");
    ASSERT_NE(LoadWWhizInterface(addinModule(), &source_), nullptr) << WWhizInterfaceLoadReport();
    EXPECT_EQ(WWhizInterfaceModulePath(), BesideAddin());
    EXPECT_TRUE(IsMapped(BesideAddin()));
    // The registered copy must not be mapped at all, which rules out a loader that opens both and
    // then picks one.
    EXPECT_FALSE(IsMapped(Installed()));
    EXPECT_EQ(WWhizInterfaceLoadReport(), "");
}

// The parameter tells whether the registered folder ends with a separator.
class RegisteredFolderTest : public LoaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RegisteredFolderTest, FindsTheModuleInTheRegisteredFolder) {
    Place(WWHIZ_FAKE_FULL, Installed());
    // Both "install dir/" and "install dir" must lead to the same module path, with exactly one
    // slash before the file name.
    Register(installDir() + (GetParam() ? "/" : ""));
    ASSERT_NE(LoadWWhizInterface(addinModule(), &source_), nullptr) << WWhizInterfaceLoadReport();
    EXPECT_EQ(WWhizInterfaceModulePath(), Installed());
}

INSTANTIATE_TEST_SUITE_P(TrailingSeparator, RegisteredFolderTest, ::testing::Bool(),
    ::testing::PrintToStringParamName());

TEST_F(LoaderTest, NoModuleAnywhereGivesNoInterfaceAndSaysWhere) {
    EXPECT_EQ(LoadWWhizInterface(addinModule(), &source_), nullptr);
    EXPECT_EQ(WWhizInterfaceObject(), nullptr);
    EXPECT_EQ(WWhizInterfaceModulePath(), "");
    const std::string report = WWhizInterfaceLoadReport();
    // The report has to name both places that were tried, so each one is searched for separately.
    EXPECT_NE(report.find(BesideAddin() + ": not found"), std::string::npos) << report;
    EXPECT_NE(report.find("no folder registered under "
                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\WWhizInterface\\NET, value \"Path\""),
              std::string::npos)
        << report;

    // With a folder registered but still empty, the second place is reported as a missing file
    // instead of a missing registration. This also shows that a failed load is not remembered: the
    // next call searches again.
    Register(installDir());
    EXPECT_EQ(LoadWWhizInterface(addinModule(), &source_), nullptr);
    EXPECT_NE(WWhizInterfaceLoadReport().find(Installed() + ": not found"), std::string::npos);
}

TEST_F(LoaderTest, ARelativeRegisteredFolderIsNotUsed) {
    Register("install dir");
    EXPECT_EQ(LoadWWhizInterface(addinModule(), &source_), nullptr);
    // The quoted folder ends with a slash although "install dir" was registered, so the separator
    // is added before the check for a full path.
    EXPECT_NE(WWhizInterfaceLoadReport().find("the registered folder \"install dir/\" is not a "
                                              "full path"),
              std::string::npos)
        << WWhizInterfaceLoadReport();
}

TEST_F(LoaderTest, AFileThatIsNoModuleIsReported) {
    test::WriteFile(BesideAddin(), "not an ELF file\n");
    EXPECT_EQ(LoadWWhizInterface(addinModule(), &source_), nullptr);
    // Only the start is compared, because the reason after it comes from the system's dynamic
    // loader.
    EXPECT_NE(WWhizInterfaceLoadReport().find(BesideAddin() + ": cannot be loaded: "),
              std::string::npos)
        << WWhizInterfaceLoadReport();
}

// One module that maps but cannot be used. The expected text follows the module path in the
// report, and events lists what the module managed to report before it was refused.
struct BrokenModuleCase {
    const char* name;
    const char* module;
    const char* expected;
    std::vector<std::string> events;
};

class BrokenModuleTest : public LoaderTest,
                         public ::testing::WithParamInterface<BrokenModuleCase> {};

TEST_P(BrokenModuleTest, IsRefusedClearlyAndUnloaded) {
    Place(GetParam().module, BesideAddin());
    EXPECT_EQ(LoadWWhizInterface(addinModule(), &source_), nullptr);
    EXPECT_EQ(WWhizInterfaceObject(), nullptr);
    // Comparing the whole report, including its final newline, proves that the refusal adds one
    // line and nothing about the second lookup place.
    EXPECT_EQ(WWhizInterfaceLoadReport(), BesideAddin() + GetParam().expected);
    EXPECT_FALSE(IsMapped(BesideAddin()));
    // A missing entry point is found before anything is called, so those cases have no events.
    // When create itself fails, "create" is recorded but no "destroy" follows, as there is no
    // object to destroy.
    EXPECT_EQ(source_.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenModuleTest,
    ::testing::Values(BrokenModuleCase{"WithoutCreate",
                                       WWHIZ_FAKE_NO_CREATE,
                                       ": has no entry point \"WWhizInterfaceCreate\"\n",
                                       {}},
                      BrokenModuleCase{"WithoutDestroy",
                                       WWHIZ_FAKE_NO_DESTROY,
                                       ": has no entry point \"WWhizInterfaceDestroy\"\n",
                                       {}},
                      BrokenModuleCase{
                          "CreateFails",
                          WWHIZ_FAKE_CREATE_FAILS,
                          ": \"WWhizInterfaceCreate\" returned no interface (the module may be "
                          "built for another version of the interface, 1 expected)\n",
                          {"create"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoaderTest, RepeatedLoadsReturnTheSameObject) {
    Place(WWHIZ_FAKE_FULL, BesideAddin());
    wwhiz::WWhizInterface* first = LoadWWhizInterface(addinModule(), &source_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadWWhizInterface(addinModule(), &source_), first);
    EXPECT_EQ(WWhizInterfaceObject(), first);
    // One "create" for two loads shows that the second call handed back the existing object
    // without entering the module again.
    EXPECT_EQ(source_.events, (std::vector<std::string>{"create"}));
}

TEST_F(LoaderTest, UnloadShutsDownInOrderThenDestroysAndUnmaps) {
    Place(WWHIZ_FAKE_FULL, BesideAddin());
    ASSERT_NE(LoadWWhizInterface(addinModule(), &source_), nullptr);
    EXPECT_TRUE(UnloadWWhizInterface());
    // The workspace is released before the shutdown, and the object is destroyed last. Unmapping
    // must come after all of these, since their code lives in the module.
    EXPECT_EQ(source_.events,
              (std::vector<std::string>{"create", "release", "shutdown", "destroy"}));
    EXPECT_EQ(WWhizInterfaceObject(), nullptr);
    EXPECT_EQ(WWhizInterfaceModulePath(), "");
    EXPECT_FALSE(IsMapped(BesideAddin()));
    EXPECT_TRUE(UnloadWWhizInterface()); // nothing loaded: nothing happens
    // The count is still four, so the second unload did not call into the module again.
    EXPECT_EQ(source_.events.size(), 4U);
}

// An exception from the module turns the result into false but must not cut the sequence short:
// destroy still runs and the file is still unmapped.
TEST_F(LoaderTest, AThrowingShutdownStillUnloadsAndIsReported) {
    Place(WWHIZ_FAKE_SHUTDOWN_THROWS, BesideAddin());
    ASSERT_NE(LoadWWhizInterface(addinModule(), &source_), nullptr);
    EXPECT_FALSE(UnloadWWhizInterface());
    EXPECT_EQ(source_.events,
              (std::vector<std::string>{"create", "release", "shutdown", "destroy"}));
    EXPECT_FALSE(IsMapped(BesideAddin()));
}

TEST_F(LoaderTest, ConnectingAgainAfterADisconnectionLoadsTheModuleAgain) {
    Place(WWHIZ_REAL_MODULE, Installed());
    Register(installDir());
    source_.solution = std::string(WWHIZ_DEMO) + "/Demo.sln";
    source_.active = std::string(WWHIZ_DEMO) + "/hello/main.c";
    // The second round fails if the first one left a stale object, path or mapping behind.
    for (int connection = 0; connection < 2; ++connection) {
        wwhiz::WWhizInterface* wwhiz = LoadWWhizInterface(addinModule(), &source_);
        ASSERT_NE(wwhiz, nullptr) << WWhizInterfaceLoadReport();
        EXPECT_TRUE(IsMapped(Installed()));
        std::string current;
        wwhiz->GetCurrentFilename(current);
        EXPECT_EQ(current, source_.active);
        wwhiz->RefreshFileList();
        EXPECT_EQ(wwhiz->GetProjectList().GetCount(), 2);
        UnloadWWhizInterface();
        EXPECT_FALSE(IsMapped(Installed()));
    }
}

TEST(AddinModulePath, NamesTheFileThatHoldsTheLoader) {
    // The loader is linked into this test program.
    EXPECT_EQ(AddinModulePath(), std::filesystem::read_symlink("/proc/self/exe").string());
}

} // namespace
} // namespace orvix
