// The Entries cache used from several threads at once while the files change under it.
#include "workingcopy/file_info.h"

#include "support/test_support.h"
#include "wc_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvix {
namespace {

TEST(EntriesThreadsTest, ConcurrentLookupsWhileEntriesIsReplaced) {
    test::TempDir temp;
    const int kDirs = 4;
    const std::string stamp = test::CvsTime(test::kFeb5th2006);
    for (int d = 0; d < kDirs; ++d) {
        const std::string dir = temp / ("d" + std::to_string(d));
        test::WriteEntries(dir, "/f.c/1.1/" + stamp + "//\n");
        test::WriteFile(dir + "/f.c", "x");
        test::SetMtime(dir + "/f.c", test::kFeb5th2006);
    }
    CCvsFileInfo info;
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            // Each reader makes at least 200 lookups, even if all replacements are done before it
            // starts. Adding t makes the readers begin in different folders.
            for (int i = 0; !stop.load() || i < 200; ++i) {
                const std::string path = temp / ("d" + std::to_string((i + t) % kDirs) + "/f.c");
                const CFileStatus s = info.GetFileStatus(path);
                // Either the old or the new Entries, never anything else.
                if (s.revision != "1.1" && s.revision != "1.2")
                    bad.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 100; ++round) {
        const std::string dir = temp / ("d" + std::to_string(round % kDirs));
        // With four folders, round % 2 follows the folder number: d1 and d3 go from 1.1 to 1.2,
        // while d0 and d2 get 1.1 again in a new file.
        test::ReplaceByRename(dir + "/CVS/Entries",
                              "/f.c/1." + std::to_string(1 + round % 2) + "/" + stamp + "//\n");
    }
    stop.store(true);
    // The readers use the locals by reference, and destroying a thread not yet joined would end
    // the process.
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(bad.load(), 0);
    // Replaced files must not add entries: one per folder is the upper limit.
    EXPECT_LE(info.CachedDirectories(), static_cast<std::size_t>(kDirs));
}

} // namespace
} // namespace orvix
