// The diff builder with the real runner and the real cvs on a repository made by the test,
// for a list of files as the Wizard gives it: Both compares each file offline with the
// recording program, then runs one cvs diff over all of them.
#include "commands/cmd_batch.h"
#include "commands/cmd_exec.h"
#include "commands/cvs_glue_runner.h"
#include "commands/diff_command.h"
#include "commands/diff_copies.h"
#include "commands/recording_output.h"
#include "engine/cvs_glue.h"
#include "platform/child_environment.h"
#include "settings/settings.h"
#include "support/diff_record.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvix {
namespace {

using namespace std::chrono_literals;

TEST(DiffCvsTest, BothOnThreeFilesComparesEachOfflineThenRunsOneCvsDiff) {
    test::TempDir home;
    test::TempDir records;
    test::CvsFixture cvs{{{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}}};
    settings::ResetSettingsToDefaults();
    settings::OrvixSaveB4RunCVS = 0;
    settings::CVSCvsUseEnvHome = 0;
    settings::CVSCvsHome = home.path();
    settings::CVSExternalDiff = static_cast<int>(dialogs::DiffMode::Both);
    settings::CVSExternalDiffPath = std::string(DIFF_RECORDER) + " " + records / "record";
    SetDiffUi({[](dialogs::DiffModel& dialog) {
                   dialog.Ok();
                   return true;
               },
               [] { return false; }});
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "edit", "a.c", "b.c", "c.c"}, cvs.work());
    for (const char* name : {"a.c", "b.c", "c.c"})
        test::WriteFile(cvs.Path(name), std::string(name) + " changed\n");

    test::RecordingOutput output;
    CCvsGlue glue;
    glue.SetRunPause(0ms);
    CvsGlueRunner runner{glue};
    CCmdExec exec{runner, {[] { return std::string(); }, [](const std::string&) {}}};
    CCmdBatch batch;
    ASSERT_EQ(batch.Diff({cvs.Path("a.c"), cvs.Path("b.c"), cvs.Path("c.c")}), 1);
    for (std::size_t i = 0; i < batch.GetCount(); ++i)
        exec.QueueCvsCommand(batch.GetAt(i).GetTargets(), batch.GetAt(i).GetCommand());
    EXPECT_EQ(exec.StartQueued(0), 4);
    ASSERT_TRUE(glue.WaitUntilIdle(120s));

    // Three comparisons, each of a base copy with its file.
    std::vector<std::string> compared;
    for (const std::string suffix : {"", ".2", ".3"}) {
        test::DiffRecord record;
        for (int i = 0; i < 500 && !test::ReadDiffRecord(records / ("record" + suffix), record);
             ++i)
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(record.args.size(), 2u) << suffix;
        ASSERT_FALSE(record.args[1].empty());
        EXPECT_EQ(record.contents[0], record.args[1].substr(0, 1) + "\n"); // the base copy
        EXPECT_EQ(record.contents[1], record.args[1] + " changed\n");
        EXPECT_EQ(record.args[0], cvs.Path("CVS/Base/" + record.args[1]));
        compared.push_back(record.args[1]);
    }
    std::sort(compared.begin(), compared.end());
    EXPECT_EQ(compared, (std::vector<std::string>{"a.c", "b.c", "c.c"}));
    // Then one cvs diff over all three.
    const std::string pane = output.Raw();
    EXPECT_NE(pane.find("Orvix: (4/4) cvs -z8 diff a.c b.c c.c (in directory"), std::string::npos)
        << pane;
    for (const char* line : {"> a.c changed", "> b.c changed", "> c.c changed"})
        EXPECT_NE(pane.find(line), std::string::npos) << pane;

    SetDiffUi({});
    SessionDiffCopies().Release();
    settings::ResetSettingsToDefaults();
    platform::ChildEnvironment::Instance().Reset();
}

} // namespace
} // namespace orvix
