// What the graphical client's tests share: the settings that start the X test client of
// tools/ as "WinCvs", a recorded pane, and a few ways to look at what was started.
#pragma once

#include "host/services/recording_target.h"
#include "platform/command_line.h"
#include "platform/window/client_windows.h"
#include "platform/window/window_commands.h"
#include "settings/settings.h"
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

    // The pids of the manager's live sessions, newest first (through their windows' owners
    // is not needed: the file texts say which is which).
    static std::vector<std::string> LiveFiles(CProcessManager& manager) {
        std::vector<std::string> files;
        manager.ListLiveSessions(files);
        return files;
    }

    RecordingOutputTarget output;
};

// The client windows whose title is exactly title.
inline std::vector<platform::window::WindowId> WindowsTitled(const std::string& title) {
    std::vector<platform::window::WindowId> found;
    for (auto window : platform::window::ClientWindows())
        if (platform::window::WindowTitle(window) == title)
            found.push_back(window);
    return found;
}

// Waits until exactly one client window has this title and returns it (0 on time-out).
inline platform::window::WindowId WaitForWindowTitled(const std::string& title) {
    platform::window::WindowId window = 0;
    WaitUntil([&] {
        auto windows = WindowsTitled(title);
        window = windows.size() == 1 ? windows[0] : 0;
        return window != 0;
    });
    return window;
}

// Makes the window the active one, asking again until the window manager has done it (a
// new window is not always given the focus at once).
inline bool BringToFront(platform::window::WindowId window) {
    return window != 0 && WaitUntil([&] {
        if (platform::window::ActiveWindow() == window)
            return true;
        platform::window::ActivateWindow(window);
        return false;
    });
}

} // namespace orvix::test
