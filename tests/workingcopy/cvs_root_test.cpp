// The CVSROOT of a working-copy folder and which roots take a login.
#include "support/test_support.h"
#include "workingcopy/cvs_root.h"

#include <gtest/gtest.h>

namespace orvix::workingcopy {
namespace {

// Pairs a CVSROOT text with the answer IsPserverRoot must give for it.
struct RootCase {
    const char* root;
    bool pserver;
};

class PserverRootCases : public ::testing::TestWithParam<RootCase> {};

TEST_P(PserverRootCases, OnlyThePasswordServerTakesALogin) {
    EXPECT_EQ(IsPserverRoot(GetParam().root), GetParam().pserver) << GetParam().root;
}

// The method name matches in either case and must end at a colon or at a semicolon that starts
// options. Hence ":pserverx:" fails although it begins alike, and so does a bare ":pserver" with
// nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Roots, PserverRootCases,
    ::testing::Values(RootCase{":pserver:anna@cvs.example.org:/cvsroot", true},
                      RootCase{":pserver;port=2402:anna@host:/r", true},
                      RootCase{":PSERVER:anna@host:/r", true},
                      RootCase{":pserverx:anna@host:/r", false}, RootCase{":pserver", false},
                      RootCase{":ext:anna@host:/r", false}, RootCase{":fork:/r", false},
                      RootCase{":local:/r", false}, RootCase{"/srv/cvs", false},
                      RootCase{"anna@host:/r", false}, RootCase{"", false}));

TEST(ReadCvsRoot, TakesTheFirstLineWithoutItsLineEndOrBlanks) {
    test::TempDir dir;
    test::MakeDirs(dir / "CVS");
    // A blank first line means no root, even when the second line holds one.
    const struct {
        const char* text;
        std::optional<std::string> root;
    } cases[] = {
        {":pserver:anna@host:/r\n", ":pserver:anna@host:/r"},
        {":pserver:anna@host:/r\r\n", ":pserver:anna@host:/r"},
        {"  /srv/cvs \nsecond line\n", "/srv/cvs"},
        {"/srv/cvs", "/srv/cvs"},
        {"\n/srv/cvs\n", std::nullopt},
        {"", std::nullopt},
    };
    // Each case overwrites the same file, so an answer remembered from the previous case would
    // fail.
    for (const auto& c : cases) {
        test::WriteFile(dir / "CVS/Root", c.text);
        EXPECT_EQ(ReadCvsRoot(dir.path()), c.root) << c.text;
        // A trailing slash on the folder must not change the answer.
        EXPECT_EQ(ReadCvsRoot(dir.path() + "/"), c.root) << c.text;
    }
}

TEST(ReadCvsRoot, AFolderOutsideAWorkingCopyHasNone) {
    test::TempDir dir;
    // Here even the CVS folder is absent, and the result is an empty optional rather than an
    // error.
    EXPECT_EQ(ReadCvsRoot(dir.path()), std::nullopt);
    // A folder where the file should be is not read.
    test::MakeDirs(dir / "CVS/Root");
    EXPECT_EQ(ReadCvsRoot(dir.path()), std::nullopt);
}

TEST(ReadCvsRoot, ReadsTheRootCvsWroteItself) {
    test::CvsFixture cvs{{{"main.c", "int main;\n"}}};
    // Compares with the root the fixture reports, so the file layout comes from cvs and not from
    // this test.
    EXPECT_EQ(ReadCvsRoot(cvs.work()), cvs.root());
}

} // namespace
} // namespace orvix::workingcopy
