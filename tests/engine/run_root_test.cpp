/*
 * Pins how a CVS root string is shown, when it means ssh, which root a run uses and which argument
 * is its subcommand. The first two are tables of single strings, the others work on whole argument
 * lists. The test of the run's root also needs a working folder and the shared child environment,
 * which it must put back when it is done.
 */
#include "engine/run_root.h"

#include "platform/child_environment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

struct RootCase {
    const char* root;
    const char* shown;
};

class WithoutPasswordTest : public ::testing::TestWithParam<RootCase> {};

// A password written into a root is never shown.
TEST_P(WithoutPasswordTest, DropsOnlyThePassword) {
    EXPECT_EQ(WithoutPassword(GetParam().root), GetParam().shown);
}

// The password is what stands between the user's colon and the @. The port in "host:2401" stays,
// and so does an @ inside a plain path such as /srv/cvs@2024/root.
INSTANTIATE_TEST_SUITE_P(
    Roots, WithoutPasswordTest,
    ::testing::Values(RootCase{":pserver:anna:s3cret@cvs.example.org:/cvsroot",
                               ":pserver:anna@cvs.example.org:/cvsroot"},
                      RootCase{":pserver:anna@cvs.example.org:2401/cvsroot",
                               ":pserver:anna@cvs.example.org:2401/cvsroot"},
                      RootCase{"anna:pw@host:/cvsroot", "anna@host:/cvsroot"},
                      RootCase{":ext:anna@host:/cvsroot", ":ext:anna@host:/cvsroot"},
                      RootCase{"/srv/cvs@2024/root", "/srv/cvs@2024/root"},
                      RootCase{":local:/srv/cvs", ":local:/srv/cvs"}));

struct SshCase {
    const char* root;
    bool ssh;
};

class RootUsesSshTest : public ::testing::TestWithParam<SshCase> {};

// Only a run that reaches its repository through CVS_RSH gets a channel for ssh's questions.
TEST_P(RootUsesSshTest, OnlyExtAndHostRootsWithoutAMethodUseSsh) {
    EXPECT_EQ(RootUsesSsh(GetParam().root), GetParam().ssh) << GetParam().root;
}

// A root without a method needs a colon before its first slash to mean a host: "host:/cvsroot"
// does, "/srv/cvs:old/root" is a local path. An empty root counts as ssh.
INSTANTIATE_TEST_SUITE_P(
    Roots, RootUsesSshTest,
    ::testing::Values(SshCase{":ext:anna@host:/cvsroot", true},
                      SshCase{"anna@host:/cvsroot", true}, SshCase{"host:/cvsroot", true},
                      SshCase{":pserver:anna@host:/cvsroot", false},
                      SshCase{":local:/srv/cvs", false}, SshCase{":fork:/srv/cvs", false},
                      SshCase{"/srv/cvs", false}, SshCase{"/srv/cvs:old/root", false},
                      SshCase{":extssh:anna@host:/r", false}, SshCase{"", true}));

TEST(RunCvsrootTest, TheOptionThenTheFolderThenTheEnvironment) {
    test::TempDir work;
    test::MakeDirs(work / "CVS");
    test::WriteFile(work / "CVS/Root", ":pserver:bob:pw@folder.example:/repo\n");
    auto& environment = platform::ChildEnvironment::Instance();
    // Set before the first call, so the calls with -d and with a CVS/Root file also show that both
    // win over the environment.
    environment.Set("CVSROOT", ":ext:carl@env.example:/repo");
    EXPECT_EQ(RunCvsroot({"cvs", "-z8", "-d", ":pserver:anna@opt:/r", "login"}, work.path()),
              ":pserver:anna@opt:/r");
    // The value may be joined to -d. The password is dropped from the result here, and likewise
    // below for the root read from the folder.
    EXPECT_EQ(RunCvsroot({"cvs", "-d:pserver:anna:x@opt:/r", "login"}, work.path()),
              ":pserver:anna@opt:/r");
    EXPECT_EQ(RunCvsroot({"cvs", "-q", "update"}, work.path()), ":pserver:bob@folder.example:/repo");
    EXPECT_EQ(RunCvsroot({"cvs", "update"}, work / "none"), ":ext:carl@env.example:/repo");
    // The environment object is shared, so a CVSROOT left in it would reach later tests in the
    // same process.
    environment.Reset();
}

// A separate value is skipped with its option ("-z 8", "-d R"). In "-dR" the value is already
// attached, so the next word is the command. Options alone give an empty text.
TEST(CvsSubcommandTest, SkipsTheGlobalOptionsAndTheirValues) {
    EXPECT_EQ(CvsSubcommand({"cvs", "-z", "8", "-d", "R", "-q", "login"}), "login");
    EXPECT_EQ(CvsSubcommand({"cvs", "-dR", "update", "-d"}), "update");
    EXPECT_EQ(CvsSubcommand({"cvs", "-q"}), "");
}

} // namespace
} // namespace orvix
