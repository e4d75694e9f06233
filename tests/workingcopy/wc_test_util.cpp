/*
 * Puts files on disk into the states the working copy tests need: chosen write times, CVS admin
 * files and contents swapped by rename.
 */
#include "wc_test_util.h"

#include "support/test_support.h"
#include "workingcopy/entry_time.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orvix::test {

void SetMtime(const std::string& path, std::int64_t seconds) {
    struct timespec times[2] = {};
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_sec = static_cast<time_t>(seconds);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::int64_t GetMtime(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

std::string CvsTime(std::int64_t seconds) {
    std::string text = FormatEntryTime(seconds).value_or("");
    // Index 8 is the tens digit of the day, so "Sun Feb 05" becomes "Sun Feb  5". The size check
    // lets the empty text of a failed format through unchanged.
    if (text.size() > 8 && text[8] == '0')
        text[8] = ' ';
    return text;
}

void WriteEntries(const std::string& directory, const std::string& entries, const char* log) {
    MakeDirs(directory + "/CVS");
    WriteFile(directory + "/CVS/Entries", entries);
    if (log)
        WriteFile(directory + "/CVS/Entries.Log", log);
}

void ReplaceByRename(const std::string& path, const std::string& content) {
    const std::string temporary = path + ".Backup";
    WriteFile(temporary, content);
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0) << path;
}

} // namespace orvix::test
