/*
 * Checks how a command kind and a list of file names become one stored invocation in a batch,
 * without running anything. Each test fills its own CCmdBatch and reads back the entry count, the
 * command text and the quoted targets. Where a confirmation is involved, a ScriptedPrompts object
 * has to exist first, because it supplies the answer and records the question.
 */
#include "commands/cmd_batch.h"

#include "commands/recording_output.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

struct RenderCase {
    CommandKind kind;
    std::string invocation; // GetCommand followed by GetTargets
};

class BatchRenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(BatchRenderTest, RendersTheInvocation) {
    test::ScriptedPrompts prompts;
    // Needed for the Remove row: with No as the answer the batch stays empty and the row would
    // fail at the next check.
    prompts.Answer(platform::MessageAnswer::Yes);
    CCmdBatch batch;
    // ASSERT ends the test here on failure, so GetAt(0) is not reached with an empty batch.
    ASSERT_NE(BuildCommand(batch, GetParam().kind, {"main.c"}), 0);
    ASSERT_EQ(batch.GetCount(), 1u);
    const CCmdArgs& args = batch.GetAt(0);
    EXPECT_EQ(args.isCvs, 1);
    // The command part ends in a blank and the targets part quotes the name and adds a blank, so
    // plain joining gives the full line including its trailing blank.
    EXPECT_EQ(args.GetCommand() + args.GetTargets(), GetParam().invocation);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BatchRenderTest,
    ::testing::Values(RenderCase{CommandKind::Update, "cvs update \"main.c\" "},
                      RenderCase{CommandKind::QueryUpdate, "cvs -n update \"main.c\" "},
                      RenderCase{CommandKind::Log, "cvs log \"main.c\" "},
                      RenderCase{CommandKind::Status, "cvs status \"main.c\" "},
                      RenderCase{CommandKind::Edit, "cvs edit \"main.c\" "},
                      RenderCase{CommandKind::ReservedEdit, "cvs edit -c \"main.c\" "},
                      RenderCase{CommandKind::ForceEdit, "cvs edit -f \"main.c\" "},
                      RenderCase{CommandKind::Unedit, "cvs unedit \"main.c\" "},
                      RenderCase{CommandKind::Watch, "cvs watch add \"main.c\" "},
                      RenderCase{CommandKind::ReleaseWatch, "cvs watch remove \"main.c\" "},
                      RenderCase{CommandKind::Editors, "cvs editors \"main.c\" "},
                      RenderCase{CommandKind::Watchers, "cvs watchers \"main.c\" "},
                      RenderCase{CommandKind::Unlock, "cvs admin -u \"main.c\" "},
                      RenderCase{CommandKind::Remove, "cvs remove -f \"main.c\" "}),
    orvix::test::NameFrom<&RenderCase::invocation>);

TEST(BatchTest, RemoveAsksAndNoAppendsNothing) {
    test::ScriptedPrompts prompts;
    prompts.Answer(platform::MessageAnswer::No);
    CCmdBatch batch;
    EXPECT_EQ(batch.RemoveFiles({"main.c"}), 0);
    EXPECT_EQ(batch.GetCount(), 0u);
    auto asked = prompts.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure you want to (cvs)remove the selection?");
    EXPECT_EQ(asked[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(asked[0].icon, platform::MessageIcon::Question);
}

TEST(BatchTest, RemoveWithoutPromptsInstalledIsRefused) {
    // No ScriptedPrompts is created here, so nobody can answer the question; that counts as a
    // refusal, not as consent.
    CCmdBatch batch;
    EXPECT_EQ(batch.RemoveFiles({"main.c"}), 0);
    EXPECT_EQ(batch.GetCount(), 0u);
}

TEST(BatchTest, AppendReturnsIndicesAndKeepsOrder) {
    CCmdBatch batch;
    // Append returns the zero-based index of the new entry, so 0 is a success here, whereas 0 from
    // BuildCommand or RemoveFiles means that nothing was added.
    EXPECT_EQ(batch.Append({"a.c"}, 1, "update "), 0);
    // Two files in one call share a single entry, hence index 1 and one targets string with both
    // names.
    EXPECT_EQ(batch.Append({"b.c", "c d.c"}, 0, "tkcvs -log"), 1);
    EXPECT_EQ(batch.GetAt(1).GetCommand(), "tkcvs -log");
    EXPECT_EQ(batch.GetAt(1).GetTargets(), "\"b.c\" \"c d.c\" ");
}

TEST(BatchTest, TheGraphAndStopHaveNoBuilderHere) {
    for (CommandKind kind :
         {CommandKind::Stop, CommandKind::Graph}) {
        CCmdBatch batch;
        EXPECT_FALSE(HasBuilder(kind));
        EXPECT_EQ(BuildCommand(batch, kind, {"main.c"}), 0);
        EXPECT_EQ(batch.GetCount(), 0u);
    }
}

} // namespace
} // namespace orvix
