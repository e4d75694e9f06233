// The checks before a commit on their own: the sticky tag rules as cvs records tags, and
// the content scan.
#include "workingcopy/commit_checks.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(CommitChecksTest, StickyTagsAsCvsRecordsThem) {
    const FolderTag none;
    const FolderTag branch{'T', "BR"};
    const FolderTag plain{'N', "REL_1"};
    const FolderTag date{'D', "2027.01.02.00.00.00"};
    const struct {
        const char* tagdate;
        const char* revision;
        FolderTag folder;
        const char* remark;
    } cases[] = {
        {"", "1.4", none, ""},
        {"T=BR", "1.4", branch, ""}, // CVS/Tag says branch
        {"T=REL_1", "1.4", plain, "sticky tag REL_1 is not a branch"},
        {"T=BR", "1.4.2.1", none, ""}, // a commit on a made branch
        {"T=REL_1", "1.1.1.1", none, "sticky tag REL_1: not known to be a branch"}, // vendor
        {"T=X", "1.4", branch, "sticky tag X: not known to be a branch"}, // another folder tag
        {"D=2027.01.02.00.00.00", "1.4", date, "sticky date 2027.01.02.00.00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StickyTagRemark(c.tagdate, c.revision, c.folder), c.remark) << c.tagdate;
}

TEST(CommitChecksTest, ContentFindsMarkersBinaryBytesAndCrLf) {
    test::TempDir dir;
    const struct {
        std::string text;
        bool binary;
        const char* remark;
    } cases[] = {
        {"int a;\nint b;\n", false, ""},
        {"a\n<<<<<<< main.c\nb\n", false, "conflict markers (line 2)"},
        {"a\n=======\n", false, "conflict markers (line 2)"},
        {"a\n>>>>>>> 1.4\r\n", false, "conflict markers (line 2)"},
        {"a\n========\n <<<<<<< x\n<<<<<<<\n", false, ""}, // not at a line start, or not whole
        {"a\r\nb\r\n", false, "CR LF line ends without -kb"},
        {"a\rb\n", false, ""}, // a lone CR is no line end
        {std::string("a\0b\n", 4), false, "binary bytes without -kb"},
        {"caf\xe9\tx\f\x1b[0m\n", false, ""},              // Latin-1, tab, form feed, escape: text
        {std::string("a\0\r\n<<<<<<< x\n", 14), true, ""}, // -kb: nothing is checked
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = dir / ("f" + std::to_string(++n));
        test::WriteFile(path, c.text);
        EXPECT_EQ(ContentRemark(path, c.binary), c.remark) << n;
    }
    EXPECT_EQ(ContentRemark(dir / "missing", false), "");
}

TEST(CommitChecksTest, TheFolderTagIsReadFromCvsTag) {
    test::TempDir dir;
    EXPECT_EQ(ReadFolderTag(dir.path()).kind, 0);
    test::WriteFile(dir / "CVS/Tag", "NREL_1\n");
    const FolderTag tag = ReadFolderTag(dir.path());
    EXPECT_EQ(tag.kind, 'N');
    EXPECT_EQ(tag.name, "REL_1");
}

} // namespace
} // namespace orvix
