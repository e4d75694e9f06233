/*
 * Formats a last-write time as the UTC text used in Entries lines and classifies how a stored
 * timestamp relates to it. The formatter fills a caller's stack buffer, so a comparison builds no
 * string. A file check runs from the stat, through the formatter, to a comparison with the whole
 * stored text and, if that fails, with the part after its first "+".
 */
#include "workingcopy/entry_time.h"

#include "workingcopy/file_stamp.h"

#include <chrono>

namespace orvix {

namespace {
// Weekday 3, month 3, day 2, time 8 and year 4, plus four blanks. No terminating zero is stored,
// so the length must travel with the buffer.
constexpr size_t kFormattedSize = 24;
constexpr size_t kDayPosition = 8;

// Three letters a name, Sunday first, because c_encoding counts Sunday as 0.
const char kWeekdays[] = "SunMonTueWedThuFriSat";
const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

// Writes exactly two digits; value must be below 100.
void Put2(char* out, unsigned value) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// 0000-01-01 00:00:00 and 9999-12-31 23:59:59 UTC. Checked before the conversion, whose
// year type would wrap for times tens of thousands of years away and show a wrong year.
constexpr std::int64_t kFirstSecond = -62167219200;
constexpr std::int64_t kLastSecond = 253402300799;

// Formats into a fixed buffer; false when the year has no four digits.
bool FormatInto(std::int64_t seconds, char (&out)[kFormattedSize]) {
    using namespace std::chrono;
    if (seconds < kFirstSecond || seconds > kLastSecond)
        return false;
    const sys_seconds tp{std::chrono::seconds{seconds}};
    // floor rounds towards the past, so the second of the day is not negative before 1970: -1
    // gives 31 December 1969 and 86399, shown as 23:59:59.
    const sys_days day = floor<days>(tp);
    const year_month_day ymd{day};
    const int y = static_cast<int>(ymd.year());
    if (!ymd.ok())
        return false;
    const auto weekdayIndex = weekday{day}.c_encoding();
    const auto monthIndex = static_cast<unsigned>(ymd.month()) - 1;
    const auto secondsOfDay = static_cast<unsigned>((tp - day).count());

    out[0] = kWeekdays[weekdayIndex * 3];
    out[1] = kWeekdays[weekdayIndex * 3 + 1];
    out[2] = kWeekdays[weekdayIndex * 3 + 2];
    out[3] = ' ';
    out[4] = kMonths[monthIndex * 3];
    out[5] = kMonths[monthIndex * 3 + 1];
    out[6] = kMonths[monthIndex * 3 + 2];
    out[7] = ' ';
    Put2(out + 8, static_cast<unsigned>(ymd.day()));
    out[10] = ' ';
    Put2(out + 11, secondsOfDay / 3600);
    out[13] = ':';
    // 36672 seconds give 36672 / 3600 = 10, 611 % 60 = 11 and 36672 % 60 = 12: 10:11:12.
    Put2(out + 14, secondsOfDay / 60 % 60);
    out[16] = ':';
    Put2(out + 17, secondsOfDay % 60);
    out[19] = ' ';
    Put2(out + 20, static_cast<unsigned>(y) / 100);
    Put2(out + 22, static_cast<unsigned>(y) % 100);
    return true;
}

// Entry timestamps write days 1 to 9 with a leading blank where the formatted time has "0";
// the formatted time follows the text it is compared with.
bool SameTime(std::string_view formatted, std::string_view other) {
    if (formatted.size() != other.size())
        return false;
    for (size_t i = 0; i < formatted.size(); ++i) {
        if (formatted[i] == other[i])
            continue;
        // Accepted at the day's tens digit only, and one way only: "05" matches " 5".
        if (i == kDayPosition && formatted[i] == '0' && other[i] == ' ')
            continue;
        return false;
    }
    return true;
}
} // namespace

std::optional<std::string> FormatEntryTime(std::int64_t secondsSince1970) {
    char buffer[kFormattedSize];
    if (!FormatInto(secondsSince1970, buffer))
        return std::nullopt;
    return std::string(buffer, kFormattedSize);
}

TimestampCheck CompareEntryTime(std::optional<std::int64_t> mtimeSeconds,
                                std::string_view timestamp) {
    if (!mtimeSeconds)
        return TimeMissing;
    char buffer[kFormattedSize];
    // A time that cannot be formatted is treated like an unreadable one.
    if (!FormatInto(*mtimeSeconds, buffer))
        return TimeMissing;
    const std::string_view formatted(buffer, kFormattedSize);
    if (SameTime(formatted, timestamp))
        return TimeSame;
    // For "Result of merge+" and a time, an equal time means conflict and another means resolved.
    // Nothing after the "+" also counts as resolved, since the lengths differ.
    const size_t plus = timestamp.find('+');
    if (plus == std::string_view::npos)
        return TimeChanged;
    return SameTime(formatted, timestamp.substr(plus + 1)) ? TimeConflict : TimeConflictResolved;
}

TimestampCheck CompareFileTimestamp(const std::string& path, std::string_view timestamp) {
    const FileStamp stamp = ReadFileStamp(path);
    return CompareEntryTime(stamp.present ? std::optional(stamp.mtimeSeconds) : std::nullopt,
                            timestamp);
}

} // namespace orvix
