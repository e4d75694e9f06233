#include "platform/path_style.h"

#include <gtest/gtest.h>

namespace orvix::platform {
namespace {

// The native rules of a POSIX system.
TEST(PathStyleTest, SeparatorsAndComparison) {
    if (kNativePathsAreWindows)
        GTEST_SKIP() << "pins the POSIX native rules";
    EXPECT_EQ(PathSeparator(), '/');
    EXPECT_EQ(PathSeparator(PathStyle::Windows), '\\');
    EXPECT_EQ(kCvsAdminDir, "CVS");

    EXPECT_NE(CompareFileNames("Entries", "entries"), 0);
    EXPECT_EQ(CompareFileNames("Entries", "entries", PathStyle::Windows), 0);
    EXPECT_LT(CompareFileNames("a", "ab"), 0);
    EXPECT_GT(CompareFileNames("b", "A", PathStyle::Windows), 0);
    EXPECT_LT(CompareFileNames("B", "a"), 0);
    EXPECT_EQ(CompareNoCase("", ""), 0);
}

// On Windows the native style is the Windows one.
TEST(PathStyleTest, NativeIsTheWindowsStyleOnWindows) {
    if (!kNativePathsAreWindows)
        GTEST_SKIP() << "pins the Windows native rules";
    EXPECT_EQ(PathSeparator(), '\\');
    EXPECT_EQ(CompareFileNames("Entries", "entries"), 0);
    EXPECT_GT(CompareFileNames("b", "A"), 0);
    EXPECT_LT(CompareFileNames("a", "ab"), 0);
}

} // namespace
} // namespace orvix::platform
