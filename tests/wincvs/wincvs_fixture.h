// What the graphical client's tests share: the settings that start the X test client of
// tools/ as "WinCvs", a recorded pane, and a few ways to look at what was started.
#pragma once

#include "host/services/recording_target.h"
#include "platform/command_line.h"
#include "settings/settings.h"
#include "platform/window/client_windows.h"
#include "support/test_support.h"
#include "support/x_session.h"
#include "wincvs/process_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvix::test {

class WinCvsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        UseClient({});
    }
    void TearDown() override { settings::ResetSettingsToDefaults(); }

    // WinCvsPath: the X test client with these options (the file follows them).
    static void UseClient(const std::vector<std::string>& options) {
        std::string line = platform::QuoteArgument(XTestClientPath());
        for (const std::string& option : options)
            line += " " + platform::QuoteArgument(option);
        settings::WinCvsPath = line;
    }

    // The file texts of the manager's live sessions, newest first.
    static std::vector<std::string> LiveFiles(CProcessManager& manager) {
        std::vector<std::string> files;
        manager.ListLiveSessions(files);
        return files;
    }

    RecordingOutputTarget output;
};

// The same with the shared X session (Xvfb and openbox) running.
class XWinCvsFixture : public WinCvsFixture {
protected:
    void SetUp() override {
        WinCvsFixture::SetUp();
        XSession& session = SharedXSession();
        ASSERT_TRUE(session.ok()) << session.error();
    }
};

} // namespace orvix::test
