// The timestamp check: a file's last-write time against the timestamp text that CVS wrote
// into its Entries line ("Sun Feb  5 10:11:12 2006", or "Result of merge+..." after a merge).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix {

enum TimestampCheck : int {
    TimeMissing = -1,         // the file's time cannot be read (the file is gone)
    TimeSame = 0,             // the file's time equals the entry's timestamp
    TimeChanged = 1,          // they differ, and the timestamp holds no "+"
    TimeConflict = 2,         // merged with conflicts and not edited since
    TimeConflictResolved = 3, // edited since the conflicting merge
    TimeRemoved = 4,          // any value but TimeSame, for a revision beginning with "-"
};

// The UTC time as "Www Mmm DD hh:mm:ss YYYY" (24 characters, day with a leading zero).
// None when the time has no four-digit year.
std::optional<std::string> FormatEntryTime(std::int64_t secondsSince1970);

// Compares a last-write time (none: unreadable) with an entry's timestamp text.
TimestampCheck CompareEntryTime(std::optional<std::int64_t> mtimeSeconds,
                                std::string_view timestamp);

// Reads the file's last-write time and compares it with the timestamp text.
TimestampCheck CompareFileTimestamp(const std::string& path, std::string_view timestamp);

} // namespace orvix
