/*
 * Checks that the separator and the comparison of file names follow the path style, with case
 * ignored for Windows, and that only the sign of a comparison counts.
 */
#include "platform/path_style.h"

#include <gtest/gtest.h>

namespace orvix::platform {
namespace {

TEST(PathStyleTest, SeparatorsAndComparison) {
    EXPECT_EQ(PathSeparator(), '/');
    EXPECT_EQ(PathSeparator(PathStyle::Windows), '\\');
    EXPECT_EQ(kCvsAdminDir, "CVS");

    EXPECT_NE(CompareFileNames("Entries", "entries"), 0);
    EXPECT_EQ(CompareFileNames("Entries", "entries", PathStyle::Windows), 0);
    EXPECT_LT(CompareFileNames("a", "ab"), 0);
    EXPECT_GT(CompareFileNames("b", "A", PathStyle::Windows), 0);
    // Byte order: "B" (66) comes before "a" (97).
    EXPECT_LT(CompareFileNames("B", "a"), 0);
    EXPECT_EQ(CompareNoCase("", ""), 0);
}

} // namespace
} // namespace orvix::platform
