/*
 * Checks GUID parsing and formatting, and the success test and text form of HRESULT values.
 * Parsing takes either letter case, with or without braces, and reports malformed text by its
 * result while leaving the target as it was. Formatting gives one fixed form, upper case in
 * braces.
 */
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix::com {
namespace {

TEST(Guid, ParsesAndFormatsBackInUpperCase) {
    GUID g;
    ASSERT_TRUE(ParseGuid("{16ae9b51-5e1e-455c-aa6a-7662bed42682}", g));
    EXPECT_EQ(g.Data1, 0x16AE9B51u);
    EXPECT_EQ(g.Data2, 0x5E1Eu);
    EXPECT_EQ(g.Data3, 0x455Cu);
    // Data4 holds the last two groups as single bytes in reading order: "aa6a" fills elements 0
    // and 1, and the final "82" lands in element 7.
    EXPECT_EQ(g.Data4[0], 0xAA);
    EXPECT_EQ(g.Data4[7], 0x82);
    EXPECT_EQ(FormatGuid(g), "{16AE9B51-5E1E-455C-AA6A-7662BED42682}");
}

TEST(Guid, AcceptsTheTextWithoutBraces) {
    GUID a, b;
    ASSERT_TRUE(ParseGuid("C381B1FD-BECD-403D-9B5D-8D80D2AF3780", a));
    ASSERT_TRUE(ParseGuid("{C381B1FD-BECD-403D-9B5D-8D80D2AF3780}", b));
    EXPECT_EQ(a, b);
}

class MalformedGuid : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedGuid, IsRejectedAndLeavesTheTargetAlone) {
    // The target starts with a real value, so a parser that stored some fields before finding the
    // fault would be noticed.
    GUID g = GuidLiteral("{00000000-0000-0000-C000-000000000046}");
    const GUID before = g;
    EXPECT_FALSE(ParseGuid(GetParam(), g));
    EXPECT_EQ(g, before);
}

// Braces must come as a pair or not at all, so a row with just one fails on either side. The third
// row is one digit short, and the others swap in a wrong separator, a non-hex digit or round
// brackets.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedGuid,
                         ::testing::Values("", "{}", "{16AE9B51-5E1E-455C-AA6A-7662BED4268}",
                                           "{16AE9B51-5E1E-455C-AA6A-7662BED42682",
                                           "16AE9B51-5E1E-455C-AA6A-7662BED42682}",
                                           "{16AE9B51_5E1E-455C-AA6A-7662BED42682}",
                                           "{16AE9B5G-5E1E-455C-AA6A-7662BED42682}",
                                           "(16AE9B51-5E1E-455C-AA6A-7662BED42682)"),
    orvix::test::NameFromValue);

TEST(Guid, LiteralsAreCompileTimeValues) {
    // The variable must be constexpr for the static_assert below, which forces the text to be
    // parsed during compilation.
    static constexpr GUID unknown = GuidLiteral("{00000000-0000-0000-C000-000000000046}");
    static_assert(unknown.Data4[0] == 0xC0 && unknown.Data4[7] == 0x46);
    EXPECT_EQ(FormatGuid(unknown), "{00000000-0000-0000-C000-000000000046}");
}

TEST(HResult, FailuresAreNegativeAndNamed) {
    EXPECT_TRUE(Succeeded(S_OK));
    // S_FALSE is a success code although it is not S_OK, so comparing with S_OK is no test for
    // failure.
    EXPECT_TRUE(Succeeded(S_FALSE));
    EXPECT_TRUE(Failed(E_FAIL));
    EXPECT_TRUE(Failed(CLASS_E_CLASSNOTAVAILABLE));
    EXPECT_EQ(FormatHResult(E_NOINTERFACE), "0x80004002 (E_NOINTERFACE)");
    // A code without a known name is shown as its hex digits alone, with no empty brackets after
    // it.
    EXPECT_EQ(FormatHResult(MakeHResult(0x80070002u)), "0x80070002");
}

} // namespace
} // namespace orvix::com
