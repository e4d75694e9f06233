// Check Out through `orvix exec`: the dialog filled in by a UI script, then the real cvs
// checks the module out on a branch into the folder given, from a local root and through
// a pserver (where the run asks to log in first).
#include "orvix_exec_fixture.h"
#include "support/pserver.h"

#include <gmock/gmock.h>

namespace orvix {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Shared by the server's account, the login step and the check that the output never shows it.
constexpr const char* kPassword = "checkout-Test-3";

// Prepares a repository in which main.c differs between trunk and branch B1, so a file's content
// tells which of the two was checked out.
class OrvixCheckoutTest : public OrvixExecTest {
protected:
    void SetUp() override {
        OrvixExecTest::SetUp();
        // A branch whose main.c differs from the trunk's.
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "tag", "-b", "B1"}, cvs.work());
        const std::string branch = cvs.CheckoutAgain("branch");
        // Updating to B1 makes the tag sticky in this second working copy, so the commit below
        // lands on the branch and the trunk keeps its own main.c.
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "update", "-r", "B1"}, branch);
        WriteFile(branch + "/main.c", "int main = 10;\n");
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "on B1", "main.c"}, branch);
        test::MakeDirs(state / "co");
    }

    // Writes a UI script that fills in root, module, branch and destination and closes the dialog,
    // then runs the command with it. The values go into the JSON unescaped, so they must hold no
    // quotes or backslashes. moreSteps is placed inside the array and therefore has to begin with
    // a comma.
    RunResult Checkout(const std::string& root, const std::string& destination,
                       const std::string& moreSteps = "") {
        WriteFile(state / "ui.json", R"([{"dialog": "195", "set": {"1201": ")" + root +
                                         R"(", "1202": "proj", "1203": "B1", "1205": ")" +
                                         destination + R"("}, "click": "1"})" + moreSteps + "]");
        return test::Run({ORVIX_CLI, "exec", "OrvixCheckout", "--ui-script", state / "ui.json"});
    }
    // The value 10 in main.c proves the branch was used, and the file in sub shows that the whole
    // module came along. In CVS/Tag the leading T marks a branch tag, so "TB1" means later commits
    // stay on B1.
    void ExpectBranchCheckedOut(const std::string& folder, const RunResult& r) {
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_THAT(r.out, HasSubstr(" checkout -r B1 -d proj-b1 proj (in directory \"" +
                                     state / "co" + "\")"))
            << r.out;
        EXPECT_EQ(ReadFile(folder + "/main.c"), "int main = 10;\n");
        EXPECT_EQ(ReadFile(folder + "/sub/two words.c"), "two\n");
        EXPECT_EQ(ReadFile(folder + "/CVS/Tag"), "TB1\n");
    }
};

TEST_F(OrvixCheckoutTest, AModuleOnABranchLandsInTheFolderGiven) {
    const RunResult r = Checkout(cvs.root(), state / "co/proj-b1");
    ExpectBranchCheckedOut(state / "co/proj-b1", r);
    EXPECT_EQ(ReadFile(state / "co/proj-b1/CVS/Root"), cvs.root() + "\n");
}

TEST_F(OrvixCheckoutTest, ThroughAPserverTheRunLogsInFirst) {
    test::Pserver server{cvs.root()};
    ASSERT_FALSE(server.port().empty());
    server.AddWorkingUser("tester", kPassword);
    // The extra steps follow the order of the run: first the question whether to log in, then the
    // dialog that takes the password.
    const RunResult r = Checkout(server.Root("tester"), state / "co/proj-b1",
                                 R"(, {"messagebox": "*", "answer": "yes"},
                                    {"dialog": "175", "set": {"1111": ")" +
                                     std::string(kPassword) + R"("}, "click": "1"})");
    ExpectBranchCheckedOut(state / "co/proj-b1", r);
    EXPECT_THAT(r.out, HasSubstr("question: Log in to " + server.Root("tester") + "?")) << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr(kPassword)));
}

// Writes its own script because Checkout() always sets the branch. With none given, main.c must
// have the trunk's content.
TEST_F(OrvixCheckoutTest, TheModulesOwnNameNeedsNoDOption) {
    WriteFile(state / "ui.json", R"([{"dialog": "195", "set": {"1201": ")" + cvs.root() +
                                     R"(", "1202": "proj", "1205": ")" + state / "co/proj" +
                                     R"("}, "click": "1"}])");
    const RunResult r =
        test::Run({ORVIX_CLI, "exec", "OrvixCheckout", "--ui-script", state / "ui.json"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(" checkout proj (in directory \"" + state / "co" + "\")"))
        << r.out;
    EXPECT_EQ(ReadFile(state / "co/proj/main.c"), "int main;\n");
}

// The file makes the destination non-empty, and the added step answers the message box with the
// reason. HasSubstr is case-sensitive, so the missing "checkout" shows that no such cvs command
// was reported.
TEST_F(OrvixCheckoutTest, AFolderThatIsNotEmptyIsRefusedWithItsReason) {
    WriteFile(state / "co/proj-b1/notes.txt", "mine\n");
    const RunResult r =
        Checkout(cvs.root(), state / "co/proj-b1", R"(, {"messagebox": "*", "answer": "ok"})");
    EXPECT_THAT(r.out,
                HasSubstr(state / "co/proj-b1" + " is not empty: choose a new or an empty folder."))
        << r.out;
    EXPECT_THAT(r.out, Not(HasSubstr("checkout"))) << r.out;
    EXPECT_FALSE(FileExists(state / "co/proj-b1/CVS"));
}

} // namespace
} // namespace orvix
