#include "engine/text_utils.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(QuoteIfNeededTest, Cases) {
    struct Case {
        const char* in;
        bool always;
        const char* out;
        bool quoted;
    } cases[] = {
        {"", true, "", false},
        {"", false, "", false},
        {"file.c", false, "file.c", false},
        {"file.c", true, "\"file.c\"", true},
        {"my file.c", false, "\"my file.c\"", true},
        {"\"my file.c\"", false, "\"my file.c\"", true}, // one pair stays
        {"\"\"x\"\"", true, "\"x\"", true},
        {"C:\\Program Files\\GNU\\cvs.exe", false, "\"C:\\Program Files\\GNU\\cvs.exe\"", true},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(QuoteIfNeeded(text, c.always), c.quoted) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(TrimAndSpaceTest, Cases) {
    std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"   ", ""}, {"a", "a "}, {"  a b \t\r\n", "a b "}, {"-z8 ", "-z8 "}};
    for (auto [in, out] : cases) {
        std::string text = in;
        TrimAndSpace(text);
        EXPECT_EQ(text, out) << in;
    }
}

struct SplitPathCase {
    PathStyle style;
    const char* path;
    bool keep;
    bool result;
    const char* name;
    const char* dir;
};

TEST(SplitPathTest, BothStyles) {
    const SplitPathCase cases[] = {
        {PathStyle::Windows, "C:\\w\\a.c", false, true, "a.c", "C:\\w"},
        {PathStyle::Windows, "C:\\w\\a.c", true, true, "a.c", "C:\\w\\"},
        {PathStyle::Windows, "a.c", false, false, "a.c", "unchanged"},
        {PathStyle::Windows, "/w/a.c", false, false, "/w/a.c", "unchanged"},
        {PathStyle::Native, "/w/sub/a.c", false, true, "a.c", "/w/sub"},
        {PathStyle::Native, "/w/sub/a.c", true, true, "a.c", "/w/sub/"},
        {PathStyle::Native, "a.c", false, false, "a.c", "unchanged"},
        {PathStyle::Native, "C:\\w\\a.c", false, false, "C:\\w\\a.c", "unchanged"},
        {PathStyle::Native, "/a.c", false, true, "a.c", ""},
    };
    for (const auto& c : cases) {
        std::string name, dir = "unchanged";
        EXPECT_EQ(SplitPath(c.path, name, dir, c.keep, c.style), c.result) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
    }
}

TEST(SplitExtensionTest, Cases) {
    std::string base = "b", ext = "e";
    EXPECT_FALSE(SplitExtension("Makefile", base, ext));
    EXPECT_EQ(base, "b");
    EXPECT_EQ(ext, "e");
    EXPECT_TRUE(SplitExtension("a.tar.gz", base, ext));
    EXPECT_EQ(base, "a.tar");
    EXPECT_EQ(ext, "gz");
    EXPECT_TRUE(SplitExtension(".cvsignore", base, ext));
    EXPECT_EQ(base, "");
    EXPECT_EQ(ext, "cvsignore");
}

TEST(ComparePathsTest, WindowsStyleIgnoresCaseAndOrdersFolderFirst) {
    const auto w = PathStyle::Windows;
    EXPECT_GT(ComparePaths("C:\\w\\b.c", "c:\\W\\a.c", w), 0);
    EXPECT_GT(ComparePaths("C:\\w\\sub\\x.c", "C:\\w\\b.c", w), 0);
    EXPECT_GT(ComparePaths("C:\\w\\sub\\x.c", "c:\\W\\a.c", w), 0);
    EXPECT_EQ(ComparePaths("C:\\W\\A.C", "c:\\w\\a.c", w), 0);
    EXPECT_LT(ComparePaths("ABC", "abd", w), 0);

    std::vector<std::string> paths = {"C:\\w\\sub\\x.c", "C:\\w\\b.c", "c:\\W\\a.c"};
    SortPaths(paths, false, w);
    EXPECT_EQ(paths, (std::vector<std::string>{"c:\\W\\a.c", "C:\\w\\b.c", "C:\\w\\sub\\x.c"}));
    SortPaths(paths, true, w);
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\w\\sub\\x.c", "C:\\w\\b.c", "c:\\W\\a.c"}));
}

TEST(ComparePathsTest, NativeStyleIsCaseSensitiveAndOrdersFolderFirst) {
    EXPECT_GT(ComparePaths("/w/b.c", "/w/a.c"), 0);
    EXPECT_GT(ComparePaths("/w/sub/x.c", "/w/b.c"), 0);
    EXPECT_NE(ComparePaths("/W/a.c", "/w/a.c"), 0);
    EXPECT_LT(ComparePaths("/W/a.c", "/w/a.c"), 0); // 'W' sorts before 'w'
    EXPECT_EQ(ComparePaths("/w/a.c", "/w/a.c"), 0);

    std::vector<std::string> paths = {"/w/sub/x.c", "/w/b.c", "/w/a.c", "/w/B.c"};
    SortPaths(paths, false);
    EXPECT_EQ(paths, (std::vector<std::string>{"/w/B.c", "/w/a.c", "/w/b.c", "/w/sub/x.c"}));
}

TEST(SplitRedirectionTest, Cases) {
    struct Case {
        const char* in;
        const char* command;
        const char* file;
    } cases[] = {
        {"cvs  -q  -z8  update ", "cvs -q -z8 update", ""},
        {"cvs update > out.txt", "cvs update", "out.txt"},
        {"cvs log \"a b.c\" > \"my out.txt\"", "cvs log \"a b.c\"", "\"my out.txt\""},
        {"cvs diff a>b", "cvs diff a>b", ""},
        {"cvs diff >out.txt", "cvs diff >out.txt", ""},
        {"cvs log \"x > y\"", "cvs log \"x > y\"", ""},
        {"cvs log > a > b", "cvs log", "a b"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string command = c.in, file = "stale";
        SplitRedirection(command, file);
        EXPECT_EQ(command, c.command) << c.in;
        EXPECT_EQ(file, c.file) << c.in;
    }
}

TEST(StripDetachMarkTest, Cases) {
    std::string a = "*tkcvs", b = "cvs", c = "";
    EXPECT_TRUE(StripDetachMark(a));
    EXPECT_EQ(a, "tkcvs");
    EXPECT_FALSE(StripDetachMark(b));
    EXPECT_EQ(b, "cvs");
    EXPECT_FALSE(StripDetachMark(c));
}

TEST(LineEndsTest, NormalizeAndEscape) {
    std::string t = "a\r\nb\nc\r";
    NormalizeLineEnds(t, false);
    EXPECT_EQ(t, "a\r\nb\r\nc");
    t = "a\r\nb\nc\r";
    NormalizeLineEnds(t, true);
    EXPECT_EQ(t, "a\nb\nc");
    t = "line1\r\nline2\n";
    EscapeNewlines(t);
    EXPECT_EQ(t, "line1\\nline2\\n");
}

TEST(EscapeQuotesTest, PlainAndProtocolModes) {
    struct Case {
        const char* in;
        bool protocol;
        const char* out;
    } cases[] = {
        {R"(a\b)", true, R"(a\\b)"},
        {R"(a\b)", false, R"(a\b)"},
        {R"(say "hi")", true, R"(say \"hi\")"},
        {R"(say "hi")", false, R"(say \"hi\")"},
        {R"(x\"y)", true, R"(x\\\"y)"},
        {R"(x\"y)", false, R"(x\"y)"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        EscapeQuotes(text, c.protocol);
        EXPECT_EQ(text, c.out) << c.in << " protocol=" << c.protocol;
    }
}

TEST(FormatTimestampTest, LengthsAndShape) {
    std::tm tm{};
    std::string plain = FormatTimestamp(&tm, false);
    std::string millis = FormatTimestamp(nullptr, true);
    EXPECT_EQ(plain.size(), 19u);
    EXPECT_EQ(millis.size(), 23u);
    EXPECT_EQ(plain[4], '/');
    EXPECT_EQ(plain[10], ' ');
    EXPECT_EQ(millis[19], '.');
    EXPECT_EQ(std::stoi(plain.substr(0, 4)), tm.tm_year + 1900);
}

TEST(SystemErrorTest, FormatsCodeTextAndContext) {
    EXPECT_EQ(FormatSystemError(ENOENT, "CreateProcess"),
              "Error[2]: No such file or directory, in: CreateProcess");
    EXPECT_EQ(FormatSystemError(EACCES), "Error[13]: Permission denied, in: Unspecified");
    EXPECT_EQ(FormatSystemError(99999, "X"), "Error[99999]: , in: X");
    EXPECT_FALSE(IsWindowsNT());
}

} // namespace
} // namespace orvix
