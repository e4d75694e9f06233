// Several processes writing to one registry file at the same time lose nothing.
#include "platform/registry/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace orvix::platform {
namespace {

constexpr int kWriters = 6;
constexpr int kValuesPerWriter = 150;
constexpr int kIncrementsPerWriter = 40;

// What one writer process does: distinct single writes, then read-modify-write batches on
// one shared counter. Returns the exit code.
int WriterMain(const std::string& path, int writer) {
    Registry reg(path);
    for (int i = 0; i < kValuesPerWriter; ++i) {
        std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
        if (!reg.SetDword(Hive::CurrentUser, "Software\\Race\\Values", name,
                          static_cast<std::uint32_t>(i)))
            return 2;
    }
    for (int i = 0; i < kIncrementsPerWriter; ++i) {
        Registry::Batch batch(reg);
        auto counter = reg.GetValue(Hive::CurrentUser, "Software\\Race", "Counter");
        std::uint32_t next = counter ? counter->dword + 1 : 1;
        if (!reg.SetDword(Hive::CurrentUser, "Software\\Race", "Counter", next))
            return 3;
        if (!batch.Commit())
            return 4;
    }
    return reg.TakeRecoveryMessage().empty() ? 0 : 5;
}

// Runs body(0) ... body(count - 1) in as many processes, released at the same moment.
// Returns their exit codes (-1 for a process that did not exit normally).
template <class Body> std::vector<int> RunTogether(int count, Body body) {
    int gate[2];
    if (::pipe(gate) != 0)
        return {};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            while (::read(gate[0], &byte, 1) < 0) {
            }
            ::_exit(body(i));
        }
        if (pid > 0)
            children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]); // opens the gate
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    codes.resize(static_cast<std::size_t>(count), -1); // a fork that failed
    return codes;
}

// Starts the writers together on a file that does not exist yet, so that creating the
// file and its tables races as well.
TEST(RegistryProcessTest, ConcurrentWritersLoseNothing) {
    test::TempDir dir;
    const std::string path = dir / "sub/registry.db";
    for (int code : RunTogether(kWriters, [&](int w) { return WriterMain(path, w); }))
        EXPECT_EQ(code, 0);

    Registry reg(path);
    EXPECT_EQ(reg.TakeRecoveryMessage(), "");
    auto values = reg.EnumValues(Hive::CurrentUser, "Software\\Race\\Values");
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kWriters * kValuesPerWriter));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesPerWriter; i += 37) {
            auto value = reg.GetValue(Hive::CurrentUser, "Software\\Race\\Values",
                                      "w" + std::to_string(w) + "-" + std::to_string(i));
            ASSERT_TRUE(value);
            EXPECT_EQ(value->dword, static_cast<std::uint32_t>(i));
        }
    }
    auto counter = reg.GetValue(Hive::CurrentUser, "Software\\Race", "Counter");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->dword, static_cast<std::uint32_t>(kWriters * kIncrementsPerWriter));
}

// Several processes that start together on a damaged file: one sets it aside, all go on
// with the same new file, and nothing any of them writes is lost.
TEST(RegistryProcessTest, ProcessesOpeningADamagedFileTogetherShareOneRecovery) {
    test::TempDir dir;
    const std::string path = dir / "registry.db";
    std::string garbage = std::string("SQLite format 3") + '\0'; // a database, pages gone
    for (int i = 0; i < 200; ++i)
        garbage += "damaged registry text\n";
    test::WriteFile(path, garbage);

    int reports = 0;
    for (int code : RunTogether(kWriters, [&](int w) {
             ::dup2(::open("/dev/null", O_WRONLY | O_CLOEXEC), 2); // the expected report
             Registry reg(path);
             const bool reported = !reg.TakeRecoveryMessage().empty();
             if (!reg.SetDword(Hive::CurrentUser, "Software\\Open", "p" + std::to_string(w), 1))
                 return 2;
             return reported ? 1 : 0;
         })) {
        EXPECT_TRUE(code == 0 || code == 1) << code;
        reports += code == 1 ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);

    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("registry.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
            ++aside;
            EXPECT_EQ(test::ReadFile(entry.path().string()), garbage);
        }
    }
    EXPECT_EQ(aside, 1);
    Registry reg(path);
    EXPECT_EQ(reg.TakeRecoveryMessage(), "");
    EXPECT_EQ(reg.EnumValues(Hive::CurrentUser, "Software\\Open").size(),
              static_cast<std::size_t>(kWriters));
}

} // namespace
} // namespace orvix::platform
