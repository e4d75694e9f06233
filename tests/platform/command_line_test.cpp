/*
 * Checks two functions that undo each other: SplitCommandLine cuts a line into words by the
 * Windows quoting rules, and QuoteArgument writes one word so that the splitter gives it back
 * unchanged. The table fixes the splitter's rules first. The quoting tests then rely on it for
 * round trips, and also pin the exact quoted text.
 */
#include "platform/command_line.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvix::platform {
namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase. The brackets make leading and trailing blanks visible in a failure.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << "[" << c.line << "]";
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsAsTheWindowsRuntimeDoes) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words) << GetParam().line;
}

// Quotes group characters without ending a word, so a"b c"d is the single word "ab cd", and a bare
// pair of quotes is an empty word. In \\"x y\\" the first two backslashes give one and the quote
// opens a group, the blank is kept, then two more give one and the quote closes: \x y\. In "a"" b"
// c the doubled quote leaves the group open, so the next blank still belongs to the first word.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   \t ", {}},
        SplitCase{"cvs -z8 update", {"cvs", "-z8", "update"}},
        SplitCase{"  cvs   update  ", {"cvs", "update"}},
        SplitCase{"cvs\tupdate", {"cvs", "update"}},
        SplitCase{R"(cvs update "my file.c")", {"cvs", "update", "my file.c"}},
        SplitCase{R"(a"b c"d)", {"ab cd"}}, SplitCase{R"("")", {""}},
        SplitCase{R"(a "" b)", {"a", "", "b"}},
        // Backslashes only matter before a quote.
        SplitCase{R"(C:\dir\file.c)", {R"(C:\dir\file.c)"}}, SplitCase{R"(a\\b)", {R"(a\\b)"}},
        SplitCase{R"(\"x\")", {R"("x")"}},       // 1 backslash: literal quote
        SplitCase{R"(\\"x y\\")", {R"(\x y\)"}}, // 2 backslashes: one, and grouping
        SplitCase{R"(\\\"x)", {R"(\"x)"}},       // 3 backslashes: one and a literal quote
        SplitCase{R"("a\\" b)", {R"(a\)", "b"}},
        // A doubled quote inside quotes is one literal quote.
        SplitCase{R"("a""b")", {R"(a"b)"}}, SplitCase{R"(-m "say ""hi""")", {"-m", R"(say "hi")"}},
        SplitCase{R"("""")", {R"(")"}}, SplitCase{R"("a"" b" c)", {R"(a" b)", "c"}},
        // Outside quotes two quotes open and close a group: nothing literal.
        SplitCase{R"(a""b)", {"ab"}},
        // An even run before a doubled quote inside quotes: half the run, then one quote.
        SplitCase{R"("x\\""y")", {R"(x\"y)"}}, SplitCase{R"(\\\\"a b")", {R"(\\a b)"}},
        SplitCase{R"(end\\)", {R"(end\\)"}},
        // Shell characters are ordinary characters.
        SplitCase{R"(cvs update "a;b $(x) `y` & z.c")", {"cvs", "update", "a;b $(x) `y` & z.c"}},
        SplitCase{"a;b", {"a;b"}}, SplitCase{"$HOME", {"$HOME"}},
        // An unterminated quote runs to the end.
        SplitCase{R"("open ended)", {"open ended"}}),
    orvix::test::NameFrom<&SplitCase::line>);

TEST(QuoteArgumentTest, RoundTripsThroughTheSplitter) {
    // The empty word must be quoted or it would vanish from the line. A path with a blank and a
    // final backslash needs that backslash doubled, or it would turn the closing quote into a
    // literal one.
    const std::vector<std::string> arguments = {"plain",
                                                "",
                                                "with blank",
                                                R"(quote"inside)",
                                                R"(trail\)",
                                                R"(back\"slash)",
                                                R"(C:\Program Files\x\)",
                                                "a;b $(x) `y` &",
                                                "tab\there",
                                                R"(\\server\share)"};
    // Each word is followed by a blank, including the last; trailing blanks add no word, so the
    // lists can be compared directly.
    std::string line;
    for (const auto& a : arguments)
        line += QuoteArgument(a) + " ";
    EXPECT_EQ(SplitCommandLine(line), arguments) << line;

    // The second round forces quotes even around words that do not need them, which brings the
    // final-backslash rule to bear on the rest of the list.
    std::string always;
    for (const auto& a : arguments)
        always += QuoteArgument(a, true) + " ";
    EXPECT_EQ(SplitCommandLine(always), arguments) << always;
}

// An inner quote is written doubled, not as a backslash and a quote. For back\"slash the backslash
// before the quote is doubled as well, giving "back\\""slash"; the splitter halves the backslashes
// and reads the pair as one quote.
TEST(QuoteArgumentTest, QuotesPairUpSoThatQuotedStretchesCanBeFound) {
    struct Case {
        const char* argument;
        bool always;
        const char* quoted;
    } cases[] = {
        {"plain", false, "plain"},
        {"plain", true, R"("plain")"},
        {"", false, R"("")"},
        {R"(a\b)", false, R"(a\b)"},
        {R"(quote"inside)", false, R"("quote""inside")"},
        {R"(back\"slash)", false, R"("back\\""slash")"},
        {R"(trail\)", true, R"("trail\\")"},
        {R"(x" --force "y)", false, R"("x"" --force ""y")"},
    };
    for (const auto& c : cases) {
        const std::string quoted = QuoteArgument(c.argument, c.always);
        EXPECT_EQ(quoted, c.quoted) << c.argument;
        // An even count lets a simple scan that flips at each quote find the quoted stretches. In
        // "x"" --force ""y" the doubled quote closes and reopens at once, so --force stays inside;
        // with backslash-escaped quotes the same scan would place it outside.
        EXPECT_EQ(std::count(quoted.begin(), quoted.end(), '"') % 2, 0) << quoted;
        EXPECT_EQ(SplitCommandLine(quoted), std::vector<std::string>{c.argument}) << quoted;
    }
}

} // namespace
} // namespace orvix::platform
