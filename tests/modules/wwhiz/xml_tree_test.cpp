/*
 * Checks the XML reader on in-memory text and on one file that does not exist. ParseXmlText takes
 * the text, a file name for messages, the required root element name and an error string; success
 * gives a tree, failure a false result and a message that starts with the file and line. The tests
 * walk a good tree by first child and next sibling, then look at reported line numbers, the
 * nesting limit and the conversion of other encodings to UTF-8.
 */
#include "xml_tree.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix::wwhiz {
namespace {

TEST(XmlTree, KeepsElementsAttributesAndOrder) {
    std::string error;
    auto root = ParseXmlText("<?xml version=\"1.0\"?>\n"
                             "<VisualStudioProject Name=\"app\" Version=\"8.00\">\n"
                             "  <!-- a comment -->\n"
                             "  <Files>text<Filter Name=\"A &amp; B\"/><File RelativePath=\"x.c\"/>"
                             "</Files>\n"
                             "  <Globals/>\n"
                             "</VisualStudioProject>\n",
                             "p.vcproj", "VisualStudioProject", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->GetName(), "VisualStudioProject");
    ASSERT_EQ(root->GetAttributeCount(), 2);
    EXPECT_EQ(root->GetAttributeName(1), "Version");
    EXPECT_EQ(root->GetAttributeValue(1), "8.00");
    // Attribute indexes start at 0, so with two attributes index 2 is one past the end; it must
    // give an empty name.
    EXPECT_EQ(root->GetAttributeName(2), "");
    ASSERT_NE(root->FindAttribute("Name"), nullptr);
    EXPECT_EQ(*root->FindAttribute("Name"), "app");
    EXPECT_EQ(root->FindAttribute("name"), nullptr); // attribute names are exact

    // White space and a comment come before Files in the input, and plain text comes before
    // Filter; neither takes a place in the child list, so callers can walk it without skipping
    // anything.
    const XmlNode* files = root->GetFirstChild();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetName(), "Files");
    const XmlNode* filter = files->GetFirstChild();
    ASSERT_NE(filter, nullptr);
    // Attribute values arrive with entities already decoded, so "&amp;" in the input is a single
    // "&" here.
    EXPECT_EQ(*filter->FindAttribute("Name"), "A & B");
    EXPECT_EQ(filter->GetFirstChild(), nullptr);
    ASSERT_NE(filter->GetNextSibling(), nullptr);
    EXPECT_EQ(filter->GetNextSibling()->GetName(), "File");
    EXPECT_EQ(filter->GetNextSibling()->GetNextSibling(), nullptr);
    ASSERT_NE(files->GetNextSibling(), nullptr);
    EXPECT_EQ(files->GetNextSibling()->GetName(), "Globals");
}

struct BadXmlCase {
    const char* name;
    const char* text;
    const char* expected; // what the message must hold
};

class BadXmlTest : public ::testing::TestWithParam<BadXmlCase> {};

// The expected text is searched for inside the message, so a row ending in ":3: " fixes the file
// and line but leaves the reason open.
TEST_P(BadXmlTest, NamesTheFileAndTheLine) {
    std::string error;
    EXPECT_FALSE(ParseXmlText(GetParam().text, "/ws/p.vcproj", "VisualStudioProject", error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadXmlTest,
    ::testing::Values(
        BadXmlCase{"UnclosedTag", "<VisualStudioProject>\r\n<Files>\r\n<File\r\n",
                   "/ws/p.vcproj:3: "},
        BadXmlCase{"BrokenAttribute",
                   "<VisualStudioProject>\n<Files>\n\n<File RelativePath=\"x.c>\n</Files>",
                   "/ws/p.vcproj:4: not well-formed XML"},
        BadXmlCase{"Mismatch", "<VisualStudioProject>\n<Files>\n</Filter>\n</VisualStudioProject>",
                   "/ws/p.vcproj:3: "},
        BadXmlCase{"Empty", "", "/ws/p.vcproj:1: not well-formed XML"},
        BadXmlCase{
            "WrongRoot", "<?xml version=\"1.0\"?>\n\n<Project>\n</Project>\n",
            "/ws/p.vcproj:3: the root element is <Project>, expected <VisualStudioProject>"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(XmlTree, RefusesTreesNestedTooDeeply) {
    std::string text = "<VisualStudioProject>\n";
    for (int i = 0; i < kMaxXmlDepth + 5; ++i) {
        text += "<Filter>\n";
    }
    // Closing every Filter keeps the text well-formed, which leaves the depth as the one reason to
    // refuse it.
    for (int i = 0; i < kMaxXmlDepth + 5; ++i) {
        text += "</Filter>";
    }
    text += "</VisualStudioProject>";
    std::string error;
    EXPECT_FALSE(ParseXmlText(text, "deep.vcproj", "VisualStudioProject", error));
    EXPECT_NE(error.find("deep.vcproj:" + std::to_string(kMaxXmlDepth + 1) + ": elements nested"),
              std::string::npos)
        << error;
}

TEST(XmlTree, ConvertsTheDeclaredWindowsEncoding) {
    std::string error;
    auto root = ParseXmlText("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>"
                             "<VisualStudioProject Name=\"r\xE9sum\xE9\"/>",
                             "p.vcproj", "VisualStudioProject", error);
    ASSERT_TRUE(root) << error;
    // Byte E9 is é in Windows-1252, and in UTF-8 that character takes the two bytes C3 A9; the
    // tree holds UTF-8 whatever the input used.
    EXPECT_EQ(*root->FindAttribute("Name"), "r\xC3\xA9sum\xC3\xA9");
}

TEST(XmlTree, AUtf8ByteOrderMarkWinsOverTheDeclaredEncoding) {
    // With the mark present, C3 A9 must come through unchanged. Obeying the Windows-1252
    // declaration would turn each of the two bytes into a character of its own and make the name
    // longer.
    for (const char* declared : {"UTF-8", "Windows-1252"}) {
        std::string error;
        auto root = ParseXmlText(std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"") +
                                     declared + "\"?>\r\n<VisualStudioProject Name=\"r\xC3\xA9\"/>",
                                 "p.vcproj", "VisualStudioProject", error);
        ASSERT_TRUE(root) << declared << ": " << error;
        EXPECT_EQ(*root->FindAttribute("Name"), "r\xC3\xA9") << declared;
    }
}

TEST(XmlTree, ReadsUtf16Files) {
    const std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<VisualStudioProject "
                              "Name=\"w\"/>";
    // FF FE is the UTF-16 little-endian mark, so each ASCII character below is followed by a zero
    // high byte.
    std::string text = "\xFF\xFE";
    for (char c : ascii) {
        text += c;
        // Appended as a char, the zero really becomes part of the string; the parser must then go
        // by the string's length and not stop at the first zero.
        text += '\0';
    }
    std::string error;
    auto root = ParseXmlText(text, "p.vcproj", "VisualStudioProject", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(*root->FindAttribute("Name"), "w");
}

TEST(XmlTree, ReportsAFileThatCannotBeOpened) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(ReadXmlFile(dir / "none.vcproj", "VisualStudioProject", error));
    // A file that cannot be opened has no line to name, so the message is the path followed by the
    // system's own error text.
    EXPECT_EQ(error, (dir / "none.vcproj") + ": cannot open: No such file or directory");
}

} // namespace
} // namespace orvix::wwhiz
