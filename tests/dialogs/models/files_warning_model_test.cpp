/*
 * Runs one set of sample files through the model twice, as text and as binary, so the two row
 * lists show which trait counts as a problem in which mode. The files are written first, since the
 * verdict depends on their bytes as well as on their paths. Mode also selects the caption,
 * question and hint. Lists holding only fitting files must leave nothing to show.
 */
#include "dialogs/models/files_warning_model.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using Rows = std::vector<FilesListRow>;

TEST(FilesWarningModel, ListsTheFilesThatLookWrongForTheMode) {
    test::TempDir temp;
    const std::string text = temp / "a.c";
    const std::string utf8 = temp / "b.txt";
    const std::string crlf = temp / "c.txt";
    const std::string binary = temp / "d.bin";
    // This file and the CVS/Base one hold plain text, so only their paths can get them listed.
    const std::string backup = temp / ".#a.c.1.2";
    const std::string base = temp / "CVS/Base/a.c";
    test::WriteFile(text, "int a;\n");
    test::WriteFile(utf8, "\xC3\xA9t\xC3\xA9\n");
    test::WriteFile(crlf, "x\r\n");
    // The explicit length keeps the leading zero byte; built from the bare literal, the string
    // would end there and the file would be empty.
    test::WriteFile(binary, std::string("\0\1\2", 3));
    test::WriteFile(backup, "int a;\n");
    test::WriteFile(base, "int a;\n");
    const std::vector<std::string> files = {text, utf8, crlf, binary, backup, base,
                                            temp / "missing"};

    const CFilesWarningModel asText(AddMode::Text, files);
    EXPECT_EQ(asText.ResourceId(), 172);
    EXPECT_FALSE(asText.NothingToShow());
    // Numbers count the rows shown, not the input: crlf is third in files but gets row 1.
    EXPECT_EQ(asText.List().Rows(), (Rows{{1, crlf, "Bad line endings"},
                                          {2, binary, "Binary"},
                                          {3, backup, "CVS backup copy"},
                                          {4, base, "Edit backup copy"},
                                          {5, temp / "missing", "Read error, No such file or directory"}}));
    EXPECT_EQ(asText.Caption(), "Warning: Potential problem adding the file(s)");
    EXPECT_EQ(asText.Question(), "Are you sure you want to add listed files as text?");
    EXPECT_NE(asText.Info().find("\"Add binary\" command"), std::string_view::npos);

    const CFilesWarningModel asBinary(AddMode::Binary, files);
    // The CRLF file drops out here; it is not reported as text in binary mode.
    EXPECT_EQ(asBinary.List().Rows(), (Rows{{1, text, "Text"},
                                            {2, utf8, "Text"},
                                            {3, backup, "CVS backup copy"},
                                            {4, base, "Edit backup copy"},
                                            {5, temp / "missing", "Read error, No such file or directory"}}));
    EXPECT_EQ(asBinary.Caption(), "Warning: Potential problem adding binary file(s)");
    EXPECT_EQ(asBinary.Question(), "Are you sure you want to add listed files as binary?");
    EXPECT_NE(asBinary.Info().find("\"Add\" command for text files"), std::string_view::npos);

    EXPECT_TRUE(CFilesWarningModel(AddMode::Text, {text, utf8}).NothingToShow());
    EXPECT_TRUE(CFilesWarningModel(AddMode::Binary, {crlf, binary}).NothingToShow());
}

} // namespace
} // namespace orvix::dialogs
