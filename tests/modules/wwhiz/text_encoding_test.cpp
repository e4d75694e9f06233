/*
 * Checks the conversion of project file text to UTF-8 from Windows-1252 and from UTF-16 with a
 * byte order mark, and the reading of the encoding named in an XML declaration.
 */
#include "text_encoding.h"

#include <gtest/gtest.h>

namespace orvix::wwhiz {
namespace {

TEST(TextEncoding, Windows1252BecomesUtf8) {
    EXPECT_EQ(Windows1252ToUtf8("r\xE9sum\xE9.c"), "r\xC3\xA9sum\xC3\xA9.c");
    EXPECT_EQ(Windows1252ToUtf8("\x80 \x9F"), "\xE2\x82\xAC \xC5\xB8"); // euro sign, Y diaeresis
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xEF\xBF\xBD");               // unassigned
    EXPECT_EQ(Windows1252ToUtf8("plain"), "plain");
}

TEST(TextEncoding, Utf16WithMarkBecomesUtf8) {
    std::string utf8;
    // Little endian: "A" and U+00E9, then a surrogate pair for U+1F600.
    const std::string le("\xFF\xFE"
                         "A\x00"
                         "\xE9\x00"
                         "\x3D\xD8\x00\xDE",
                         10);
    ASSERT_TRUE(Utf16WithBomToUtf8(le, utf8));
    // The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
    EXPECT_EQ(utf8, "A\xC3\xA9\xF0\x9F\x98\x80");
    // The length is passed because the text holds a zero byte, at which a plain C string would
    // end.
    const std::string be("\xFE\xFF\x00"
                         "A\xD8\x3D",
                         6); // a lone high surrogate at the end
    ASSERT_TRUE(Utf16WithBomToUtf8(be, utf8));
    EXPECT_EQ(utf8, "A\xEF\xBF\xBD");
    // Without a mark the function declines and does not guess.
    EXPECT_FALSE(Utf16WithBomToUtf8("<?xml?>", utf8));
}

TEST(TextEncoding, ReadsTheDeclaredEncoding) {
    EXPECT_EQ(DeclaredXmlEncoding("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<a/>"),
              "windows-1252");
    EXPECT_EQ(DeclaredXmlEncoding("\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><a/>"),
              "utf-8");
    // Only the declaration counts, not an attribute of the same name on an element.
    EXPECT_EQ(DeclaredXmlEncoding("<?xml version=\"1.0\"?><a encoding=\"x\"/>"), "");
    EXPECT_EQ(DeclaredXmlEncoding("<a/>"), "");
}

} // namespace
} // namespace orvix::wwhiz
