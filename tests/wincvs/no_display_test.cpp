// Without any X display the client still starts, its process checks and reuse still work,
// bringing windows forward and closing them does nothing, and the pane says once why.
#include "wincvs/wincvs_launcher.h"
#include "wincvs_fixture.h"

#include <optional>

namespace orvix {
namespace {

class NoDisplayTest : public test::WinCvsFixture {
protected:
    void SetUp() override {
        // Removed before the base SetUp so that nothing there sees a display; the optional lets
        // TearDown choose when the old value comes back.
        noDisplay_.emplace("DISPLAY", nullptr);
        WinCvsFixture::SetUp();
        UseClient({"--headless"});
    }
    void TearDown() override {
        for (const std::string& file : LiveFiles(manager))
            manager.CloseSessions(file, true);
        noDisplay_.reset();
        WinCvsFixture::TearDown();
    }

    CProcessManager manager;
    std::optional<test::ScopedEnv> noDisplay_;
};

TEST_F(NoDisplayTest, StartsAndReusesAndSaysOnceWhyWindowsAreOutOfReach) {
    ASSERT_TRUE(RunWinCvs(manager, "/w/a.c", false, {}));
    EXPECT_TRUE(manager.HasLiveSession("/w/a.c"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunWinCvs(manager, "/w/a.c", false, {}));
    // a.h belongs to the group of a.c, so three runs still make one session.
    ASSERT_TRUE(RunWinCvs(manager, "/w/a.h", false, {}));
    EXPECT_EQ(manager.SessionCount(), 1u);
    // This asks through windows; with none in reach the client lives on, as the list below shows,
    // and it takes the terminating call to end it.
    manager.CloseAllSessions();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
        << "nothing waits for windows that cannot be reached";
    EXPECT_EQ(LiveFiles(manager), (std::vector<std::string>{"/w/a.c"}));
    // Two reuses and one close each wanted a window, yet the text is written once.
    EXPECT_EQ(output.Lines(),
              (std::vector<std::string>{"Orvix: WinCvs windows cannot be brought forward or "
                                        "closed: there is no display (DISPLAY is not set)."}));
    EXPECT_TRUE(manager.CloseSessions("/w/a.c", true)) << "terminating needs no window";
    EXPECT_EQ(manager.SessionCount(), 0u);
}

} // namespace
} // namespace orvix
