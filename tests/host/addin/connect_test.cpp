// The connect object linked straight into the test and connected to the host core's
// automation objects: what a connection prepares before any host call.
#include "host/connect.h"
#include "host/orvix_app.h"
#include "hosts/common/dte.h"
#include "hosts/common/ide_model.h"
#include "platform/prompts/scripted_prompts.h"
#include "platform/registry/registry.h"
#include "support/test_support.h"
#include "workingcopy/file_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace orvix {
namespace {

class CountingImageCache final : public CCvsFileInfo::CImageCache {
public:
    explicit CountingImageCache(int* created) : created_(created) {}
    void CreateImageLists() override { ++*created_; }
    bool HasImageList(CCvsFileInfo::ImageList) const override { return *created_ > 0; }

private:
    int* created_;
};

class ConnectTest : public ::testing::TestWithParam<ide::ext_ConnectMode> {
protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        platform::Registry::SetDefaultPath(dir / "registry.db");
        COrvixApp::Instance().InitInstance();
        CvsFileInfo().SetImageCache(std::make_unique<CountingImageCache>(&created));
        model = std::make_shared<hosting::IdeModel>(platform::Registry::Default());
        hosting::DteParts parts;
        parts.model = model;
        parts.prompts = &prompts;
        application = hosting::CreateApplicationObject(std::move(parts));
        addIn = hosting::CreateAddInObject("OrvixVC8.Connect", "OrvixVC8 Net");
    }
    void TearDown() override { CvsFileInfo().SetImageCache(nullptr); }

    test::TempDir dir;
    int created = 0;
    platform::ScriptedPrompts prompts;
    std::shared_ptr<hosting::IdeModel> model;
    com::ComPtr<ide::IDTE2> application;
    com::ComPtr<ide::IAddIn> addIn;
};

TEST_P(ConnectTest, BuildsTheFileStatusImagesInEveryMode) {
    auto connect = com::MakeObject<CCommands>();
    ASSERT_EQ(connect->OnConnection(application.get(), GetParam(), addIn.get(), nullptr),
              com::S_OK);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(connect->OnDisconnection(ide::ext_dm_HostShutdown, nullptr), com::S_OK);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConnectTest,
                         ::testing::Values(ide::ext_cm_CommandLine, ide::ext_cm_UISetup,
                                           ide::ext_cm_Startup));

} // namespace
} // namespace orvix
