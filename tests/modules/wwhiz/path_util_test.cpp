/*
 * Checks the path helpers of path_util.h, mostly through tables of inputs and expected results.
 * Each table row runs as its own test, named from the row's path field, so a failure points at one
 * input. One last plain test covers the folder, file name and suffix helpers.
 */
#include "path_util.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix::wwhiz {
namespace {

struct ResolveCase {
    const char* root;
    const char* path;
    const char* expected;
};

class ResolvePathTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePathTest, GivesTheFullNativePath) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(ResolvePath(c.root, c.path), c.expected);
}

// Backslashes become slashes and dot steps are folded: "/ws/app/" with "..\shared\common.c" drops
// app and gives "/ws/shared/common.c". A path that starts with either slash ignores the root. An
// empty path stays empty, while "." gives the root without its trailing slash. Names such as
// ".hidden" and "..x" are not dot steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvePathTest,
    ::testing::Values(ResolveCase{"/ws/app/", ".\\main.c", "/ws/app/main.c"},
                      ResolveCase{"/ws/app/", "src\\gen\\parser.c", "/ws/app/src/gen/parser.c"},
                      ResolveCase{"/ws/app/", "..\\shared\\common.c", "/ws/shared/common.c"},
                      ResolveCase{"/ws/app", "main.c", "/ws/app/main.c"},
                      ResolveCase{"/ws/app/", "\\abs\\x.c", "/abs/x.c"},
                      ResolveCase{"/ws/app/", "/abs/y.c", "/abs/y.c"},
                      ResolveCase{"/ws/app/", ".\\\\twice.c", "/ws/app/twice.c"},
                      ResolveCase{"/ws/app/", "a file.c", "/ws/app/a file.c"},
                      ResolveCase{"/ws/app/", ".", "/ws/app"}, ResolveCase{"/ws/app/", "", ""},
                      ResolveCase{"C:\\ws\\app\\", "x.c", "C:/ws/app/x.c"},
                      ResolveCase{"/ws/app/", "src\\", "/ws/app/src/"},
                      ResolveCase{"/ws//app/", "y.c", "/ws/app/y.c"},
                      ResolveCase{"/ws/app/", "sub\\..", "/ws/app"},
                      ResolveCase{"/ws/app/", "sub\\.hidden", "/ws/app/sub/.hidden"},
                      ResolveCase{"/ws/app/", "sub\\..x", "/ws/app/sub/..x"},
                      ResolveCase{"/", "top.c", "/top.c"}, ResolveCase{"ws", "rel.c", "ws/rel.c"}),
    orvix::test::NameFrom<&ResolveCase::path>);

struct SplitCase {
    const char* path;
    const char* title;
    const char* ext;
};

class SplitTitleTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTitleTest, SplitsTheFileName) {
    std::string title;
    std::string ext;
    SplitTitleAndExt(GetParam().path, title, ext);
    EXPECT_EQ(title, GetParam().title);
    EXPECT_EQ(ext, GetParam().ext);
}

// The cut is at the last dot of the file name, so "archive.tar.gz" gives "archive.tar" and "gz". A
// dot in a folder name does not count, and a leading dot starts no extension.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTitleTest,
                         ::testing::Values(SplitCase{"/ws/app/resource.h", "resource", "h"},
                                           SplitCase{"/ws/app/app.rc", "app", "rc"},
                                           SplitCase{"/ws/Makefile", "Makefile", ""},
                                           SplitCase{"/ws/.cvsignore", ".cvsignore", ""},
                                           SplitCase{"/ws.d/archive.tar.gz", "archive.tar", "gz"},
                                           SplitCase{"/ws.d/noext", "noext", ""}),
    orvix::test::NameFrom<&SplitCase::path>);

// The folder keeps its trailing slash, so folder plus name gives the path again. A suffix longer
// than the text is simply no match.
TEST(PathUtil, SplitsFolderAndName) {
    EXPECT_EQ(DirectoryOf("/ws/app/app.vcproj"), "/ws/app/");
    EXPECT_EQ(FileNameOf("/ws/app/app.vcproj"), "app.vcproj");
    EXPECT_EQ(DirectoryOf("plain"), "");
    EXPECT_TRUE(EndsWithNoCase("/ws/App.VCPROJ", ".vcproj"));
    EXPECT_FALSE(EndsWithNoCase("proj", ".vcproj"));
}

} // namespace
} // namespace orvix::wwhiz
