// One registry object used from several threads at once.
#include "platform/registry/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvix::platform {
namespace {

// Each thread first fills a key of its own while listing the shared parent, then adds to one
// counter that all of them use. The first part shows that no write is lost or refused, the second
// that a read and the write based on it stay together.
TEST(RegistryThreadTest, ThreadsShareOneObject) {
    test::TempDir dir;
    Registry reg(dir / "registry.db");
    constexpr int kThreads = 6;
    constexpr int kValues = 60;
    constexpr int kIncrements = 30;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number t is copied because the loop changes it while the threads run. The rest is
        // captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kValues; ++i) {
                if (!reg.SetString(Hive::CurrentUser, "Software\\T" + std::to_string(t),
                                   "v" + std::to_string(i), std::to_string(i)))
                    ++failures;
                reg.EnumSubkeys(Hive::CurrentUser, "Software");
            }
            for (int i = 0; i < kIncrements; ++i) {
                // A batch keeps the other threads out until it ends.
                Registry::Batch batch(reg);
                // Without the batch, two threads could read the same number and both write it plus
                // one, losing an increment.
                auto value = reg.GetValue(Hive::CurrentUser, "Software", "Counter");
                reg.SetDword(Hive::CurrentUser, "Software", "Counter",
                             value ? value->dword + 1 : 1);
                if (!batch.Commit())
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Counter is a value of Software and not a subkey, so just the six T keys are counted.
    EXPECT_EQ(reg.EnumSubkeys(Hive::CurrentUser, "Software").size(),
              static_cast<std::size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(reg.EnumValues(Hive::CurrentUser, "Software\\T" + std::to_string(t)).size(),
                  static_cast<std::size_t>(kValues));
    // Six threads with 30 increments each must give exactly 180.
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software", "Counter")->dword,
              static_cast<std::uint32_t>(kThreads * kIncrements));
}

} // namespace
} // namespace orvix::platform
