// ssh's questions through orvix-askpass: the per-run channel on its own, and the real cvs
// over an :ext: root whose CVS_RSH is our ssh stand-in (which asks through SSH_ASKPASS as
// ssh does, then runs `cvs server`).
#include "engine/askpass_channel.h"
#include "engine/cvs_glue.h"

#include "host/services/recording_target.h"
#include "platform/askpass_wire.h"
#include "platform/child_environment.h"
#include "platform/posix/io.h"
#include "platform/prompts/scripted_prompts.h"
#include "platform/runtime_folder.h"
#include "platform/spawn.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvix {
namespace {

using platform::MessageAnswer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// An upper limit for runs that normally end much sooner. It only decides how long a run that hangs
// holds up the tests.
constexpr auto kLong = std::chrono::seconds(120);
// An unusual text on purpose: the tests search output, files and environments for it, and a common
// word could turn up there by chance.
constexpr const char* kPassword = "ssh-Pa55word-for-orvix";

// Looks a variable up in a list of "NAME=value" entries and returns "" if it isn't there. The "="
// is part of the match, so SSH_ASKPASS doesn't find the entry of SSH_ASKPASS_REQUIRE.
std::string Value(const std::vector<std::string>& environment, const std::string& name) {
    for (const auto& entry : environment)
        if (entry.rfind(name + "=", 0) == 0)
            return entry.substr(name.size() + 1);
    return {};
}

// Connects to the socket, sends the request and returns what came back ("" for nothing).
std::string Exchange(const std::string& path, const std::string& request) {
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating NUL too. The path has to fit into sun_path with it, which holds for
    // the short names in the temporary runtime folder.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Failing to connect gives a text of its own, so a test that expects "" for a refused request
    // can't pass merely because the socket wasn't reachable.
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return "connect failed";
    {
        // A server that refuses us may hang up before we are done writing.
        platform::SigpipeGuard guard;
        (void)platform::WriteAll(fd.get(), request.data(), request.size());
    }
    ::shutdown(fd.get(), SHUT_WR);
    // The write side is closed by now, so the server sees the end of the request. Reading goes on
    // until it hangs up or an error occurs, because a reply may arrive in pieces.
    std::string reply;
    char buffer[256];
    for (ssize_t n; (n = platform::ReadSome(fd.get(), buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    return reply;
}

// A runtime folder of the test's own ($XDG_RUNTIME_DIR) while it lives, so that what a
// test leaves there is its own. Set while no other thread runs.
class ScopedRuntimeFolder {
public:
    explicit ScopedRuntimeFolder(mode_t mode = 0700) {
        ::chmod(folder_.path().c_str(), mode);
        // The old value is copied before setenv runs, since the pointer that getenv returned may
        // not survive the change.
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
            previous_ = previous;
        ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none. The folder is a member
    // and is deleted only after this body, so the variable never names a deleted folder.
    ~ScopedRuntimeFolder() {
        if (previous_)
            ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    const std::string& path() const { return folder_.path(); }

private:
    test::TempDir folder_;
    // Empty when the variable wasn't set at all, which is not the same as being set to an empty
    // text.
    std::optional<std::string> previous_;
};

TEST(AskpassChannelTest, AnswersTheRunsOwnHelperAndNobodyElseAndLeavesNothingBehind) {
    // Another user may pass through this one.
    ScopedRuntimeFolder runtime(0711);
    // Atomic because the callback can't run on the test's own thread: that one is blocked in
    // Exchange, waiting for the reply.
    std::atomic<int> asked{0};
    std::string error;
    auto channel = AskpassChannel::Open(
        "/opt/orvix-askpass",
        [&](const std::string& prompt) -> std::optional<std::string> {
            ++asked;
            return prompt == "cancel me" ? std::nullopt : std::optional<std::string>("pw");
        },
        error);
    ASSERT_TRUE(channel) << error;
    const auto environment = channel->Environment();
    EXPECT_EQ(Value(environment, "SSH_ASKPASS"), "/opt/orvix-askpass");
    // "prefer" needs a display to use the helper; without one it has to be "force".
    auto& childEnvironment = platform::ChildEnvironment::Instance();
    // Either of the two variables counts as a display, so this one is removed first and DISPLAY
    // alone decides the next two checks. Environment() is called again each time because the
    // answer depends on the variables at that moment.
    childEnvironment.Unset("WAYLAND_DISPLAY");
    childEnvironment.Set("DISPLAY", ":7");
    EXPECT_EQ(Value(channel->Environment(), "SSH_ASKPASS_REQUIRE"), "prefer");
    childEnvironment.Unset("DISPLAY");
    EXPECT_EQ(Value(channel->Environment(), "SSH_ASKPASS_REQUIRE"), "force");
    childEnvironment.Reset();
    const std::string path = Value(environment, platform::kAskpassSocketVariable);
    const std::string token = Value(environment, platform::kAskpassTokenVariable);
    EXPECT_EQ(path, channel->SocketPath());
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), runtime.path());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Only the owner may connect, even though the folder around the socket lets others pass
    // through.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A reply states its length before the text: "pw" is sent as "answer 2", a line end and the
    // two characters.
    EXPECT_EQ(Exchange(path, platform::EncodeAskpassRequest(token, "Password: ")), "answer 2\npw");
    EXPECT_EQ(Exchange(path, platform::EncodeAskpassRequest(token, "cancel me")), "cancel\n");
    // A wrong token or garbage gets nothing, and nobody is asked.
    EXPECT_EQ(Exchange(path, platform::EncodeAskpassRequest(std::string(64, '0'), "x")), "");
    EXPECT_EQ(Exchange(path, "GET / HTTP/1.0\r\n\r\n"), "");
    // Only the two requests with the right token reached the callback; the wrong token and the
    // garbage were turned away before it.
    EXPECT_EQ(asked, 2);

    // Another user who could reach the socket (its mode opened for the test) gets nothing.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    if (::getuid() == 0) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The group has to change first: once the user id is given up, the process may no
            // longer change its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(2);
            // _Exit ends the child without running the exit handlers or the rest of the test
            // program it was copied from. Code 0 means that nothing came back, 1 that something
            // did, "connect failed" included, and 2 that the ids couldn't be changed.
            std::_Exit(Exchange(path, platform::EncodeAskpassRequest(token, "P: ")) == "" ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(asked, 2);
    }

    // Destroying the channel has to take the socket file away with it.
    channel.reset();
    EXPECT_FALSE(test::FileExists(path));
}

// A socket bound at path; with listen, somebody answers on it. Closing leaves the file.
platform::UniqueFd BindSocket(const std::string& path, bool listen) {
    // The caller decides how long the socket lives by keeping the returned descriptor. Dropping it
    // leaves a file on which nobody answers, just as a killed process would.
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    if (listen) {
        EXPECT_EQ(::listen(fd.get(), 1), 0);
    }
    return fd;
}

// The pid of a process that has ended (and been reaped).
pid_t EndedPid() {
    platform::SpawnRequest request;
    request.argv = {"true"};
    platform::ProcessHandle child;
    EXPECT_EQ(platform::Spawn(request, child), 0);
    const pid_t pid = child.pid();
    // Waiting also reaps the child. Until then it would remain as a zombie, and its pid would
    // still count as that of an existing process.
    child.Wait();
    return pid;
}

// Sockets that killed processes left behind go at the next start; nothing else does.
TEST(AskpassChannelTest, SocketsLeftByProcessesThatAreGoneAreRemovedAndNothingElse) {
    ScopedRuntimeFolder runtime;
    const std::string gone = std::to_string(EndedPid());
    const std::string self = std::to_string(::getpid());
    const auto at = [&](const std::string& name) { return runtime.path() + "/" + name; };
    // One socket file and its expected fate. listening keeps a server on it during the sweep, and
    // old sets its time far into the past.
    struct Case {
        std::string name;
        bool listening;
        bool old;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"orvix-askpass-" + gone + "-00aa.sock", false, false, true},    // its owner is gone
        {"orvix-askpass-" + gone + "-01bb.sock", true, false, false},    // somebody still answers
        {"orvix-askpass-" + self + "-02cc.sock", false, false, false},   // its owner lives
        {"orvix-askpass-03dd.sock", false, true, true},                  // an older name, old
        {"orvix-askpass-04ee.sock", false, false, false},                // an older name, new
        {"other-" + gone + "-05ff.sock", false, false, false},           // not one of ours
    };
    // Holds the listening sockets open until the test ends. The others are closed at the end of
    // each pass of the loop, so only their files are left.
    std::vector<platform::UniqueFd> open;
    for (const Case& c : cases) {
        platform::UniqueFd fd = BindSocket(at(c.name), c.listening);
        if (c.listening)
            open.push_back(std::move(fd));
        if (c.old) {
            // Sets both times to 1,000,000 seconds after 1970 began, so the file is old whenever
            // the test runs. A name without a pid can't tell whether its owner lives, so its age
            // has to decide.
            const timespec times[2] = {{1000000, 0}, {1000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, at(c.name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    }
    // A plain file with a socket's name is nobody's socket: it stays.
    const std::string plain = "orvix-askpass-" + gone + "-06aa.sock";
    test::WriteFile(at(plain), "not a socket");

    // Two of the six cases go: the one whose owner has ended and the old one without a pid. The
    // plain file isn't counted.
    EXPECT_EQ(RemoveStaleAskpassSockets(runtime.path()), 2);
    for (const Case& c : cases)
        EXPECT_EQ(test::FileExists(at(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(test::FileExists(at(plain)));

    // A folder others may write to is not swept at all.
    ::chmod(runtime.path().c_str(), 0777);
    // Gives the folder its mode back even if a check fails. It is declared after runtime and so
    // destroyed before it, while the folder still exists.
    struct Restore {
        std::string path;
        ~Restore() { ::chmod(path.c_str(), 0700); }
    } restore{runtime.path()};
    // The same kind of leftover as the first case, which was removed from the private folder. Here
    // only the folder's mode can be the reason that it stays.
    BindSocket(at("orvix-askpass-" + gone + "-07bb.sock"), false);
    EXPECT_EQ(RemoveStaleAskpassSockets(runtime.path()), 0);
}

TEST(AskpassWireTest, RequestsAndRepliesComeBackAsTheyWentAndPartsAreWaitedFor) {
    const std::string prompt = "line one\nAre you sure (yes/no)? ";
    const std::string request = platform::EncodeAskpassRequest("ab12", prompt);
    std::string token, decoded;
    // Starts as true so that the decoder has to clear it itself: a request that is merely
    // incomplete must not be reported as broken.
    bool malformed = true;
    // Tries each beginning of the request, from nothing to all but the last byte. Each must ask
    // for more input, because a socket may deliver a request in parts of any size.
    for (std::size_t cut = 0; cut < request.size(); ++cut) {
        EXPECT_FALSE(
            platform::DecodeAskpassRequest(request.substr(0, cut), token, decoded, malformed));
        EXPECT_FALSE(malformed) << cut;
    }
    ASSERT_TRUE(platform::DecodeAskpassRequest(request, token, decoded, malformed));
    EXPECT_EQ(token, "ab12");
    EXPECT_EQ(decoded, prompt);
    // One byte more than the request announces is an error and isn't silently ignored.
    EXPECT_FALSE(platform::DecodeAskpassRequest(request + "x", token, decoded, malformed));
    EXPECT_TRUE(malformed);

    std::optional<std::string> answer;
    // The answer holds a blank and a line end, so it comes back whole only if the decoder goes by
    // the stated length and not by separators.
    ASSERT_TRUE(
        platform::DecodeAskpassReply(platform::EncodeAskpassReply("s e\ncret"), answer, malformed));
    EXPECT_EQ(answer, "s e\ncret");
    // answer still holds the text from the step before, so a cancel has to clear it.
    ASSERT_TRUE(platform::DecodeAskpassReply("cancel\n", answer, malformed));
    EXPECT_EQ(answer, std::nullopt);
    // The text announced here hasn't arrived, yet the reply is refused at once. Otherwise the
    // reader would go on waiting for, and storing, whatever length the other side names.
    EXPECT_FALSE(platform::DecodeAskpassReply("answer 99999999\n", answer, malformed));
    EXPECT_TRUE(malformed);
}

// Every process's environment, for the password.
bool AnyEnvironmentHolds(const std::string& text) {
    // Reads the environ file of each process under /proc, where the entries that begin with a
    // digit are processes. Without /proc nothing can be looked at and the result is false.
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const std::string environ =
            test::ReadFile(std::string("/proc/") + entry->d_name + "/environ");
        if (environ.find(text) != std::string::npos)
            found = true;
    }
    ::closedir(proc);
    return found;
}

// Files under folder holding the text, except the ones named.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text,
                                      const std::string& except) {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty list and no exception.
    // Sockets and other special files are skipped below because reading them isn't meaningful.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path() == except)
            continue;
        if (test::ReadFile(entry.path()).find(text) != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Runs the real cvs through CCvsGlue, with scripted answers in place of the dialogs and a recorded
// output pane. Tests queue their answers first, then call Checkout(), and afterwards look at the
// questions asked, the pane and the files.
class AskpassCvsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(secrets / "password", kPassword);
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("HOME", home.path());
        environment.Set("CVS_RSH", ORVIX_SSH_STANDIN);
        environment.Set("ORVIX_SSH_PASSWORD_FILE", secrets / "password");
        environment.Set("ORVIX_SSH_KNOWN_HOSTS", home / "known_hosts");
        // An SSH_ASKPASS from the developer's own session would be respected and keep our helper
        // out of the run.
        environment.Unset("SSH_ASKPASS");
        // This host counts as known, so a checkout from it goes straight to the password.
        // new.example.org isn't listed and leads to the host key question.
        test::WriteFile(home / "known_hosts", "cvs.example.org\n");
        previous_ = platform::SetPrompts(&prompts);
        glue.SetRunPause(std::chrono::milliseconds(1));
        glue.SetAskpassHelper(ORVIX_ASKPASS);
    }
    // The prompts are a member of this object, so the earlier ones are put back before it is
    // destroyed.
    void TearDown() override {
        platform::SetPrompts(previous_);
        platform::ChildEnvironment::Instance().Reset();
    }

    // Checks the module out over ssh into out/, the checkout's folder.
    void Checkout(const std::string& host = "cvs.example.org") {
        // The checkout lands in co below out, which is where CheckedOut() looks. The host is a
        // parameter so that a test can choose one that isn't in known_hosts.
        glue.AddEntry("cvs -d :ext:tester@" + host + ":" + cvs.root() + " checkout -d co proj",
                      out.path());
        ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
        ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    }
    bool CheckedOut() const { return test::FileExists(out / "co/a.txt"); }
    std::vector<std::string> Sockets() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(platform::UserRuntimeFolder(), ec))
            if (e.path().filename().string().rfind("orvix-askpass-", 0) == 0)
                found.push_back(e.path());
        return found;
    }

    // Declared before the other members so that the runtime folder is set before they are built
    // and put back only after they are gone.
    ScopedRuntimeFolder runtime;
    test::CvsFixture cvs{{{"a.txt", "alpha\n"}}};
    test::TempDir home, secrets, out;
    test::RecordingOutputTarget pane;
    // Has to stand before glue: members are destroyed in reverse order, so the prompts outlive the
    // object whose runs ask them.
    platform::ScriptedPrompts prompts;
    CCvsGlue glue;

private:
    platform::IPrompts* previous_ = nullptr;
};

TEST_F(AskpassCvsTest, TheTypedPasswordLetsTheRunGoOnAndIsNeverShownOrLeftAnywhere) {
    prompts.QueuePassword(kPassword);
    // From the question on, every process's environment is watched for the password.
    std::atomic<bool> done{false}, leaked{false};
    std::thread watcher;
    prompts.OnQuestion([&] {
        // The watcher starts at the first question only. Assigning a new thread to one that is
        // still running would end the program.
        if (!watcher.joinable())
            watcher = std::thread([&] {
                while (!done)
                    if (AnyEnvironmentHolds(kPassword))
                        leaked = true;
            });
    });
    Checkout();
    // Reached even if Checkout() fails, since its assertions leave only that function. The watcher
    // has to be told to stop and be joined, because destroying a running thread ends the program.
    done = true;
    if (watcher.joinable())
        watcher.join();
    EXPECT_THAT(prompts.passwordNames(), ElementsAre("tester@cvs.example.org's password: "));
    EXPECT_TRUE(CheckedOut()) << pane.Raw();
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS exited with code 0 ["), 1) << pane.Raw();
    EXPECT_FALSE(leaked);
    EXPECT_THAT(pane.Raw(), Not(HasSubstr(kPassword)));
    for (const auto& status : pane.Status())
        EXPECT_THAT(status, Not(HasSubstr(kPassword)));
    // The password might also be left in a log, a CVS file or the repository, so all the folders
    // that the run can write to are searched.
    for (const std::string& folder :
         {home.path(), out.path(), cvs.root(), platform::UserRuntimeFolder()})
        EXPECT_THAT(FilesHolding(folder, kPassword, secrets / "password"), IsEmpty()) << folder;
    EXPECT_THAT(Sockets(), IsEmpty());
}

TEST_F(AskpassCvsTest, CancelInThePasswordDialogStopsTheRun) {
    // An empty answer stands for Cancel. The run is then killed and doesn't go on to a second
    // attempt, which is why exactly one question is expected.
    prompts.QueuePassword(std::nullopt);
    Checkout();
    EXPECT_EQ(prompts.passwordNames().size(), 1u);
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS process killed! ["), 1) << pane.Raw();
    EXPECT_FALSE(CheckedOut());
}

TEST_F(AskpassCvsTest, AWrongPasswordIsAskedAgainAndThenTheRunFails) {
    // One answer for each of the three attempts that the client makes before it gives up with
    // "Permission denied".
    for (int i = 0; i < 3; ++i)
        prompts.QueuePassword("wrong");
    Checkout();
    EXPECT_EQ(prompts.passwordNames().size(), 3u);
    EXPECT_THAT(pane.Raw(), HasSubstr("Permission denied (publickey,password)."));
    EXPECT_FALSE(CheckedOut());
    EXPECT_EQ(pane.CountLinesStartingWith("***** CVS exited with code 0 ["), 0) << pane.Raw();
}

// ssh asks again after a wrong password: the prompt says that the answer was not accepted,
// and shows ssh's own prompt and the run's root.
TEST_F(AskpassCvsTest, APasswordAskedAgainSaysTheAnswerWasNotAccepted) {
    prompts.QueuePassword("wrong");
    prompts.QueuePassword(kPassword);
    Checkout();
    const auto requests = prompts.passwordRequests();
    ASSERT_EQ(requests.size(), 2u) << pane.Raw();
    EXPECT_FALSE(requests[0].refused);
    EXPECT_TRUE(requests[1].refused);
    for (const auto& request : requests) {
        // The request carries the client's prompt without its trailing blank, while
        // passwordNames() above gives it with the blank.
        EXPECT_EQ(request.clientPrompt, "tester@cvs.example.org's password:");
        EXPECT_EQ(request.cvsroot, ":ext:tester@cvs.example.org:" + cvs.root());
    }
    EXPECT_TRUE(CheckedOut()) << pane.Raw();
}

// Stop with ssh's question open closes it: the run ends without an answer from anyone.
TEST_F(AskpassCvsTest, StopClosesAnOpenQuestionOfSsh) {
    // The question would stay open for five minutes, far longer than the 60 seconds allowed after
    // Stop, so the run can end in time only if Stop closes it.
    prompts.QueueHold(std::chrono::minutes(5));
    glue.AddEntry("cvs -d :ext:tester@cvs.example.org:" + cvs.root() + " checkout -d co proj",
                  out.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    // The question comes from another process and opens at some later moment. Stopping before that
    // would test an ordinary stop and not the closing of an open question.
    const auto deadline = std::chrono::steady_clock::now() + kLong;
    while (prompts.openCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(prompts.openCount(), 1) << pane.Raw();
    EXPECT_TRUE(glue.Stop());
    ASSERT_TRUE(glue.WaitUntilIdle(std::chrono::seconds(60))) << pane.Raw();
    EXPECT_EQ(prompts.withdrawnCount(), 1);
    EXPECT_EQ(prompts.openCount(), 0);
    EXPECT_FALSE(CheckedOut());
    EXPECT_THAT(Sockets(), IsEmpty());
}

TEST_F(AskpassCvsTest, TheHostKeyQuestionIsAskedInTheBoxAndAnsweredYesOrNo) {
    // With "No" ssh gives up before it logs in, so no password may be asked for and the host must
    // not become a known one.
    prompts.QueueAnswer(MessageAnswer::No);
    Checkout("new.example.org");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_THAT(prompts.messages()[0].text,
                HasSubstr("Are you sure you want to continue connecting (yes/no/[fingerprint])? "));
    EXPECT_THAT(prompts.passwordNames(), IsEmpty());
    EXPECT_THAT(pane.Raw(), HasSubstr("Host key verification failed."));
    EXPECT_FALSE(CheckedOut());

    pane.Clear();
    prompts.QueueAnswer(MessageAnswer::Yes);
    prompts.QueuePassword(kPassword);
    Checkout("new.example.org");
    // The recorded questions aren't cleared between the two checkouts, so this counts the one
    // answered No and the one answered Yes. A password was needed only in the second.
    EXPECT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.passwordNames().size(), 1u);
    EXPECT_TRUE(CheckedOut()) << pane.Raw();
    // The accepted host has been written down, next to the one that was known from the start.
    EXPECT_THAT(test::ReadFile(home / "known_hosts"), HasSubstr("new.example.org\n"));
}

TEST_F(AskpassCvsTest, AnAskpassTheUserSetIsLeftAlone) {
    // This helper fails without giving an answer. The checkout therefore fails as well, and a
    // question in our prompts would mean that the user's choice had been replaced.
    platform::ChildEnvironment::Instance().Set("SSH_ASKPASS", "/bin/false");
    Checkout();
    EXPECT_THAT(prompts.passwordNames(), IsEmpty());
    EXPECT_FALSE(CheckedOut());
}

// A run whose root is not reached through ssh gets no channel: its client sees no
// SSH_ASKPASS, and no socket is made for it.
TEST_F(AskpassCvsTest, OnlyARunThatReachesItsRootThroughSshGetsTheChannel) {
    // The last root names no method, only a user, a host and a path, and has to be treated like
    // :ext:.
    const struct {
        const char* root;
        bool channel;
    } cases[] = {{":local:/srv/cvs", false},
                 {":pserver:anna@cvs.example.org:/cvsroot", false},
                 {":ext:anna@cvs.example.org:/cvsroot", true},
                 {"anna@cvs.example.org:/cvsroot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // The pane keeps the output of earlier cases, so only what is added from here on belongs
        // to this run.
        const std::size_t before = pane.Raw().size();
        // printenv takes no -d option, so the root comes from the environment. The check below
        // looks for the helper's path and not for the variable's name, which is part of the
        // command itself.
        platform::ChildEnvironment::Instance().Set("CVSROOT", c.root);
        glue.AddEntry("printenv SSH_ASKPASS", out.path());
        ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
        ASSERT_TRUE(glue.WaitUntilIdle(kLong));
        const std::string run = pane.Raw().substr(before);
        EXPECT_EQ(run.find(ORVIX_ASKPASS) != std::string::npos, c.channel) << run;
        EXPECT_THAT(Sockets(), IsEmpty());
    }
}

// The real ssh against a real sshd the test starts on a loopback port: the host-key
// question and the key's passphrase go through orvix-askpass. As root, sshd wants its
// privilege-separation folder /run/sshd: it gets one in a mount namespace of its own, so
// that nothing of the machine changes.
class RealSshdTest : public AskpassCvsTest {
protected:
    static constexpr const char* kPassphrase = "key-Passphrase-for-orvix";

    void SetUp() override {
        // The base comes first because TearDown runs even when the test is skipped further down,
        // and it needs what the base has saved.
        AskpassCvsTest::SetUp();
        for (const char* program : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen"})
            if (!test::FileExists(program))
                GTEST_SKIP() << program << " is not installed";
        // The host key gets no passphrase, since sshd has to load it with nobody there to answer.
        // The user's key below does get one, and that is the question under test.
        test::RunOk({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys / "host"});
        test::RunOk(
            {"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", kPassphrase, "-f", keys / "id"});
        test::WriteFile(keys / "authorized_keys", test::ReadFile(keys / "id.pub"));
        ::chmod((keys / "authorized_keys").c_str(), 0600);
        port_ = FreePort();
        // Passwords and keyboard-interactive login are off, so the key is the only way in and its
        // passphrase the only secret that can be asked for. StrictModes is off because the keys
        // lie in a temporary folder.
        test::WriteFile(keys / "sshd_config",
                        "Port " + port_ + "\nListenAddress 127.0.0.1\nHostKey " + keys / "host" +
                            "\nAuthorizedKeysFile " + keys / "authorized_keys" +
                            "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                            "PubkeyAuthentication yes\nUsePAM no\nStrictModes no\n"
                            "PermitRootLogin prohibit-password\nPidFile " +
                            keys / "sshd.pid" + "\n");
        StartSshd();
        // A machine on which sshd can't run skips the test and doesn't fail it; the log is shown
        // to tell why.
        if (!Listening())
            GTEST_SKIP() << "sshd did not start here: " << test::ReadFile(keys / "sshd.log");
        // IdentitiesOnly keeps the keys of a running agent from being used in place of ours. The
        // known_hosts file doesn't exist yet, so "ask" leads to the host key question.
        test::WriteFile(keys / "ssh_options", "Port=" + port_ +
                                                  "\nUserKnownHostsFile=" + keys / "known_hosts" +
                                                  "\nIdentityFile=" + keys / "id" +
                                                  "\nIdentitiesOnly=yes\n"
                                                  "StrictHostKeyChecking=ask\n");
        platform::ChildEnvironment::Instance().Set("ORVIX_SSH_REAL_OPTIONS", keys / "ssh_options");
    }
    void TearDown() override {
        // The check is essential: kill with -1 would signal every process the user may reach, and
        // -1 is what the field holds when no sshd runs.
        if (sshd_ > 0) {
            ::kill(sshd_, SIGTERM);
            ::waitpid(sshd_, nullptr, 0);
        }
        AskpassCvsTest::TearDown();
    }

    // Binds to port 0, which lets the kernel pick a free port, and reads the choice back. The
    // socket closes on return so that sshd can take the port. Failure gives "0".
    static std::string FreePort() {
        platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return "0";
        return std::to_string(ntohs(address.sin_port));
    }
    void StartSshd() {
        const std::string config = keys / "sshd_config";
        const std::string log = keys / "sshd.log";
        // Only the child goes on below; the parent keeps the pid for Listening() and TearDown().
        sshd_ = ::fork();
        if (sshd_ != 0)
            return;
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
        // The order matters. The new namespace comes first, then its mounts are made private so
        // that they don't spread to the machine, and only then is an empty /run laid over the real
        // one to hold the folder.
        if (::getuid() == 0 &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("none", "/run", "tmpfs", 0, nullptr) != 0 || ::mkdir("/run/sshd", 0755) != 0))
            std::_Exit(3);
        ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", config.c_str(),
                static_cast<char*>(nullptr));
        // Reached only if sshd couldn't be started. Listening() notices the ended child and stops
        // waiting.
        std::_Exit(127);
    }
    bool Listening() const {
        // Tries 200 times with a pause of 50 ms, so about 10 seconds in all, because sshd needs a
        // moment before it accepts connections.
        for (int i = 0; i < 200; ++i) {
            platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(std::stoi(port_)));
            if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                return true;
            // Sees whether sshd has already ended, without blocking. This call reaps it, so the
            // pid is dropped at once: TearDown must not signal a number that may since belong to
            // another process.
            if (::waitpid(sshd_, nullptr, WNOHANG) == sshd_) {
                const_cast<RealSshdTest*>(this)->sshd_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    test::TempDir keys;
    std::string port_;
    pid_t sshd_ = -1;
};

TEST_F(RealSshdTest, TheHostKeyQuestionAndThePassphraseReachThePrompts) {
    prompts.QueueAnswer(MessageAnswer::Yes);
    prompts.QueuePassword(kPassphrase);
    // The login uses the account that runs the tests, since an sshd started by an ordinary user
    // can't log anybody else in.
    const passwd* me = ::getpwuid(::getuid());
    ASSERT_NE(me, nullptr);
    glue.AddEntry("cvs -d :ext:" + std::string(me->pw_name) + "@127.0.0.1:" + cvs.root() +
                      " checkout -d co proj",
                  out.path());
    ASSERT_EQ(glue.Start(false, 0, false, false, false), 1);
    ASSERT_TRUE(glue.WaitUntilIdle(kLong));
    // The output is added to these checks because a failed login shows its cause only there.
    ASSERT_EQ(prompts.messages().size(), 1u) << pane.Raw();
    EXPECT_THAT(prompts.messages()[0].text,
                HasSubstr("Are you sure you want to continue connecting (yes/no/[fingerprint])?"));
    ASSERT_EQ(prompts.passwordNames().size(), 1u) << pane.Raw();
    EXPECT_THAT(prompts.passwordNames()[0], HasSubstr("Enter passphrase for key"));
    EXPECT_TRUE(CheckedOut()) << pane.Raw();
    EXPECT_THAT(pane.Raw(), Not(HasSubstr(kPassphrase)));
}

} // namespace
} // namespace orvix
