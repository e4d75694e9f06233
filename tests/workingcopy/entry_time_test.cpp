/*
 * Pins down how a time in UTC seconds becomes the text of an Entries timestamp, and how a file's
 * time is judged against such a text. The first test feeds edge values to FormatEntryTime; the
 * others hand a time and a timestamp to CompareEntryTime and check the verdict. The formatter
 * writes a day below ten with a zero, while the comparison must accept a blank there too.
 */
#include "workingcopy/entry_time.h"

#include "wc_test_util.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using test::kFeb5th2006;

// Times that fit are compared with their text, the others must give an empty result. The range
// runs from the first second of year 0000 to the last of 9999, so -62167219200 formats and one
// second earlier does not.
TEST(FormatEntryTimeTest, UtcWithLeadingZeroDay) {
    EXPECT_EQ(FormatEntryTime(kFeb5th2006), "Sun Feb 05 10:11:12 2006");
    EXPECT_EQ(FormatEntryTime(0), "Thu Jan 01 00:00:00 1970");
    EXPECT_EQ(FormatEntryTime(951782400), "Tue Feb 29 00:00:00 2000");
    EXPECT_EQ(FormatEntryTime(-1), "Wed Dec 31 23:59:59 1969");
    EXPECT_EQ(FormatEntryTime(253402300799), "Fri Dec 31 23:59:59 9999");
    EXPECT_FALSE(FormatEntryTime(253402300800)); // year 10000 has no four-digit year
    EXPECT_EQ(FormatEntryTime(-62167219200), "Sat Jan 01 00:00:00 0000");
    EXPECT_FALSE(FormatEntryTime(-62167219201));
    // Far beyond the year 9999, where the calendar's year would wrap round to 2007.
    EXPECT_FALSE(FormatEntryTime(2069298507072));
    EXPECT_FALSE(FormatEntryTime(INT64_MAX));
    EXPECT_FALSE(FormatEntryTime(INT64_MIN));
}

TEST(CompareEntryTimeTest, Cases) {
    const std::int64_t t = kFeb5th2006;
    // The part before a "+" turns equal and different times into conflict and resolved conflict. A
    // bare "+" has no time behind it to match, hence resolved.
    struct Case {
        std::optional<std::int64_t> mtime;
        const char* timestamp;
        TimestampCheck expected;
    } cases[] = {
        {t, "Sun Feb  5 10:11:12 2006", TimeSame},
        {t, "Sun Feb 05 10:11:12 2006", TimeSame},
        {t + 1, "Sun Feb  5 10:11:12 2006", TimeChanged},
        {t, "sun feb  5 10:11:12 2006", TimeChanged}, // case matters
        {t, "Sun Feb  5 10:11:12 2006 ", TimeChanged},
        {t, "Result of merge+Sun Feb  5 10:11:12 2006", TimeConflict},
        {t + 60, "Result of merge+Sun Feb  5 10:11:12 2006", TimeConflictResolved},
        {t, "Result of merge", TimeChanged},
        {t, "Initial main.cpp", TimeChanged},
        {t, "", TimeChanged},
        {t, "+", TimeConflictResolved},
        {std::nullopt, "Sun Feb  5 10:11:12 2006", TimeMissing},
        {253402300800, "whatever", TimeMissing},
        {2069298507072, "Fri Jun 18 04:51:12 2007", TimeMissing}, // not the year 2007
        // The blank stands only for the tens of a day; day 15 keeps its digit.
        {t + 10 * 86400, "Wed Feb 15 10:11:12 2006", TimeSame},
        {t + 10 * 86400, "Wed Feb  5 10:11:12 2006", TimeChanged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareEntryTime(c.mtime, c.timestamp), c.expected) << c.timestamp;
}

TEST(CompareEntryTimeTest, EveryDayOfAMonthWithALeadingBlank) {
    for (int day = 0; day < 31; ++day) {
        // 3723 is 1 * 3600 + 2 * 60 + 3.
        const std::int64_t t = 1136073600 + day * 86400 + 3723; // January 2006, 01:02:03
        EXPECT_EQ(CompareEntryTime(t, test::CvsTime(t)), TimeSame) << test::CvsTime(t);
    }
}

} // namespace
} // namespace orvix
