// The temporary copies of the external diff: their names, modes and folders, and when
// their folders go away.
#include "commands/diff_copies.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks what DiffCopies names its temporary copies, how it protects them and when they disappear.
// The fixture points TMPDIR at a folder of its own, Create puts copies there, Release gives them
// up, and RemoveStale is the later sweep for what Release had to leave. A real tail process stands
// for a diff program that still shows a copy. The variable declared here hands that process the
// environment of the test.
extern char** environ;

namespace orvix {
namespace {

using test::FileExists;

// A program that runs until it is killed, with the path on its command line.
class Viewer {
public:
    // The strings in args own the text that argv points to, so they have to stay alive until
    // posix_spawnp returns.
    explicit Viewer(const std::string& path) {
        std::vector<std::string> args = {"tail", "-f", path};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // The argument array must end with a null pointer.
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawnp(&pid_, "tail", nullptr, nullptr, argv.data(), environ), 0);
    }
    ~Viewer() { Stop(); }
    void Stop() {
        // Makes a second call harmless, since the destructor also runs after an explicit Stop. It
        // matters for zero: kill with pid 0 would signal the test's whole process group.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        // Waiting reaps the child, so the process is gone when Stop returns and the next
        // RemoveStale cannot still find it.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

class DiffCopiesTest : public ::testing::Test {
protected:
    // Runs before the test body creates its DiffCopies, so the folders land in root and
    // RemoveStale never sweeps the real temporary folder.
    void SetUp() override { ::setenv("TMPDIR", root.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("TMPDIR"); }
    test::TempDir root;
};

TEST(DiffCopyNames, SayWhatTheCopyHolds) {
    // The file's extension is repeated after the revision, so main.c at 1.4 still ends in .c. A
    // leading dot alone, as in .bashrc, is no extension, nor is a final dot. Spaces are replaced
    // in the revision but kept in the file name; slashes and line breaks become underscores.
    const struct {
        const char* file;
        const char* revision;
        const char* name;
    } cases[] = {
        {"main.c", "1.4", "main.c.1.4.c"},
        {"Makefile", "1.2", "Makefile.1.2"},
        {".bashrc", "HEAD", ".bashrc.HEAD"},
        {"two words.cpp", "2 days ago", "two words.cpp.2_days_ago.cpp"},
        {"a\nb.h", "REL/1", "a_b.h.REL_1.h"},
        {"-x.c", "1.1", "-x.c.1.1.c"},
        {"x.", "1.1", "x..1.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiffCopies::CopyName(c.file, c.revision), c.name) << c.file;
}

TEST_F(DiffCopiesTest, CopiesAreNewPrivateFilesInAPrivateFolder) {
    DiffCopies copies;
    // A mask that also removes the owner's write bit: a file merely created with 0600 would end up
    // as 0400. The check for 0600 below thus shows that the mode does not depend on the user's
    // umask.
    const mode_t previous = ::umask(0277);
    const std::string first = copies.Create("main.c", "1.4");
    ::umask(previous);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, copies.Folder() + "/main.c.1.4.c");
    EXPECT_EQ(copies.Folder().rfind(root / "orvix-diff-", 0), 0u) << copies.Folder();
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // 07777 drops the file type but keeps the special bits, so a stray setuid or sticky bit would
    // fail too.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(copies.Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A second copy of the same name never replaces the first.
    test::WriteFile(first, "shown\n");
    // The number goes in front, which keeps the extension at the end of the name.
    const std::string second = copies.Create("main.c", "1.4");
    EXPECT_EQ(second, copies.Folder() + "/2-main.c.1.4.c");
    EXPECT_EQ(test::ReadFile(first), "shown\n");
    copies.Release();
    EXPECT_FALSE(FileExists(first));
}

TEST_F(DiffCopiesTest, AMissingTempFolderIsAnError) {
    ::setenv("TMPDIR", (root / "missing").c_str(), 1);
    DiffCopies copies;
    std::string error;
    EXPECT_EQ(copies.Create("main.c", "1.4", &error), "");
    // Compares just the start, leaving the wording of the message open.
    EXPECT_EQ(error.rfind("Error[2]: ", 0), 0u) << error;
}

TEST_F(DiffCopiesTest, AFolderStaysWhileAProgramShowsItsCopies) {
    DiffCopies copies;
    const std::string copy = copies.Create("main.c", "1.4");
    const std::string folder = copies.Folder();
    Viewer viewer(copy);
    // Give tail the time to start; its command line is what counts.
    for (int i = 0; i < 100; ++i) {
        // Matches the whole command line exactly. The wait is bounded: 100 tries, 20 ms apart,
        // about two seconds.
        if (test::Run({"pgrep", "-f", "-x", "tail -f " + copy}).exitCode == 0)
            break;
        ::usleep(20000);
    }
    copies.Release();
    EXPECT_TRUE(FileExists(copy));
    // The connection has already let go, so at this point the running program alone keeps the
    // folder.
    DiffCopies::RemoveStale(root.path());
    EXPECT_TRUE(FileExists(copy));

    viewer.Stop();
    DiffCopies::RemoveStale(root.path());
    EXPECT_FALSE(FileExists(folder));
}

TEST_F(DiffCopiesTest, TheFolderOfALiveConnectionIsLeftAlone) {
    DiffCopies live;
    const std::string copy = live.Create("main.c", "1.4");
    // No program shows the copy here; the open connection by itself must protect the folder.
    DiffCopies::RemoveStale(root.path());
    EXPECT_TRUE(FileExists(copy));

    // Folders that are not ours stay too.
    test::MakeDirs(root / "orvix-diff-other/inside");
    // A link whose name fits the pattern. It points at the live folder during the setup and at
    // nothing once Release has removed that folder.
    ASSERT_EQ(::symlink(live.Folder().c_str(), (root / "orvix-diff-link").c_str()), 0);
    live.Release();
    EXPECT_FALSE(FileExists(copy));
    DiffCopies::RemoveStale(root.path());
    EXPECT_TRUE(FileExists(root / "orvix-diff-other/inside"));
}

// Only folders that Orvix made go: however old, a folder of that name without the session
// file is the user's own.
TEST_F(DiffCopiesTest, OnlyFoldersOrvixMadeAreRemoved) {
    const std::string old = "200001010000";
    struct Case {
        const char* name;
        bool session;
        mode_t mode;
        // Speaks of the files directly inside, not of the folder itself, which stays because of
        // its subfolder.
        bool removed;
    } cases[] = {
        {"orvix-diff-made", true, 0700, true},
        {"orvix-diff-mine", false, 0700, false},
        {"orvix-diff-shared", true, 0755, true},
    };
    for (const Case& c : cases) {
        const std::string folder = root / c.name;
        test::MakeDirs(folder + "/sub");
        test::WriteFile(folder + "/notes.txt", "mine\n");
        if (c.session)
            test::WriteFile(folder + "/.session", "");
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        // Done last, because creating entries in the folder would set its time back to now.
        test::RunOk({"touch", "-t", old, folder});
    }
    DiffCopies made;
    ASSERT_FALSE(made.Create("main.c", "1.4").empty());
    const std::string folder = made.Folder();
    made.Release(); // a folder the way an ended connection leaves it
    ASSERT_FALSE(FileExists(folder));
    DiffCopies::RemoveStale(root.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(root / (std::string(c.name) + "/notes.txt")), !c.removed);
        // Holds for the swept folders as well: the sweep deletes files but does not go into
        // subfolders.
        EXPECT_TRUE(FileExists(root / (std::string(c.name) + "/sub")));
    }
}

} // namespace
} // namespace orvix
