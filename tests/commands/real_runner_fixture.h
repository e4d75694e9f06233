// The fixture of the tests that run commands through the executor and the real runner on
// the real cvs client: settings reset around each test, the client's HOME a folder of the
// test's own, no pause between runs, and Run to carry out one command and wait for it.
#pragma once

#include "commands/cmd_exec.h"
#include "commands/cvs_glue_runner.h"
#include "commands/recording_output.h"
#include "engine/cvs_glue.h"
#include "platform/child_environment.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace orvix::test {

inline constexpr std::chrono::seconds kRunTimeout{120};

class RealRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        settings::OrvixSaveB4RunCVS = 0;
        settings::CVSCvsUseEnvHome = 0;
        settings::CVSCvsHome = home.path();
        glue.SetRunPause(std::chrono::milliseconds(0));
    }
    void TearDown() override {
        EXPECT_TRUE(glue.WaitUntilIdle(kRunTimeout));
        settings::ResetSettingsToDefaults();
        platform::ChildEnvironment::Instance().Reset();
    }

    // Runs one command on the path and waits for the run to end.
    void Run(CommandKind kind, const std::string& path, int tty = 0) {
        current = path;
        exec.Execute(kind, path, tty);
        ASSERT_TRUE(glue.WaitUntilIdle(kRunTimeout));
    }

    TempDir home;
    RecordingOutput output;
    ScriptedPrompts prompts;
    CCvsGlue glue;
    CvsGlueRunner runner{glue};
    std::string current;
    CCmdExec exec{runner, {[this] { return current; }, [](const std::string&) {}}};
};

} // namespace orvix::test
