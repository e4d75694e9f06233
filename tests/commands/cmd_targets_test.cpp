/*
 * Checks the forms that target paths take on their way to a cvs command line: quoted text, file
 * arguments, and groups by folder. Most tests are round trips, in which a path is written by one
 * function and must come back unchanged from its reader, either CollectTargetPaths or
 * platform::SplitCommandLine. A shared list of awkward names feeds the quoting test and the test
 * of a whole command line.
 */
#include "commands/cmd_targets.h"

#include "engine/cmd_args.h"
#include "engine/text_utils.h"
#include "platform/command_line.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using Strings = std::vector<std::string>;

// Each name carries something a reader could misinterpret: blanks, quotes, backslashes before a
// quote or at the end, a lone ">", a leading "-", or white space at either end.
const Strings kAwkwardNames = {
    "plain.c",
    "a b.c",
    "two  blanks.c",
    "quote\"inside.c",
    "\"wrapped\"",
    "back\\slash.c",
    "ends with backslash\\",
    "backslash before quote\\\".c",
    "\\\\\"\"\\",
    "a;b $(x).c",
    "new\nline.c",
    "tab\there.c",
    ">",
    "a > b",
    "x\"",
    "trail ",
    " lead",
    "nl\n",
    "-rHEAD.c",
    "*star.c",
    "'single'.c",
};

TEST(CmdTargetsTest, QuotedTargetsSplitBackUnchanged) {
    for (const auto& name : kAwkwardNames)
        EXPECT_EQ(platform::SplitCommandLine(QuoteTarget(name)), Strings{name}) << name;
}

// Every text of up to five characters over the characters that matter to the splitter.
TEST(CmdTargetsTest, QuotedTargetsSplitBackUnchangedExhaustively) {
    // Five characters and lengths one to five make 5 + 25 + 125 + 625 + 3125 = 3905 texts. The
    // empty text is only the seed.
    const std::string alphabet = "a\\\" \t";
    std::vector<std::string> texts = {""};
    for (int length = 0; length < 5; ++length) {
        std::vector<std::string> longer;
        for (const auto& text : texts)
            for (char c : alphabet)
                longer.push_back(text + c);
        for (const auto& text : longer) {
            // The second word shows that a text ending in a backslash or quote does not swallow
            // the separator and run into the next argument.
            const std::string line = QuoteTarget(text) + " " + QuoteTarget("next");
            ASSERT_EQ(platform::SplitCommandLine(line), (Strings{text, "next"})) << text;
        }
        texts = std::move(longer);
    }
}

TEST(CmdTargetsTest, TargetsTextReadsBackAsThePaths) {
    const Strings paths = {"/w/a b.c", "/w/q\"uote.c", "/x/-rHEAD.c", "/y/a;b $(x).c"};
    EXPECT_EQ(CollectTargetPaths(MakeTargetsText(paths)), paths);
    EXPECT_EQ(MakeTargetsText({"/w/a.c"}), "\"/w/a.c\" ");
    EXPECT_EQ(MakeTargetsText({}), "");
}

// Quoted items that are empty or hold only white space name no target and are dropped, so the
// second text yields just "/w/c.c".
TEST(CmdTargetsTest, CollectionReadsThePlainQuotesOfCCmdArgs) {
    CCmdArgs args({"/w/a b.c", "/w/b.c"}, 1, "update ");
    EXPECT_EQ(CollectTargetPaths(args.GetTargets()), (Strings{"/w/a b.c", "/w/b.c"}));
    EXPECT_EQ(CollectTargetPaths("  \"/w/c.c\"  \"\"  \" \t\"  "), Strings{"/w/c.c"});
    EXPECT_TRUE(CollectTargetPaths("").empty());
}

// Quotes wrapped around a whole path are removed on the way in, while a quote inside a name
// belongs to it and stays.
TEST(CmdTargetsTest, CCmdArgsKeepsThePathsAndQuotesThemOnlyInItsText) {
    CCmdArgs args({"\"/w/a b.c\"", "/w/q\"uote.c"}, 1, "update ");
    EXPECT_EQ(args.GetTargetPaths(), (Strings{"/w/a b.c", "/w/q\"uote.c"}));
    EXPECT_EQ(args.GetTargets(), MakeTargetsText(args.GetTargetPaths()));
    EXPECT_EQ(CCmdArgs({}, 1, "update ").GetTargets(), "");
}

// White space at either end is part of a file name; a trimmed name would be another file.
TEST(CmdTargetsTest, NamesKeepWhiteSpaceAtTheirEnds) {
    const Strings paths = {"/w/trail ", "/w/nl\n", " lead.c", "/w/\ttab"};
    EXPECT_EQ(CollectTargetPaths(MakeTargetsText(paths)), paths);
    EXPECT_TRUE(NamesNoTarget(" \t\n"));
    EXPECT_FALSE(NamesNoTarget(" x "));
}

struct FileArgumentCase {
    std::string name;
    std::string argument;
};

class FileArgumentTest : public ::testing::TestWithParam<FileArgumentCase> {};

TEST_P(FileArgumentTest, FormsTheArgument) {
    EXPECT_EQ(FileArgument(GetParam().name), GetParam().argument);
}

// The "./" prefix goes inside the quotes, so "-a b" becomes "./-a b" in quotes, and an inner quote
// is doubled. A lone ">" is quoted because it would read as a redirection; "a>b" needs no quotes.
INSTANTIATE_TEST_SUITE_P(
    Names, FileArgumentTest,
    ::testing::Values(FileArgumentCase{"b.c", "b.c"}, FileArgumentCase{"a b.c", "\"a b.c\""},
                      FileArgumentCase{"-rHEAD.c", "./-rHEAD.c"},
                      FileArgumentCase{"-a b", "\"./-a b\""},
                      FileArgumentCase{"a;b$(x).c", "a;b$(x).c"}, FileArgumentCase{">", "\">\""},
                      FileArgumentCase{"a>b", "a>b"}, FileArgumentCase{"q\"t", "\"q\"\"t\""},
                      FileArgumentCase{"nl\n", "\"nl\n\""}),
    orvix::test::NameFrom<&FileArgumentCase::name>);

// A line of file arguments keeps every name through the runner's two readings: the
// redirection cut and the splitter.
TEST(CmdTargetsTest, FileListSurvivesRedirectionCutAndSplitting) {
    TargetGroup group{"/w", kAwkwardNames};
    std::string line = "cvs update " + group.FileList() + " > out.txt";
    std::string file;
    // The cut comes first and shortens the line in place, so it must pass over the quoted ">" and
    // "a > b" and find only the real redirection at the end.
    SplitRedirection(line, file);
    EXPECT_EQ(file, "out.txt");
    Strings expected = {"cvs", "update"};
    for (const auto& name : kAwkwardNames)
        expected.push_back(name.starts_with('-') ? "./" + name : name);
    EXPECT_EQ(platform::SplitCommandLine(line), expected);
}

// Folders and the names within them are both sorted, whatever order the paths came in.
TEST(CmdTargetsTest, GroupsComeInFolderOrderAndShareAFolder) {
    auto groups = GroupTargetsByFolder({"/z/c.c", "/w/b.c", "/x/d.c", "/w/a b.c"});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].folder, "/w");
    EXPECT_EQ(groups[0].names, (Strings{"a b.c", "b.c"}));
    EXPECT_EQ(groups[0].FileList(), "\"a b.c\" b.c");
    EXPECT_EQ(groups[1].folder, "/x");
    EXPECT_EQ(groups[2].folder, "/z");
}

TEST(CmdTargetsTest, FoldersDifferingInCaseAreDifferentFolders) {
    // The native file system tells letter case apart.
    auto groups = GroupTargetsByFolder({"/w/a.c", "/W/b.c"});
    EXPECT_EQ(groups.size(), 2u);
}

// "/w/sub/" and "/w/sub/a.c" share a folder but stay two groups: an empty name list means the
// whole folder, and merging would lose either that or the single file. "/top.c" keeps "/" as its
// folder instead of an empty one.
TEST(CmdTargetsTest, RootFilesFolderPathsAndBareNames) {
    auto groups = GroupTargetsByFolder({"/top.c", "/w/sub/", "/w/sub/a.c", "bare.c", "other.c"});
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].folder, "/");
    EXPECT_EQ(groups[0].names, Strings{"top.c"});
    EXPECT_EQ(groups[1].folder, "/w/sub");
    EXPECT_TRUE(groups[1].names.empty());
    EXPECT_EQ(groups[2].folder, "/w/sub");
    EXPECT_EQ(groups[2].names, Strings{"a.c"});
    // Without a folder every name runs on its own in the current folder.
    EXPECT_EQ(groups[3].folder, "");
    EXPECT_EQ(groups[3].names, Strings{"bare.c"});
    EXPECT_EQ(groups[4].names, Strings{"other.c"});
}

} // namespace
} // namespace orvix
