/*
 * Pins the small text helpers used around command lines, paths and messages, mostly as tables of
 * an input and its exact result. Many helpers change their argument in place, so those loops first
 * copy the row's input into a string of its own. Path rows name the style they follow, and native
 * rows are skipped where native paths are Windows paths, because they state the POSIX rules.
 */
#include "engine/text_utils.h"

#include "platform/path_style.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

// The result says whether the text ends up quoted, not whether it was changed: text that already
// has one pair returns true and stays the same. Doubled outer quotes shrink to one pair, and empty
// text is never quoted, even with the always flag.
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

// Text that is not empty after trimming ends in exactly one blank, so another argument can be
// appended directly. Blank text becomes empty, and blanks inside stay.
TEST(TrimAndSpaceTest, Cases) {
    std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"   ", ""}, {"a", "a "}, {"  a b \t\r\n", "a b "}, {"-z8 ", "-z8 "}};
    for (auto [in, out] : cases) {
        std::string text = in;
        TrimAndSpace(text);
        EXPECT_EQ(text, out) << in;
    }
}

// The keep flag leaves the separator at the end of the folder. The result is false when the path
// has no separator of its style.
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
        // The native rows pin the POSIX rules; on Windows the native style is the Windows one.
        if (c.style == PathStyle::Native && platform::kNativePathsAreWindows)
            continue;
        // The preset text shows that a path without a separator leaves the folder untouched, while
        // the name still receives the whole path.
        std::string name, dir = "unchanged";
        EXPECT_EQ(SplitPath(c.path, name, dir, c.keep, c.style), c.result) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(dir, c.dir) << c.path;
    }
}

TEST(SplitExtensionTest, Cases) {
    // The presets show that a name without a dot leaves both outputs alone. That check must come
    // first, because the later calls overwrite them.
    std::string base = "b", ext = "e";
    EXPECT_FALSE(SplitExtension("Makefile", base, ext));
    EXPECT_EQ(base, "b");
    EXPECT_EQ(ext, "e");
    // The last dot splits, so only "gz" is the extension. A leading dot counts as well, which
    // gives .cvsignore an empty base.
    EXPECT_TRUE(SplitExtension("a.tar.gz", base, ext));
    EXPECT_EQ(base, "a.tar");
    EXPECT_EQ(ext, "gz");
    EXPECT_TRUE(SplitExtension(".cvsignore", base, ext));
    EXPECT_EQ(base, "");
    EXPECT_EQ(ext, "cvsignore");
}

// The folder is compared before the name, so everything in C:\w sorts before C:\w\sub, and the
// files of a folder stay together.
TEST(ComparePathsTest, WindowsStyleIgnoresCaseAndOrdersFolderFirst) {
    const auto w = PathStyle::Windows;
    EXPECT_GT(ComparePaths("C:\\w\\b.c", "c:\\W\\a.c", w), 0);
    EXPECT_GT(ComparePaths("C:\\w\\sub\\x.c", "C:\\w\\b.c", w), 0);
    EXPECT_GT(ComparePaths("C:\\w\\sub\\x.c", "c:\\W\\a.c", w), 0);
    EXPECT_EQ(ComparePaths("C:\\W\\A.C", "c:\\w\\a.c", w), 0);
    EXPECT_LT(ComparePaths("ABC", "abd", w), 0);

    std::vector<std::string> paths = {"C:\\w\\sub\\x.c", "C:\\w\\b.c", "c:\\W\\a.c"};
    // The second argument asks for descending order, which turns round folders and names alike.
    SortPaths(paths, false, w);
    EXPECT_EQ(paths, (std::vector<std::string>{"c:\\W\\a.c", "C:\\w\\b.c", "C:\\w\\sub\\x.c"}));
    SortPaths(paths, true, w);
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\w\\sub\\x.c", "C:\\w\\b.c", "c:\\W\\a.c"}));
}

TEST(ComparePathsTest, NativeStyleIsCaseSensitiveAndOrdersFolderFirst) {
    if (platform::kNativePathsAreWindows)
        GTEST_SKIP() << "pins the POSIX native rules";
    EXPECT_GT(ComparePaths("/w/b.c", "/w/a.c"), 0);
    EXPECT_GT(ComparePaths("/w/sub/x.c", "/w/b.c"), 0);
    EXPECT_NE(ComparePaths("/W/a.c", "/w/a.c"), 0);
    EXPECT_LT(ComparePaths("/W/a.c", "/w/a.c"), 0); // 'W' sorts before 'w'
    EXPECT_EQ(ComparePaths("/w/a.c", "/w/a.c"), 0);

    std::vector<std::string> paths = {"/w/sub/x.c", "/w/b.c", "/w/a.c", "/w/B.c"};
    // With no style given, the native rules apply. Upper case sorts first, so B.c comes before
    // a.c.
    SortPaths(paths, false);
    EXPECT_EQ(paths, (std::vector<std::string>{"/w/B.c", "/w/a.c", "/w/b.c", "/w/sub/x.c"}));
}

// Each Windows row beside its Linux counterpart under the native style.
TEST(ComparePathsTest, TableUnderBothStyles) {
    const auto W = PathStyle::Windows;
    const auto N = PathStyle::Native;
    // The sign is that of comparing a with b: 1 when a sorts after b, 0 when they are equal, -1
    // when it sorts before.
    struct Case {
        PathStyle style;
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        // Same folder, names decide; Windows ignores case, Linux does not.
        {W, "C:\\w\\b.c", "c:\\W\\a.c", 1},
        {N, "/w/b.c", "/w/a.c", 1},
        {N, "/w/b.c", "/W/a.c", 1}, // folders differ: 'W' before 'w'
        {W, "C:\\w\\A.C", "c:\\W\\a.c", 0},
        {N, "/w/A.c", "/w/a.c", -1},
        // The folder comes first: w before w\sub, whatever the names.
        {W, "C:\\w\\sub\\x.c", "C:\\w\\b.c", 1},
        {W, "C:\\w\\sub\\a.c", "c:\\W\\z.c", 1},
        {N, "/w/sub/a.c", "/w/z.c", 1},
        {N, "/w/a.c", "/w/sub/a.c", -1},
        // Without a separator in one of them the whole texts compare.
        {W, "b.c", "C:\\w\\a.c", -1},
        {W, "ABC", "abd", -1},
        {N, "b.c", "/w/a.c", 1},
        {N, "abc", "abd", -1},
        {N, "B.c", "a.c", -1},
        // The other style's separator is an ordinary character.
        {N, "w\\b.c", "w\\a.c", 1},
        {W, "w/b.c", "W/B.C", 0},
    };
    for (const auto& c : cases) {
        if (c.style == N && platform::kNativePathsAreWindows)
            continue; // the POSIX native rules
        // Only the sign of the result is fixed, so it is reduced first: 7 gives 1 - 0 = 1, and -3
        // gives 0 - 1 = -1.
        const int r = ComparePaths(c.a, c.b, c.style);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the two paths must turn the sign round. A sort relies on this, as an order that
        // contradicts itself has no defined result.
        const int back = ComparePaths(c.b, c.a, c.style);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// Beside the order, this pins that the sort is stable: two spellings that are equal under Windows
// rules keep their input order, while the native style puts A.c before a.c.
TEST(SortPathsTest, TableUnderBothStyles) {
    struct Case {
        PathStyle style;
        bool descending;
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        {PathStyle::Windows,
         false,
         {"C:\\w\\sub\\x.c", "C:\\w\\b.c", "c:\\W\\a.c"},
         {"c:\\W\\a.c", "C:\\w\\b.c", "C:\\w\\sub\\x.c"}},
        {PathStyle::Windows,
         true,
         {"c:\\W\\a.c", "C:\\w\\sub\\x.c", "C:\\w\\b.c"},
         {"C:\\w\\sub\\x.c", "C:\\w\\b.c", "c:\\W\\a.c"}},
        {PathStyle::Native,
         false,
         {"/w/sub/x.c", "/w/b.c", "/w/a.c"},
         {"/w/a.c", "/w/b.c", "/w/sub/x.c"}},
        {PathStyle::Native,
         true,
         {"/w/a.c", "/w/sub/x.c", "/w/b.c"},
         {"/w/sub/x.c", "/w/b.c", "/w/a.c"}},
        // Equal under Windows rules: the input order stays.
        {PathStyle::Windows, false, {"C:\\w\\A.c", "c:\\w\\a.C"}, {"C:\\w\\A.c", "c:\\w\\a.C"}},
        {PathStyle::Native, false, {"/w/a.c", "/w/A.c"}, {"/w/A.c", "/w/a.c"}},
    };
    for (auto& c : cases) {
        if (c.style == PathStyle::Native && platform::kNativePathsAreWindows)
            continue; // the POSIX native rules
        SortPaths(c.in, c.descending, c.style);
        EXPECT_EQ(c.in, c.out);
    }
}

// Only a > that stands alone between blanks and outside quotes redirects, so "a>b", ">out.txt" and
// "x > y" in quotes stay in the command. Runs of blanks in the command shrink to one. After the
// first >, a further one is dropped and its words join the file: "> a > b" gives "a b". Quotes
// around the file name are kept.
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
        // The stale text shows that the file is cleared when the command has no redirection.
        std::string command = c.in, file = "stale";
        SplitRedirection(command, file);
        EXPECT_EQ(command, c.command) << c.in;
        EXPECT_EQ(file, c.file) << c.in;
    }
}

// The mark is a leading asterisk. It is removed when found, and the result tells whether it was
// there; empty text has none.
TEST(StripDetachMarkTest, Cases) {
    std::string a = "*tkcvs", b = "cvs", c = "";
    EXPECT_TRUE(StripDetachMark(a));
    EXPECT_EQ(a, "tkcvs");
    EXPECT_FALSE(StripDetachMark(b));
    EXPECT_EQ(b, "cvs");
    EXPECT_FALSE(StripDetachMark(c));
}

// The flag picks the line end: true gives "\n", false gives "\r\n". Mixed input comes out uniform,
// and a lone "\r" at the end is dropped.
TEST(LineEndsTest, NormalizeAndEscape) {
    std::string t = "a\r\nb\nc\r";
    NormalizeLineEnds(t, false);
    EXPECT_EQ(t, "a\r\nb\r\nc");
    t = "a\r\nb\nc\r";
    NormalizeLineEnds(t, true);
    EXPECT_EQ(t, "a\nb\nc");
    t = "line1\r\nline2\n";
    // Both kinds of line end become the two characters backslash and n, and no carriage return is
    // left over.
    EscapeNewlines(t);
    EXPECT_EQ(t, "line1\\nline2\\n");
}

// Protocol mode escapes each backslash and each quote, so x\"y turns into x\\\"y. Plain mode
// leaves backslashes alone and escapes only a quote that has none before it, so text that is
// already escaped is not escaped twice.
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

// The date takes 10 characters, a blank follows, and the time takes 8, which makes 19. The
// milliseconds add a dot and three digits, which makes 23. The time structure is optional, as the
// second call passes null.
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

// The C library's texts for errno values.
TEST(SystemErrorTest, FormatsCodeTextAndContext) {
    if (platform::kNativePathsAreWindows)
        GTEST_SKIP() << "pins the POSIX C library's texts";
    // The context follows the system's text, and "Unspecified" stands in when none is given. A
    // code without a known text leaves its place empty, which explains the ": ," for 99999.
    EXPECT_EQ(FormatSystemError(ENOENT, "CreateProcess"),
              "Error[2]: No such file or directory, in: CreateProcess");
    EXPECT_EQ(FormatSystemError(EACCES), "Error[13]: Permission denied, in: Unspecified");
    EXPECT_EQ(FormatSystemError(99999, "X"), "Error[99999]: , in: X");
    // False is certain here, because the skip above has already left the test on Windows.
    EXPECT_FALSE(IsWindowsNT());
}

} // namespace
} // namespace orvix
