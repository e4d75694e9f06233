// What the working-copy benchmarks share for making synthetic working copies: a fixed file
// time, its CVS/Entries text, setting a file's time, and a fresh folder under $TMPDIR.
#pragma once

#include "workingcopy/entry_time.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace orvix::bench {

inline constexpr std::int64_t kFileTime = 1139134272; // Sun Feb  5 10:11:12 2006

// The time as an Entries line holds it, with a blank before days 1 to 9.
inline std::string CvsTime(std::int64_t seconds) {
    std::string text = FormatEntryTime(seconds).value_or("");
    if (text.size() > 8 && text[8] == '0')
        text[8] = ' ';
    return text;
}

inline void SetTime(const std::string& path, std::int64_t seconds) {
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A new folder "$TMPDIR/<name>-XXXXXX"; aborts when none can be made.
inline std::string TempRoot(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        std::abort();
    return buffer.data();
}

} // namespace orvix::bench
