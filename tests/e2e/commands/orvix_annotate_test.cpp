// Annotate through `orvix exec`: the annotation of the revision the working file was made
// from goes to the pane, line for line what cvs annotate gives, also after local edits.
#include "orvix_exec_fixture.h"
#include "workingcopy/annotate.h"

#include <gmock/gmock.h>

namespace orvix {
namespace {

using ::testing::HasSubstr;

TEST_F(OrvixExecTest, AnnotateWritesTheAnnotationOfTheWorkingRevisionToThePane) {
    CommitElsewhere("main.c", "int main;\nint two;\n");
    // The working copy stays at the imported 1.1.1.1 and is edited: its annotation is of it.
    WriteFile(cvs.Path("main.c"), "// mine\nint main;\n");
    const std::string out = ExecOk("OrvixAnnotate", cvs.Path("main.c"));
    EXPECT_THAT(out, HasSubstr(" annotate -r 1.1.1.1 main.c (in directory \"" + cvs.work() + "\")"))
        << out;
    const test::RunResult direct = cvs.Cvs({"annotate", "-r", "1.1.1.1", "main.c"});
    const auto expected = workingcopy::ParseAnnotate(direct.out);
    const auto shown = workingcopy::ParseAnnotate(out);
    ASSERT_EQ(expected.size(), 1u) << direct.out;
    ASSERT_EQ(shown.size(), expected.size()) << out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].revision, expected[i].revision);
        EXPECT_EQ(shown[i].author, expected[i].author);
        EXPECT_EQ(shown[i].text, expected[i].text);
    }
    // Updated, the file is annotated at its new revision.
    test::RunOk({"cvs", "-Q", "-d", cvs.root(), "update", "-C", "main.c"}, cvs.work());
    const std::string updated = ExecOk("OrvixAnnotate", cvs.Path("main.c"));
    EXPECT_THAT(updated, HasSubstr(" annotate -r 1.2 main.c")) << updated;
    EXPECT_EQ(workingcopy::ParseAnnotate(updated).size(), 2u) << updated;
}

} // namespace
} // namespace orvix
