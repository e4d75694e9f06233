// The connect object linked straight into the test and connected to the host core's
// automation objects: what a connection prepares before any host call.
#include "host/command_table.h"
#include "host/connect.h"
#include "host/orvix_app.h"
#include "hosts/common/dte.h"
#include "hosts/common/ide_model.h"
#include "platform/prompts/scripted_prompts.h"
#include "platform/registry/registry.h"
#include "support/param_name.h"
#include "support/test_support.h"
#include "workingcopy/file_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace orvix {
namespace {

// Counts up on create and down on release, so one matched pair ends at 0 and a second creation
// would show as 2. The count lives in the fixture and is reached by pointer, because the cache
// itself is handed over in a unique_ptr and the test can no longer ask it.
class CountingImageCache final : public CCvsFileInfo::CImageCache {
public:
    explicit CountingImageCache(int* created) : created_(created) {}
    void CreateImageLists() override { ++*created_; }
    void ReleaseImageLists() override { --*created_; }
    // The requested list is ignored: after any creation that has not been released, every list
    // counts as present.
    bool HasImageList(CCvsFileInfo::ImageList) const override { return *created_ > 0; }

private:
    // Not owned. The pointee must live as long as the cache is installed.
    int* created_;
};

class ConnectFixture : public ::testing::Test {
protected:
    // The registry path is set before Registry::Default() is used for the model, so the model
    // works on a file in this test's own folder. The image cache has to be in place before a test
    // connects, or the creation would not be counted.
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::Registry::SetDefaultPath(dir / "registry.db");
        COrvixApp::Instance().InitInstance();
        CvsFileInfo().SetImageCache(std::make_unique<CountingImageCache>(&created));
        model = std::make_shared<hosting::IdeModel>(platform::Registry::Default());
        hosting::DteParts parts;
        parts.model = model;
        // Only the address is passed; the fixture keeps ownership.
        parts.prompts = &prompts;
        application = hosting::CreateApplicationObject(std::move(parts));
        addIn = hosting::CreateAddInObject("OrvixVC8.Connect", "OrvixVC8 Net");
    }
    // Takes the counting cache out again before the fixture dies, since the cache points at
    // `created`.
    void TearDown() override { CvsFileInfo().SetImageCache(nullptr); }

    // Members are destroyed from the bottom up, so the application object goes before the prompts
    // it was given, and the folder goes last.
    test::TempDir dir;
    int created = 0;
    platform::ScriptedPrompts prompts;
    // Shared with the application object, so a test can look here at what a connection did through
    // the automation interfaces.
    std::shared_ptr<hosting::IdeModel> model;
    com::ComPtr<ide::IDTE2> application;
    com::ComPtr<ide::IAddIn> addIn;
};

class ConnectTest : public ConnectFixture,
                    public ::testing::WithParamInterface<ide::ext_ConnectMode> {};

// Each mode must leave the count at exactly 1 after connecting and bring it back to 0 on
// disconnecting.
TEST_P(ConnectTest, BuildsTheFileStatusImagesInEveryModeAndReleasesThem) {
    auto connect = com::MakeObject<CCommands>();
    ASSERT_EQ(connect->OnConnection(application.get(), GetParam(), addIn.get(), nullptr),
              com::S_OK);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(connect->OnDisconnection(ide::ext_dm_HostShutdown, nullptr), com::S_OK);
    EXPECT_EQ(created, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConnectTest,
                         ::testing::Values(ide::ext_cm_CommandLine, ide::ext_cm_UISetup,
                                           ide::ext_cm_Startup),
                         orvix::test::NameFromValue);

// The host's application object with one of its calls failing or answering null.
class FailingApplication final : public com::ComObject<ide::IDTE2> {
public:
    // The values come in pairs per call: one refuses with a code, the other succeeds but hands out
    // null. An object has one fault, and its other calls go to the real application.
    enum class Fault { Commands, NullCommands, CommandBars, NullCommandBars, Windows, NullWindows };
    FailingApplication(com::ComPtr<ide::IDTE2> real, Fault fault)
        : real_(std::move(real)), fault_(fault) {}

    com::HRESULT get_Commands(ide::ICommands** out) override {
        return Answer(Fault::Commands, Fault::NullCommands, out,
                      [&] { return real_->get_Commands(out); });
    }
    com::HRESULT get_CommandBars(com::IUnknown** out) override {
        return Answer(Fault::CommandBars, Fault::NullCommandBars, out,
                      [&] { return real_->get_CommandBars(out); });
    }
    com::HRESULT get_Windows(ide::IWindows** out) override {
        return Answer(Fault::Windows, Fault::NullWindows, out,
                      [&] { return real_->get_Windows(out); });
    }
    com::HRESULT get_StatusBar(ide::IStatusBar** out) override { return real_->get_StatusBar(out); }
    com::HRESULT get_ItemOperations(ide::IItemOperations** out) override {
        return real_->get_ItemOperations(out);
    }
    com::HRESULT ExecuteCommand(com::BSTR name, com::BSTR args) override {
        return real_->ExecuteCommand(name, args);
    }
    com::HRESULT get_WorkspaceSource(ide::IWorkspaceSource** out) override {
        return real_->get_WorkspaceSource(out);
    }

    // Differs from the E_FAIL expected for null answers, so the cases can tell a code passed on
    // from one chosen by the add-in.
    static constexpr com::HRESULT kRefused = com::MakeHResult(0x80040154u);

private:
    template <class T, class Call>
    com::HRESULT Answer(Fault refuse, Fault null, T** out, Call call) {
        // The out pointer is left untouched here, so a caller has to go by the result code.
        if (fault_ == refuse)
            return kRefused;
        // Success with a null object: a caller that checks only the code would go on with a null
        // pointer. With NullCommands, get_Commands ends here while get_Windows still reaches the
        // real object.
        if (fault_ == null) {
            *out = nullptr;
            return com::S_OK;
        }
        return call();
    }

    com::ComPtr<ide::IDTE2> real_;
    Fault fault_;
};

struct FaultCase {
    const char* name;
    FailingApplication::Fault fault;
    com::HRESULT expected;
    // True for the two Windows faults alone: by then the commands are registered, and the failure
    // must not take them back.
    bool commandsRegistered;
};

class ConnectFailure : public ConnectFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ConnectFailure, EndsWithTheIdesCodeAndCreatesNoProcessObjects) {
    auto failing = com::MakeObject<FailingApplication>(application, GetParam().fault);
    auto connect = com::MakeObject<CCommands>();
    EXPECT_EQ(connect->OnConnection(failing.get(), ide::ext_cm_UISetup, addIn.get(), nullptr),
              GetParam().expected);
    EXPECT_EQ(model->Commands().size(), GetParam().commandsRegistered ? kCommandCount : 0u);
    EXPECT_TRUE(model->PaneNames().empty()); // no pane, no start-up lines
    // Without the executor a file command does nothing, but it is still the add-in's.
    com::VARIANT_BOOL handled = com::VARIANT_FALSE;
    EXPECT_EQ(connect->Exec(com::Bstr("OrvixVC8.Connect.OrvixUpdate").get(),
                            ide::vsCommandExecOptionDoDefault, nullptr, nullptr, &handled),
              com::S_OK);
    EXPECT_EQ(handled, com::VARIANT_TRUE);
    EXPECT_EQ(model->StatusText(), "");
    // Disconnecting must succeed even though the connection before it failed.
    EXPECT_EQ(connect->OnDisconnection(ide::ext_dm_HostShutdown, nullptr), com::S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ConnectFailure,
    ::testing::Values(
        FaultCase{"Commands", FailingApplication::Fault::Commands, FailingApplication::kRefused,
                  false},
        FaultCase{"NullCommands", FailingApplication::Fault::NullCommands, com::E_FAIL, false},
        FaultCase{"CommandBars", FailingApplication::Fault::CommandBars,
                  FailingApplication::kRefused, false},
        FaultCase{"NullCommandBars", FailingApplication::Fault::NullCommandBars, com::E_FAIL,
                  false},
        FaultCase{"Windows", FailingApplication::Fault::Windows, FailingApplication::kRefused,
                  true},
        FaultCase{"NullWindows", FailingApplication::Fault::NullWindows, com::E_FAIL, true}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace orvix
