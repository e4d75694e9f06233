/*
 * Tests the two functions that read a single Entries line: one splits it into its fields, the
 * other decides whether it belongs to a given file name. Each test runs a table of lines,
 * including truncated and malformed ones, against fixed answers. The functions take plain text, so
 * no files are needed.
 */
#include "workingcopy/entry_line.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

TEST(SplitEntryLineTest, Fields) {
    struct Case {
        const char* line;
        // A field counts only once a slash closes it, so the 1.1 that ends a truncated line is
        // dropped. The last field takes the rest, slashes included: Tbranch/x becomes T=branch/x.
        // A lone T or another letter such as N gives an empty tagdate.
        EntryFields expected;
    } cases[] = {
        {"/main.cpp/1.4/Sun Feb  5 10:11:12 2006//",
         {"main.cpp", "1.4", "Sun Feb  5 10:11:12 2006", "", ""}},
        {"/a.c/1.1//-kb/", {"a.c", "1.1", "", "-kb", ""}},
        // A truncated line: the revision is not taken for the name, later fields stay empty.
        {"/a.c/1.1", {"a.c", "", "", "", ""}},
        {"/a.c/", {"a.c", "", "", "", ""}},
        {"/a.c/1.2/ts//Trel_2", {"a.c", "1.2", "ts", "", "T=rel_2"}},
        {"/a.c/1.2/ts//D2006.01.31.00.00.00", {"a.c", "1.2", "ts", "", "D=2006.01.31.00.00.00"}},
        {"/a.c/1.2/ts//Nrel_2", {"a.c", "1.2", "ts", "", ""}},
        {"/a.c/1.2/ts//T", {"a.c", "1.2", "ts", "", ""}},
        {"/a.c/1.2/ts//", {"a.c", "1.2", "ts", "", ""}},
        {"/a.c/-1.3/ts/-kkv/Tbranch/x", {"a.c", "-1.3", "ts", "-kkv", "T=branch/x"}},
        {"/n.c/0/Result of merge+Sun Feb  5 10:11:12 2006//",
         {"n.c", "0", "Result of merge+Sun Feb  5 10:11:12 2006", "", ""}},
        {"D/sub////", {"sub", "", "", "", ""}},
        {"D", {"", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
        {"garbage without slashes", {"", "", "", "", ""}},
        {"////////", {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const EntryFields f = SplitEntryLine(c.line);
        EXPECT_EQ(f.name, c.expected.name) << c.line;
        EXPECT_EQ(f.revision, c.expected.revision) << c.line;
        EXPECT_EQ(f.timestamp, c.expected.timestamp) << c.line;
        EXPECT_EQ(f.options, c.expected.options) << c.line;
        EXPECT_EQ(f.tagdate, c.expected.tagdate) << c.line;
    }
}

TEST(EntryLineMatchesTest, NamesByStyle) {
    using platform::PathStyle;
    // The name must be followed by a slash, so neither main.cpp.bak nor a line ending right after
    // the name matches. An empty name matches nothing, even a line whose name is empty.
    struct Case {
        const char* line;
        const char* name;
        PathStyle style;
        bool matches;
    } cases[] = {
        {"/main.cpp/1.1/ts//", "main.cpp", PathStyle::Native, true},
        {"/main.cpp/1.1/ts//", "Main.CPP", PathStyle::Native, false},
        {"/main.cpp/1.1/ts//", "Main.CPP", PathStyle::Windows, true},
        {"/main.cpp.bak/1.1/ts//", "main.cpp", PathStyle::Native, false},
        {"/main.cpp.bak/1.1/ts//", "main.cpp", PathStyle::Windows, false},
        {"D/main.cpp////", "main.cpp", PathStyle::Native, false},
        {"/main.cpp", "main.cpp", PathStyle::Native, false},
        {"//1.1/ts//", "", PathStyle::Native, false},
    };
    // The name is printed as well because several rows share one line.
    for (const auto& c : cases)
        EXPECT_EQ(EntryLineMatches(c.line, c.name, c.style), c.matches) << c.line << " " << c.name;
}

} // namespace
} // namespace orvix
