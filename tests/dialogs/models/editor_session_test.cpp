// The external editor for a log message, with the scripted test child as the editor: one
// that writes the message and exits, one that is cancelled, one that ignores SIGTERM. The
// temporary file never outlives the session.
#include "dialogs/models/editor_session.h"

#include "dialogs/models/editor_monitor_model.h"
#include "dialogs/models/message_file.h"
#include "platform/command_line.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace orvix::dialogs {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Builds a command line, not an argument list. The child's path is quoted because it may hold
// blanks, while the flags are added as they are, so a caller must quote its own values.
std::string Editor(const std::string& flags) {
    return platform::QuoteArgument(ORVIX_TEST_CHILD) + " --editor " + flags;
}

// Polls until the session reports the end and gives up after 30 seconds, so a stuck editor fails
// the test instead of hanging it. The steady clock keeps the deadline independent of changes to
// the system time.
bool WaitForEnd(const CEditorSession& session) {
    const auto deadline = Clock::now() + 30s;
    while (!session.HasEnded()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Points TMPDIR at a folder of the test's own, where the session creates its file, and puts the
// environment back afterwards.
class EditorSession : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // The value is copied because the pointer from getenv may no longer be valid after setenv.
        // hadTmp_ tells an unset variable from an empty one, so TearDown restores exactly what was
        // there.
        previousTmp_ = tmp ? tmp : "";
        hadTmp_ = tmp != nullptr;
        // A folder whose name a shell would split or expand.
        folder_ = temp_ / "tmp dir $(x) 'q'";
        test::MakeDirs(folder_);
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_)
            ::setenv("TMPDIR", previousTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    test::TempDir temp_;
    std::string folder_;
    std::string previousTmp_;
    bool hadTmp_ = false;
};

TEST_F(EditorSession, AnEditorThatWritesTheMessageAndExits) {
    std::string path;
    {
        CEditorSession session;
        // The doubled quotes inside the quoted argument each stand for one quote, and the
        // backslash with n becomes a line break in the file. The message read back is therefore
        // Fixed "it", CRLF, second line.
        ASSERT_EQ(session.Start(Editor("--sleep 100 --write-edited \"Fixed \"\"it\"\"\\nsecond line\"")),
                  CEditorSession::StartResult::Started)
            << session.StartError();
        path = session.FilePath();
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(path.rfind(folder_ + "/Orv", 0), 0u) << path;
        EXPECT_EQ(session.FileName(), path.substr(folder_.size() + 1));
        const CEditorMonModel monitor(session);
        EXPECT_EQ(monitor.ResourceId(), 171);
        EXPECT_EQ(monitor.FileName(), session.FileName());
        ASSERT_TRUE(WaitForEnd(session));
        EXPECT_TRUE(monitor.OnTick());
        std::string message;
        // The file must be read while the session lives, because leaving the scope deletes it.
        ASSERT_TRUE(ReadMessageFile(path, message));
        EXPECT_EQ(message, "Fixed \"it\"\r\nsecond line");
        // False means no forced termination was needed, here because the editor had already ended.
        EXPECT_FALSE(session.CloseEditor());
    }
    EXPECT_FALSE(test::FileExists(path));
}

// How the editor ended decides whether its file may become the message.
struct EndCase {
    const char* name;
    const char* flags;
    const char* problem; // empty: the file is the message
};

class EditorEnd : public EditorSession, public ::testing::WithParamInterface<EndCase> {};

// The editor writes its file in each case, so the file's content cannot decide the outcome. Only
// the way the process ended can.
TEST_P(EditorEnd, OnlyAnEditorThatSucceededGivesTheMessage) {
    const EndCase& c = GetParam();
    CEditorSession session;
    ASSERT_EQ(session.Start(Editor(std::string("--write-edited written ") + c.flags)),
              CEditorSession::StartResult::Started)
        << session.StartError();
    ASSERT_TRUE(WaitForEnd(session));
    EXPECT_EQ(session.EndProblem(), c.problem);
}

// Exit code 137 is 128 + 9, which is how a shell reports a process killed by signal 9. The last
// two rows make sure a real signal and an ordinary exit with that number are told apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorEnd,
    ::testing::Values(
        EndCase{"ExitZero", "--sleep 50", ""},
        EndCase{"ExitThree", "--exit 3",
                "The editor ended with exit code 3; the log message is left as it was."},
        EndCase{"KilledBySignal", "--die 9",
                "The editor was ended by signal 9 (SIGKILL); the log message is left as it was."},
        EndCase{"ExitLikeASignal", "--exit 137",
                "The editor ended with exit code 137; the log message is left as it was."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(EditorSession, ACancelledEditorIsAskedToClose) {
    std::string path;
    {
        CEditorSession session;
        ASSERT_EQ(session.Start(Editor("--sleep 60000")), CEditorSession::StartResult::Started);
        path = session.FilePath();
        // While the editor runs OnTick returns false. It turns true once the editor has ended, as
        // the first test shows.
        EXPECT_FALSE(CEditorMonModel(session).OnTick());
        EXPECT_FALSE(session.CloseEditor()); // it ended on the request, no termination
        EXPECT_TRUE(session.HasEnded());
        EXPECT_TRUE(test::FileExists(path));
    }
    EXPECT_FALSE(test::FileExists(path));
}

TEST_F(EditorSession, AnEditorThatIgnoresTheRequestIsTerminatedAfterTheWait) {
    std::string path;
    {
        CEditorSession session;
        ASSERT_EQ(session.Start(Editor("--ignore-term --sleep 60000")),
                  CEditorSession::StartResult::Started);
        path = session.FilePath();
        std::this_thread::sleep_for(200ms); // let it ignore SIGTERM first
        const auto start = Clock::now();
        // True says the request was not enough and the editor had to be terminated.
        EXPECT_TRUE(session.CloseEditor());
        // Shows that the editor was given its time before being terminated. The 100ms is slack for
        // timing differences.
        EXPECT_GE(Clock::now() - start, CEditorSession::kCloseWait - 100ms);
        EXPECT_TRUE(session.HasEnded());
    }
    EXPECT_FALSE(test::FileExists(path));
}

TEST_F(EditorSession, AnEditorStillRunningWhenTheSessionEndsIsClosed) {
    std::string path;
    // Held by pointer so that reset() ends the session at a chosen moment, with no CloseEditor
    // call before it.
    auto session = std::make_unique<CEditorSession>();
    ASSERT_EQ(session->Start(Editor("--sleep 60000")), CEditorSession::StartResult::Started);
    path = session->FilePath();
    session.reset();
    EXPECT_FALSE(test::FileExists(path));
}

TEST_F(EditorSession, AnEditorThatCannotStartLeavesNoFile) {
    CEditorSession session;
    EXPECT_EQ(session.Start("/no/such/editor --wait"), CEditorSession::StartResult::NotStarted);
    EXPECT_NE(session.StartError().find("/no/such/editor"), std::string::npos) << session.StartError();
    EXPECT_TRUE(session.FilePath().empty());
    // The -A option lists hidden entries too, so a leftover file with a leading dot would also be
    // noticed.
    EXPECT_TRUE(test::RunOk({"ls", "-A", folder_}).empty());
}

// Overrides the folder from SetUp with one that does not exist. TearDown still restores the value
// saved before either change.
TEST_F(EditorSession, WithoutATemporaryFolderNothingStarts) {
    ::setenv("TMPDIR", (temp_ / "missing").c_str(), 1);
    CEditorSession session;
    EXPECT_EQ(session.Start(Editor("--write-edited x")), CEditorSession::StartResult::NoTempFile);
}

} // namespace
} // namespace orvix::dialogs
