// cvs's ignore rules: the built-in list, the user's and the repository's files, $CVSIGNORE
// and each folder's .cvsignore, with "!" clearing what came before.
#include "workingcopy/cvs_ignore.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix::workingcopy {
namespace {

struct NameCase {
    const char* name;
    bool ignored;
};

TEST(IgnoreListTest, TheBuiltInListIsCvss) {
    const IgnoreList list = IgnoreList::Defaults();
    const std::vector<NameCase> cases = {
        {"main.o", true},     {"main.c", false},      {"libcalc.a", true},   {"calc.so", true},
        {"calc.so.1", false}, {"core", true},         {"core.c", false},     {"main.c~", true},
        {"#main.c#", true},   {".#main.c.1.2", true}, {",main.c", true},     {"_$x", true},
        {"x$", true},         {"old.orig", true},     {"fix.rej", true},     {"a.BAK", true},
        {"a.Bak", false},     {"tags", true},         {"TAGS", true},        {"Tags", false},
        {"CVS", true},        {"CVS.adm", true},      {"RCS", true},         {"SCCS", true},
        {"RCSLOG", true},     {"cvslog.1", true},     {".make.state", true}, {".nse_depinfo", true},
        {".del-x", true},     {"prog.exe", true},     {"x.obj", true},       {"x.olb", true},
        {"x.Z", true},        {"x.elc", true},        {"x.ln", true},        {"x.old", true},
        {"x.bak", true},      {"Makefile", false},    {".cvsignore", false}, {"mul.o.c", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(list.Matches(c.name), c.ignored) << c.name;
}

TEST(IgnoreListTest, PatternsAreSeparatedByWhiteSpaceAndABangClears) {
    IgnoreList list = IgnoreList::Defaults();
    list.Add("*.log  build?\n\t*.tmp\r\n");
    EXPECT_TRUE(list.Matches("run.log"));
    EXPECT_TRUE(list.Matches("build1"));
    EXPECT_FALSE(list.Matches("build12"));
    EXPECT_TRUE(list.Matches("x.tmp"));
    EXPECT_TRUE(list.Matches("main.o"));
    list.Add("*.c ! *.h");
    EXPECT_FALSE(list.Matches("main.o")); // the built-in list is gone too
    EXPECT_FALSE(list.Matches("main.c"));
    EXPECT_FALSE(list.Matches("run.log"));
    EXPECT_TRUE(list.Matches("main.h"));
    EXPECT_EQ(list.Patterns(), std::vector<std::string>{"*.h"});
    IgnoreList brackets;
    brackets.Add("[a-c]*.dat");
    EXPECT_TRUE(brackets.Matches("b1.dat"));
    EXPECT_FALSE(brackets.Matches("d1.dat"));
}

TEST(CvsIgnoreTest, EverySourceCountsInCvssOrderAndAFoldersFileOnlyThere) {
    test::TempDir temp;
    const std::string home = temp / "home";
    test::WriteFile(home + "/.cvsignore", "*.user\n");
    // A local repository whose CVSROOT/cvsignore names *.gen.
    test::WriteFile(temp / "repo/CVSROOT/cvsignore", "*.gen\n");
    test::WriteFile(temp / "wc/CVS/Root", temp / "repo" + "\n");
    test::WriteFile(temp / "wc/.cvsignore", "local.txt\n");
    test::WriteFile(temp / "wc/sub/CVS/Root", ":local:" + temp / "repo" + "\n");
    test::WriteFile(temp / "other/CVS/Root", ":pserver:u@host:/cvs\n");

    CvsIgnore ignore(home, std::string("*.env"));
    const std::vector<std::pair<std::string, bool>> cases = {
        {temp / "wc/main.o", true},         // built in
        {temp / "wc/a.gen", true},          // the repository's file
        {temp / "wc/a.user", true},         // ~/.cvsignore
        {temp / "wc/a.env", true},          // $CVSIGNORE
        {temp / "wc/local.txt", true},      // the folder's own .cvsignore
        {temp / "wc/sub/local.txt", false}, // ... which does not reach below it
        {temp / "wc/sub/a.gen", true},      // :local: is local too
        {temp / "other/a.gen", false},      // a remote repository's file is not read
        {temp / "other/a.user", true},      {temp / "wc/main.c", false},
    };
    for (const auto& [path, ignored] : cases)
        EXPECT_EQ(ignore.IsIgnored(path), ignored) << path;

    // "!" in $CVSIGNORE clears the list before it; a folder's file may start again.
    CvsIgnore cleared(home, std::string("! *.env"));
    EXPECT_FALSE(cleared.IsIgnored(temp / "wc/main.o"));
    EXPECT_FALSE(cleared.IsIgnored(temp / "wc/a.user"));
    EXPECT_TRUE(cleared.IsIgnored(temp / "wc/a.env"));
    EXPECT_TRUE(cleared.IsIgnored(temp / "wc/local.txt"));
    test::WriteFile(temp / "wc/sub/.cvsignore", "!\n");
    CvsIgnore fresh(home, std::nullopt);
    EXPECT_FALSE(fresh.IsIgnored(temp / "wc/sub/main.o"));
    EXPECT_TRUE(fresh.IsIgnored(temp / "wc/main.o"));
}

} // namespace
} // namespace orvix::workingcopy
