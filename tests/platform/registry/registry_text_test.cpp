// REGEDIT4 export and import.
#include "platform/registry/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix::platform {
namespace {

using test::TempDir;

// Exports a small tree and compares the whole text. Values come out in the order they were set,
// not by name: "Path" stands before "Level". The unnamed value is written as @, and a key without
// values still gets its own header line.
TEST(RegistryTextTest, ExportWritesRegedit4) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\X", "", "top"));
    // The stored text is C:\a "b". In the export each backslash and each quote gets a backslash in
    // front, so it reads C:\\a \"b\".
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\X", "Path", "C:\\a \"b\""));
    // A dword is written as eight lowercase hex digits with leading zeros, so 10 becomes 0000000a.
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\X", "Level", 10));
    ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Software\\X\\Empty"));
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\X\\Sub", "Big", 0xDEADBEEF));
    ASSERT_TRUE(reg.SetDword(Hive::LocalMachine, "Other", "n", 1));

    // The listing starts at the requested key, so the parent Software has no line. Blank lines
    // separate the keys, and none follows the last one.
    EXPECT_EQ(reg.ExportText("HKEY_CURRENT_USER\\Software\\X"),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\X]\n"
              "@=\"top\"\n"
              "\"Path\"=\"C:\\\\a \\\"b\\\"\"\n"
              "\"Level\"=dword:0000000a\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\X\\Empty]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\X\\Sub]\n"
              "\"Big\"=dword:deadbeef\n");

    // An empty path exports across the hives, so keys from both LocalMachine and CurrentUser must
    // turn up in one text.
    std::string all = reg.ExportText("");
    EXPECT_NE(all.find("[HKEY_LOCAL_MACHINE\\Other]\n\"n\"=dword:00000001\n"), std::string::npos);
    EXPECT_NE(all.find("[HKEY_CURRENT_USER\\Software\\X\\Sub]"), std::string::npos);
    // Hive roots without values are not listed as keys of their own.
    EXPECT_EQ(all.find("[HKEY_CLASSES_ROOT]"), std::string::npos);

    // This overload reports failure through its result and the error text. The error must name the
    // part that was not found, be it the key or the hive.
    std::string text, error;
    EXPECT_FALSE(reg.ExportText("HKEY_CURRENT_USER\\Software\\Missing", text, error));
    EXPECT_NE(error.find("Missing"), std::string::npos);
    EXPECT_FALSE(reg.ExportText("HKEY_NOWHERE\\Software", text, error));
    EXPECT_NE(error.find("HKEY_NOWHERE"), std::string::npos);
}

TEST(RegistryTextTest, RoundTripKeepsEveryValue) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    const std::string key = "Software\\CVSDravn\\ORVIXVC8";
    // A vector keeps the order of insertion, which the loop after the import compares index by
    // index. The entries cover escapes in names and data, control characters, line breaks,
    // non-ASCII UTF-8, the empty string and the largest dword.
    const std::vector<std::pair<std::string, RegValue>> values = {
        {"", RegValue::String("default")},
        {"Quote\"And\\Slash", RegValue::String("a\\\"b\\\\c\"")},
        {"MRUTagName", RegValue::String("1.1.1\aHEAD\abranch-release-1-0")},
        {"MRUPreviousMessage",
         RegValue::String("first line\nsecond line\r\nthird line, long enough to wrap the hex "
                          "data over several lines of text")},
        {"Utf8", RegValue::String("caf\xC3\xA9")},
        {"Empty", RegValue::String("")},
        {"CVSCompressionLevel", RegValue::Dword(9)},
        {"All", RegValue::Dword(0xFFFFFFFFu)},
    };
    for (const auto& [name, value] : values)
        ASSERT_TRUE(reg.SetValue(Hive::CurrentUser, key, name, value));
    // This subkey is not among the values counted below; the second export at the end is what
    // checks it.
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, key + "\\WinCvsSessionsDlgSize", "WindowPlacement",
                              "1,2,3,4,5,6"));

    // The loop casts each byte to unsigned char because, where char is signed, the UTF-8 bytes of
    // the "Utf8" value would be negative and pass for control characters.
    const std::string exported = reg.ExportText("HKEY_CURRENT_USER\\" + key);
    // A control character (the lists' separator) is written escaped, never as itself.
    for (char c : exported)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r')
            << "control byte " << int(c) << " in\n"
            << exported;
    // The text holds a BEL, so it is exported as hex(1) bytes: 1.1.1 is 31,2e,31,2e,31 and the BEL
    // after it is 07.
    EXPECT_NE(exported.find("\"MRUTagName\"=hex(1):31,2e,31,2e,31,07,"), std::string::npos)
        << exported;
    // Deletes the parent of the exported key as well, so the import has to rebuild the path;
    // values left behind would hide an import that wrote nothing.
    ASSERT_TRUE(reg.DeleteKeyTree(Hive::CurrentUser, "Software\\CVSDravn"));
    std::string error;
    ASSERT_TRUE(reg.ImportText(exported, error)) << error << "\n" << exported;

    auto imported = reg.EnumValues(Hive::CurrentUser, key);
    // Must stop the test on a mismatch, since the loop indexes imported by the size of values.
    ASSERT_EQ(imported.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(imported[i].first, values[i].first);
        EXPECT_EQ(imported[i].second.type, values[i].second.type) << values[i].first;
        // Number and text are compared whatever the type is, so the field that a type does not use
        // must come back unchanged too.
        EXPECT_EQ(imported[i].second.dword, values[i].second.dword) << values[i].first;
        EXPECT_EQ(imported[i].second.text, values[i].second.text) << values[i].first;
    }
    EXPECT_EQ(reg.ExportText("HKEY_CURRENT_USER\\" + key), exported);
}

TEST(RegistryTextTest, ImportDeletesKeysAndValues) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\Gone\\Deep", "v", 1));
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\Keep", "drop", 1));
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\Keep", "stay", 2));
    std::string error;
    // Mixes the forms an import has to accept: a UTF-8 byte order mark, CRLF line ends, a comment,
    // spaces around the equals sign and a hex value continued after a backslash. Deleting a key
    // that does not exist is no error.
    ASSERT_TRUE(reg.ImportText("\xEF\xBB\xBFREGEDIT4\r\n"
                               "\r\n"
                               "; a comment\r\n"
                               "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Keep]\r\n"
                               "\"drop\"=-\r\n"
                               "\"Added\" = \"text\"\r\n"
                               "\"Hex\"=hex(1):41,0a,\\\r\n"
                               "  42,00\r\n"
                               "[-HKEY_CURRENT_USER\\Software\\NeverThere]\r\n"
                               "[HKCU\\Software\\New Key]\r\n",
                               error))
        << error;
    // Only Gone is named in the text, yet it holds the subkey Deep, so the deletion must take the
    // whole tree.
    EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "Software\\Gone"));
    EXPECT_FALSE(reg.GetValue(Hive::CurrentUser, "Software\\Keep", "drop"));
    // The text does not mention "stay": importing into an existing key merges and leaves other
    // values alone.
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\Keep", "stay")->dword, 2u);
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\Keep", "Added")->text, "text");
    // The bytes 41,0a,42,00 from both lines join to A, newline, B; the closing 00 ends the string
    // and is not part of it.
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\Keep", "Hex")->text, "A\nB");
    // HKCU is accepted as a short form of HKEY_CURRENT_USER.
    EXPECT_TRUE(reg.KeyExists(Hive::CurrentUser, "Software\\New Key"));
}

// Keys go as deep as in the Windows registry and no deeper; a deeper key in a text is an
// error naming its line, and nothing of the text is written.
TEST(RegistryTextTest, KeysAreAtMostFiveHundredTwelveLevelsDeep) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    // Builds a path with exactly depth levels below the hive: path(1) is Software and path(3) is
    // Software\k\k. The hive itself is not counted.
    auto path = [](std::size_t depth) {
        std::string key = "Software";
        for (std::size_t i = 1; i < depth; ++i)
            key += "\\k";
        return key;
    };
    const std::string deepest = path(kMaxKeyDepth);
    const std::string tooDeep = path(kMaxKeyDepth + 1);
    EXPECT_TRUE(reg.CreateKey(Hive::CurrentUser, deepest));
    EXPECT_TRUE(reg.SetString(Hive::CurrentUser, deepest, "v", "deep"));
    EXPECT_FALSE(reg.CreateKey(Hive::CurrentUser, tooDeep));
    EXPECT_FALSE(reg.SetString(Hive::CurrentUser, tooDeep, "v", "deeper"));
    EXPECT_NE(reg.LastError().find("513 levels deep"), std::string::npos) << reg.LastError();
    EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, tooDeep));

    // The deepest key goes out and back in.
    std::string text, error;
    ASSERT_TRUE(reg.ExportText("HKEY_CURRENT_USER\\Software", text, error)) << error;
    Registry copy(dir / "copy.db");
    ASSERT_TRUE(copy.ImportText(text, error)) << error;
    EXPECT_EQ(copy.GetValue(Hive::CurrentUser, deepest, "v")->text, "deep");

    const std::string deepText = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\New]\n\n"
                                 "[HKEY_CURRENT_USER\\" +
                                 tooDeep + "]\n\"v\"=\"x\"\n";
    Registry fresh(dir / "fresh.db");
    EXPECT_FALSE(fresh.ImportText(deepText, error));
    EXPECT_EQ(error, "line 5: the key is 513 levels deep; keys may be at most 512 levels deep");
    EXPECT_FALSE(fresh.KeyExists(Hive::CurrentUser, "Software\\New"));
}

// One faulty text. The name becomes part of the test's name, so it must be unique and made of
// letters and digits; line is the 1-based line the error has to give.
struct SyntaxCase {
    const char* name;
    const char* text;
    int line;
};

class RegistryImportErrorTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(RegistryImportErrorTest, NamesTheLineAndWritesNothing) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\Old", "v", "old"));
    std::string error;
    EXPECT_FALSE(reg.ImportText(GetParam().text, error));
    EXPECT_EQ(error.rfind("line " + std::to_string(GetParam().line) + ": ", 0), 0u) << error;
    // The valid lines before the error were not applied either.
    EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "Software\\New"));
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\Old", "v")->text, "old");
}

#define ORVIX_PROLOGUE                                                                             \
    "REGEDIT4\n\n[-HKEY_CURRENT_USER\\Software\\Old]\n[HKEY_CURRENT_USER\\Software\\New]\n"        \
    "\"good\"=\"value\"\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryImportErrorTest,
    ::testing::Values(
        SyntaxCase{"NoHeader", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n", 1},
        SyntaxCase{"EmptyText", "", 1},
        SyntaxCase{"UnknownEscape", ORVIX_PROLOGUE "\"p\"=\"C:\\Program Files\"\n", 6},
        SyntaxCase{"MissingQuote", ORVIX_PROLOGUE "\"p\"=\"open\n", 6},
        SyntaxCase{"MissingNameQuote", ORVIX_PROLOGUE "\"p=\"x\"\n", 6},
        SyntaxCase{"BadDword", ORVIX_PROLOGUE "\"n\"=dword:xyz\n", 6},
        SyntaxCase{"LongDword", ORVIX_PROLOGUE "\"n\"=dword:123456789\n", 6},
        SyntaxCase{"UnsupportedType", ORVIX_PROLOGUE "\"n\"=hex:01,02\n", 6},
        SyntaxCase{"BadHex", ORVIX_PROLOGUE "\"n\"=hex(1):4g,00\n", 6},
        SyntaxCase{"TextAfterValue", ORVIX_PROLOGUE "\"n\"=\"a\" b\n", 6},
        SyntaxCase{"MissingEquals", ORVIX_PROLOGUE "\"n\" \"a\"\n", 6},
        SyntaxCase{"UnknownHive", ORVIX_PROLOGUE "[HKEY_USERS\\X]\n", 6},
        SyntaxCase{"UnclosedKey", ORVIX_PROLOGUE "[HKEY_CURRENT_USER\\X\n", 6},
        SyntaxCase{"DeleteHive", ORVIX_PROLOGUE "[-HKEY_CURRENT_USER]\n", 6},
        SyntaxCase{"ValueAfterDeletion",
                   ORVIX_PROLOGUE "[-HKEY_CURRENT_USER\\Software\\New]\n\"x\"=\"y\"\n", 7},
        SyntaxCase{"StrayText", ORVIX_PROLOGUE "\n\nhello\n", 8},
        SyntaxCase{"ValueBeforeKey", "REGEDIT4\n\"x\"=\"y\"\n", 2}),
    [](const ::testing::TestParamInfo<SyntaxCase>& row) { return row.param.name; });

#undef ORVIX_PROLOGUE

} // namespace
} // namespace orvix::platform
