/*
 * Checks how targets, options and settings become a cvs command line and how that line is cut
 * again into arguments, output file and detached flag. Results are compared to the exact blank,
 * since the pieces are joined by plain concatenation. Settings and child environment are
 * process-wide, so the fixture resets them around each test.
 */
#include "engine/cmd_args.h"
#include "engine/cvs_invocation.h"

#include "engine/text_utils.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

class CmdArgsTest : public ::testing::Test {
protected:
    void SetUp() override { settings::ResetSettingsToDefaults(); }
    // The environment is reset before HOME is captured again; otherwise a value set by a test
    // would stay the captured one for later tests.
    void TearDown() override {
        settings::ResetSettingsToDefaults();
        platform::ChildEnvironment::Instance().Reset();
        CaptureHome();
    }
};

TEST_F(CmdArgsTest, TargetsAreQuotedAndSeparatedByOneBlank) {
    // Every target is followed by a blank, the last too, and one that arrives in quotes gets no
    // second pair.
    CCmdArgs args({"a.c", "\"my file.c\"", "sub dir/x.c"}, 1, "update ");
    EXPECT_EQ(args.GetTargets(), "\"a.c\" \"my file.c\" \"sub dir/x.c\" ");
    EXPECT_EQ(CCmdArgs({}, 1, "update ").GetTargets(), "");
}

// Names with blanks, quotes and shell characters reach a child as one argument each, along
// the road a run takes: targets text, redirection cut, splitter, spawn.
TEST_F(CmdArgsTest, EveryTargetReachesTheChildAsOneArgument) {
    // A backslash before the closing quote must not escape it, and a > inside a name must not
    // count as redirection.
    const std::vector<std::string> names = {
        "my file.c",     "a;b.c",      "$HOME.c",   "`id`.c",    "a&b | c.c", "say \"hi\".c",
        "x\" -d \"y",    "trail\\",    "tab\tname", "> out.txt", ">",         "a>b",
        "back\\\"slash", "two  blanks"};
    // With 0 no cvs is put in front, so printf is the program; it repeats its format for each
    // argument, giving every name its own brackets.
    CCmdArgs args(names, 0, "printf [%s]\\n ");
    EXPECT_EQ(CCmdArgs({"\"quoted.c\""}, 1, "log ").GetTargets(), "\"quoted.c\" ");

    std::string line = args.GetCommand() + args.GetTargets();
    std::string file;
    SplitRedirection(line, file);
    EXPECT_EQ(file, "") << line;
    std::vector<std::string> argv = platform::SplitCommandLine(line);
    ASSERT_EQ(argv.size(), names.size() + 2) << line;
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 2, argv.end()), names) << line;

    std::string expected;
    for (const auto& name : names)
        expected += "[" + name + "]\n";
    test::RunResult run = test::Run(argv);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);
}

TEST_F(CmdArgsTest, GetCommandJoinsPreOptionsCommandAndOptions) {
    EXPECT_EQ(CCmdArgs({"a.c"}, 1, "update ", "", "-n ").GetCommand(), "cvs -n update ");
    EXPECT_EQ(CCmdArgs({"a.c"}, 1, "add ", "-kb ").GetCommand(), "cvs add -kb ");
    EXPECT_EQ(CCmdArgs({"a.c"}, 0, "tkcvs -log", "-x ").GetCommand(), "tkcvs -log");
}

TEST_F(CmdArgsTest, WorkedExampleExpandsAndLosesTheDoubleBlank) {
    settings::CVSMessages = 1;
    // The blanks double because "-q -z8 " ends in one and the rest, " update", begins with one.
    std::string line = ExpandCvsPrefix("cvs update ", "cvs");
    EXPECT_EQ(line, "cvs -q -z8  update");
    std::string file;
    SplitRedirection(line, file);
    EXPECT_EQ(line, "cvs -q -z8 update");
    EXPECT_EQ(file, "");
}

TEST_F(CmdArgsTest, OnlyTheExactLowerCaseWordIsExpanded) {
    // The blanks after the word survive: "  cvs   log  " gives "cvs ", "-z8 " and "   log", four
    // blanks in a row.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"cvsx update", "cvsx update "},     {"CVS update", "CVS update"},  {"cvs", "cvs -z8 "},
        {"  cvs   log  ", "cvs -z8    log"}, {"tkcvs -log", "tkcvs -log "}, {"", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandCvsPrefix(c.in, "cvs"), c.out) << c.in;
}

TEST_F(CmdArgsTest, GlobalOptionsFollowTheSettings) {
    // The order is fixed: -r, -q or -Q, -z, then the free text. Messages 2 and 3 both give -Q, and
    // -z appears only while tcp is set: tcp 0 with level 9 gives nothing.
    struct Case {
        int readOnly, messages, tcp, level;
        const char* other;
        const char* expected;
    } cases[] = {
        {0, 0, 1, 8, "", "-z8 "},
        {0, 1, 1, 8, "", "-q -z8 "},
        {0, 2, 1, 8, "", "-Q -z8 "},
        {0, 3, 1, 9, "", "-Q -z9 "},
        {1, 2, 0, 8, "-t -f", "-r -Q -t -f "},
        {0, 0, 0, 9, "", ""},
        {1, 0, 1, 3, "-d :local:/r ", "-r -z3 -d :local:/r "},
    };
    for (const auto& c : cases) {
        settings::CVSCheckoutReadOnly = c.readOnly;
        settings::CVSMessages = c.messages;
        settings::CVSTCP_IP = c.tcp;
        settings::CVSCompressionLevel = c.level;
        settings::CVSOtherOptions = c.other;
        EXPECT_EQ(GetGlobalOptions(), c.expected) << c.expected;
    }
}

TEST_F(CmdArgsTest, ClientWithABlankIsQuoted) {
    EXPECT_EQ(GetClientPrefix("cvs"), "cvs ");
    EXPECT_EQ(GetClientPrefix("/opt/my tools/cvs"), "\"/opt/my tools/cvs\" ");
    EXPECT_EQ(ExpandCvsPrefix("cvs log", "/opt/my tools/cvs"), "\"/opt/my tools/cvs\" -z8  log");
    EXPECT_EQ(GetClientPrefix(""), "");
}

TEST_F(CmdArgsTest, HomeFollowsTheSettings) {
    auto& env = platform::ChildEnvironment::Instance();
    env.Set("HOME", "/home/captured");
    CaptureHome();
    EXPECT_EQ(CapturedHome(), "/home/captured");
    // Changed after the capture, so the next check passes only if ApplyHome writes the captured
    // value back.
    env.Set("HOME", "/elsewhere");

    settings::CVSCvsUseEnvHome = 1;
    ApplyHome();
    EXPECT_EQ(env.Get("HOME").value_or("?"), "/home/captured");

    settings::CVSCvsUseEnvHome = 0;
    settings::CVSCvsHome = "/srv/cvshome";
    ApplyHome();
    EXPECT_EQ(env.Get("HOME").value_or("?"), "/srv/cvshome");

    // An empty text leaves the clients without HOME rather than with an empty one.
    settings::CVSCvsHome = "";
    ApplyHome();
    EXPECT_FALSE(env.Get("HOME").has_value());
    env.Unset("HOME");
    CaptureHome(); // an environment without HOME
    EXPECT_EQ(CapturedHome(), "");
    settings::CVSCvsUseEnvHome = 1;
    // A HOME set after an empty capture must be removed, not kept.
    env.Set("HOME", "/stale");
    ApplyHome();
    EXPECT_FALSE(env.Get("HOME").has_value());
}

TEST_F(CmdArgsTest, TextIsSplitOnceIntoAnInvocation) {
    CvsInvocation run = InvocationFromText("cvs update -p a.c > \"my out.txt\"", "/w", "root");
    EXPECT_EQ(run.commandLine, "cvs update -p a.c");
    EXPECT_EQ(run.outputFile, "my out.txt");
    EXPECT_FALSE(run.detached);
    EXPECT_EQ(run.directory, "/w");
    EXPECT_EQ(run.loginRoot, "root");

    // A leading star marks the run as detached and is taken off; quotes around arguments stay,
    // unlike those around an output file.
    run = InvocationFromText("*meld --newtab \"a b.c\" b.c", "/w");
    EXPECT_EQ(run.commandLine, "meld --newtab \"a b.c\" b.c");
    EXPECT_TRUE(run.outputFile.empty());
    EXPECT_TRUE(run.detached);
    EXPECT_TRUE(run.loginRoot.empty());
}

} // namespace
} // namespace orvix
