// The real add-in module in the host core, with the real tkcvs on a real working copy under
// Xvfb and openbox: Graph File opens tkcvs's log window of the file, RunWinCvs brings that
// window forward again instead of starting another tkcvs, and disconnecting closes it.
#include "hosts/common/addin_module.h"
#include "hosts/common/host_core.h"
#include "platform/child_environment.h"
#include "platform/prompts/scripted_prompts.h"
#include "platform/registry/registry.h"
#include "platform/window/client_windows.h"
#include "platform/window/window_commands.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvix::hosting {
namespace {

using platform::window::ActiveWindow;
using platform::window::WindowId;
using test::WaitUntil;

constexpr const char* kProgId = "OrvixVC8.Connect";

class HostTkcvsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::XSession& session = test::SharedXSession();
        ASSERT_TRUE(session.ok()) << session.error();
        if (test::Which("tkcvs").empty())
            GTEST_SKIP() << "tkcvs is not installed (scripts/install-deps installs it)";
        const std::string registry = dir_ / "registry.db";
        setenv("ORVIX_REGISTRY", registry.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        platform::Registry::SetDefaultPath(registry);
        EnsureStandardKeys(platform::Registry::Default());
        // tkcvs keeps its preferences in HOME: the test's own.
        test::MakeDirs(dir_ / "home");
        platform::ChildEnvironment::Instance().Set("HOME", dir_ / "home");
        AddInModule module;
        std::string error;
        ASSERT_TRUE(module.Load(ORVIX_MODULE_FILE, error)) << error;
        com::HRESULT hr = com::E_FAIL;
        ASSERT_TRUE(module.Register(hr, error)) << error;
    }
    void TearDown() override { platform::ChildEnvironment::Instance().Unset("HOME"); }

    test::TempDir dir_;
    platform::ScriptedPrompts prompts_;
};

TEST_F(HostTkcvsTest, GraphOpensTkcvsRunWinCvsBringsItForwardAndDisconnectingClosesIt) {
    test::CvsFixture cvs(std::vector<std::pair<std::string, std::string>>{
        {"src/view.cpp", "int view() { return 1; }\n"}});
    HostCore core(platform::Registry::Default(), &prompts_);
    std::string error;
    ASSERT_TRUE(core.ConnectAddIn(kProgId, error, ide::ext_cm_UISetup)) << error;
    core.model().OpenDocument(cvs.Path("src/view.cpp"));

    ASSERT_EQ(core.ExecuteCommand("OrvixVC8.Connect.OrvixGraph"), HostCore::ExecResult::Done);
    WindowId log = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto windows = test::WindowsTitled("CVS Log view.cpp");
            log = windows.size() == 1 ? windows[0] : 0;
            return log != 0;
        },
        std::chrono::seconds(30)))
        << "no log window of tkcvs";
    const auto tkcvs = platform::window::WindowOwner(log);
    ASSERT_TRUE(tkcvs);

    // Another program takes the front; RunWinCvs brings tkcvs back instead of starting one.
    auto other = test::StartXTestClient({"--title", "somebody else"});
    ASSERT_TRUE(test::BringToFront(test::WaitForWindowTitled("somebody else")));
    ASSERT_EQ(core.ExecuteCommand("OrvixVC8.Connect.OrvixRunWinCvs"), HostCore::ExecResult::Done);
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == log; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(test::WindowsTitled("CVS Log view.cpp").size(), 1u) << "one tkcvs only";

    // WinCvsCloseOnExit is on by default: disconnecting asks tkcvs to close.
    core.DisconnectAll();
    EXPECT_TRUE(WaitUntil([&] { return !test::ProcessRunning(*tkcvs); }, std::chrono::seconds(10)))
        << "tkcvs still runs";
    EXPECT_TRUE(test::WindowsTitled("CVS Log view.cpp").empty());
}

} // namespace
} // namespace orvix::hosting
