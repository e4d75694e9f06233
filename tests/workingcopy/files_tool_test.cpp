/*
 * Exercises the file helpers that decide whether a file may be added as text or as binary and that
 * work out names, attributes and paths around it. The scans run over files written to a temporary
 * folder, in the Linux and the Windows style of text, while the checks on names need no file at
 * all. Functions that take a label use it to give the reason for their answer, so most tests check
 * the returned value and the label together. Several start from a preset output to show whether a
 * call leaves it alone.
 */
#include "workingcopy/files_tool.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sys/stat.h>

namespace orvix {
namespace {

using platform::PathStyle;
using namespace std::string_literals;

// One content with the answers for both modes. Binary mode refuses proper text and accepts the
// rest, so in these tables the two answers are opposites.
struct TextCase {
    const char* what;
    // A std::string rather than a char pointer, so that a content such as "a\0b"s keeps its NUL
    // and the bytes after it.
    std::string content;
    bool passesAsText;
    const char* textLabel; // label after CheckTextFile(path, false); "" when untouched
    bool passesAsBinary;
    const char* binaryLabel;
};

// Writes each content to the same path in turn and scans it as text, as binary, and as text
// without a label.
void ExpectScans(const TextCase* begin, const TextCase* end, PathStyle style) {
    test::TempDir temp;
    for (const TextCase* c = begin; c != end; ++c) {
        const std::string path = temp / "file";
        test::WriteFile(path, c->content);
        std::string label = "";
        EXPECT_EQ(CFilesTool::CheckTextFile(path, false, &label, style), c->passesAsText) << c->what;
        EXPECT_EQ(label, c->textLabel) << c->what;
        // Cleared so that text left by the first scan cannot pass for the label of the second.
        label.clear();
        EXPECT_EQ(CFilesTool::CheckTextFile(path, true, &label, style), c->passesAsBinary) << c->what;
        EXPECT_EQ(label, c->binaryLabel) << c->what;
        // The label is optional, and leaving it out must not change the answer.
        EXPECT_EQ(CFilesTool::CheckTextFile(path, false, nullptr, style), c->passesAsText) << c->what;
    }
}

// Linux text: UTF-8 with LF line ends.
TEST(CheckTextFileTest, NativeContents) {
    // 4095 letters put the line feed at offset 4095, the last byte of a 4096-byte block, and
    // "tail" at the start of the next. These lengths are tied to that block size; with another one
    // the boundary cases would no longer test a boundary.
    const std::string lfAcrossBlocks = std::string(4095, 'a') + "\n" + "tail\n";
    // "é" (C3 A9) split across the block boundary.
    const std::string utf8AcrossBlocks = std::string(4095, 'a') + "\xC3\xA9\n";
    // In binary mode the label is filled in even when the file passes, and tells why it is not
    // text. Tabs are allowed, other control characters are not. Sequences that look like UTF-8 but
    // are overlong, surrogates or too high count as binary: F4 90 80 80 would be U+110000, one
    // past the last code point.
    const TextCase cases[] = {
        {"LF text with tabs", "int\ta;\nint b;\n", true, "", false, "Text"},
        {"empty file", "", true, "", false, "Text"},
        {"no line end at all", "abc", true, "", false, "Text"},
        {"LF across the block boundary", lfAcrossBlocks, true, "", false, "Text"},
        {"UTF-8 letters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n", true, "", false, "Text"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBFx\n", true, "", false, "Text"},
        {"UTF-8 across the block boundary", utf8AcrossBlocks, true, "", false, "Text"},
        {"CR LF", "a\r\nb\r\n", false, "Bad line endings", true, "Bad line endings"},
        {"lone CR", "a\rb\n", false, "Bad line endings", true, "Bad line endings"},
        {"CR as the last byte", "abc\r", false, "Bad line endings", true, "Bad line endings"},
        {"Latin-1 accented letter 0xE9", "caf\xE9\n", false, "Binary", true, "Binary"},
        {"NUL byte", "a\0b"s, false, "Binary", true, "Binary"},
        {"DEL byte", "a\x7f", false, "Binary", true, "Binary"},
        {"form feed", "a\x0c", false, "Binary", true, "Binary"},
        {"escape", "\x1b[0m\n", false, "Binary", true, "Binary"},
        {"stray continuation byte", "a\x80\n", false, "Binary", true, "Binary"},
        {"overlong slash", "\xC0\xAF\n", false, "Binary", true, "Binary"},
        {"overlong three-byte form", "\xE0\x80\xAF\n", false, "Binary", true, "Binary"},
        {"surrogate", "\xED\xA0\x80\n", false, "Binary", true, "Binary"},
        {"above U+10FFFF", "\xF4\x90\x80\x80\n", false, "Binary", true, "Binary"},
        {"sequence cut by the end of the file", "caf\xC3", false, "Binary", true, "Binary"},
        {"sequence cut by a line end", "caf\xC3\n", false, "Binary", true, "Binary"},
        {"the first problem wins", "\r\xff\n", false, "Bad line endings", true, "Bad line endings"},
    };
    ExpectScans(std::begin(cases), std::end(cases), PathStyle::Native);
}

// Text written for Windows: ASCII with CR LF line ends.
TEST(CheckTextFileTest, WindowsContents) {
    // The CR is the last byte of the first block and its LF the first byte of the second, so the
    // scan must remember the CR while it reads on.
    const std::string crlfAcrossBlocks = std::string(4095, 'a') + "\r\n" + "tail\r\n";
    // Here the LF opens the second block after a plain letter. A scan that forgot the previous
    // byte could not tell this from the case above.
    const std::string lfAfterBlock = std::string(4096, 'a') + "\n";
    // The same bytes can get another verdict than in the native table: a CR at the very end passes
    // here, and a UTF-8 letter is binary because this style allows ASCII only. In "\xff\n" the bad
    // byte comes before the bare LF, so the label is "Binary".
    const TextCase cases[] = {
        {"CR LF text with tabs", "int\ta;\r\nint b;\r\n", true, "", false, "Text"},
        {"empty file", "", true, "", false, "Text"},
        {"CR as the last byte", "abc\r", true, "", false, "Text"},
        {"CR LF across the block boundary", crlfAcrossBlocks, true, "", false, "Text"},
        {"LF alone", "a\nb\n", false, "Bad line endings", true, "Bad line endings"},
        {"LF alone after the first block", lfAfterBlock, false, "Bad line endings", true,
         "Bad line endings"},
        {"lone CR before a letter", "a\rb\r\n", false, "Bad line endings", true,
         "Bad line endings"},
        {"CR CR LF", "a\r\r\n", false, "Bad line endings", true, "Bad line endings"},
        {"accented letter 0xE9", "caf\xE9\r\n", false, "Binary", true, "Binary"},
        {"NUL byte", "a\0b"s, false, "Binary", true, "Binary"},
        {"DEL byte", "a\x7f", false, "Binary", true, "Binary"},
        {"form feed", "a\x0c", false, "Binary", true, "Binary"},
        {"the first problem wins", "\xff\n", false, "Binary", true, "Binary"},
        {"UTF-8 letter", "caf\xC3\xA9\r\n", false, "Binary", true, "Binary"},
    };
    ExpectScans(std::begin(cases), std::end(cases), PathStyle::Windows);
}

TEST(CheckTextFileTest, UnreadableFileFailsInBothModes) {
    test::TempDir temp;
    // A pipe without a writer would block the scan for ever; a device is no file to add.
    const std::string pipe = temp / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A missing file and a folder add the system's error text to the label. The pipe and the
    // device exist and cause no such error, so their label stays the bare "Read error".
    const struct {
        std::string path;
        const char* label;
    } cases[] = {
        {temp / "missing", "Read error, No such file or directory"},
        {temp.path(), "Read error, Is a directory"},
        {pipe, "Read error"},
        {"/dev/null", "Read error"},
    };
    // A file that cannot be read is refused in binary mode too; "not text" must not be concluded
    // from a failed read.
    for (PathStyle style : {PathStyle::Native, PathStyle::Windows}) {
        for (bool expectBinary : {false, true}) {
            for (const auto& c : cases) {
                std::string label;
                EXPECT_FALSE(CFilesTool::CheckTextFile(c.path, expectBinary, &label, style))
                    << c.path;
                EXPECT_EQ(label, c.label) << c.path;
            }
        }
    }
}

TEST(CanAddTest, TextAndBinary) {
    test::TempDir temp;
    const std::string unix = temp / "unix.txt";
    test::WriteFile(unix, "a\nb\n");
    std::string label;
    EXPECT_TRUE(CFilesTool::CanAddAsText(unix, &label));
    EXPECT_EQ(label, "");
    // Proper text is refused as binary, with "Text" as the reason.
    EXPECT_FALSE(CFilesTool::CanAddAsBinary(unix, &label));
    EXPECT_EQ(label, "Text");
    // Under the Windows style the same file has bad line ends.
    EXPECT_FALSE(CFilesTool::CanAddAsText(unix, &label, PathStyle::Windows));
    EXPECT_EQ(label, "Bad line endings");
    EXPECT_TRUE(CFilesTool::CanAddAsBinary(unix, &label, PathStyle::Windows));

    const std::string dos = temp / "dos.txt";
    test::WriteFile(dos, "a\r\nb\r\n");
    EXPECT_FALSE(CFilesTool::CanAddAsText(dos, &label));
    EXPECT_EQ(label, "Bad line endings");
    EXPECT_TRUE(CFilesTool::CanAddAsBinary(dos, &label));

    // The content is valid text, so both refusals can come from the path alone.
    const std::string copy = temp / "CVS/Base/.#x.c.1.2";
    test::WriteFile(copy, "a\n");
    EXPECT_FALSE(CFilesTool::CanAddAsText(copy, &label));
    EXPECT_EQ(label, "Edit backup copy");
    EXPECT_FALSE(CFilesTool::CanAddAsBinary(copy, &label));
}

TEST(CvsCopyTest, BaseAndBackupCopies) {
    // The functions are phrased as "is not", so true means that the path passes and false that it
    // is such a copy.
    struct Case {
        const char* path;
        PathStyle style;
        bool notBase;
        bool notBackup;
        const char* copyLabel; // IsNotCvsCopy's label, "" when it passes
    } cases[] = {
        {"/w/app/CVS/Base/main.cpp", PathStyle::Native, false, true, "Edit backup copy"},
        {"/w/app/CVS/Base/.#main.cpp", PathStyle::Native, false, false, "Edit backup copy"},
        {"/w/app/.#main.cpp.1.4", PathStyle::Native, true, false, "CVS backup copy"},
        {"/w/app/main.cpp", PathStyle::Native, true, true, ""},
        {"/w/app/cvs/base/main.cpp", PathStyle::Native, true, true, ""}, // Linux: exact case
        {"/w/MyCVS/Base/main.cpp", PathStyle::Native, true, true, ""},   // not the admin folder
        {"CVS/Base/main.cpp", PathStyle::Native, false, true, "Edit backup copy"},
        {"C:\\w\\app\\cVs\\bAsE\\main.cpp", PathStyle::Windows, false, true, "Edit backup copy"},
        {"C:\\w\\app\\.#main.cpp.1.4", PathStyle::Windows, true, false, "CVS backup copy"},
        {".#main.cpp", PathStyle::Native, true, true, ""}, // no separator
        {"/w/app/", PathStyle::Native, true, true, ""},
        {"/w/app/.", PathStyle::Native, true, true, ""},
        {"", PathStyle::Native, true, true, ""},
    };
    for (const auto& c : cases) {
        std::string label;
        // Each of the two checks runs on its own first, then the combined one. For
        // CVS/Base/.#main.cpp both fail, and the combined label is "Edit backup copy", so the
        // CVS/Base reason takes precedence.
        EXPECT_EQ(CFilesTool::IsNotCvsBaseCopy(c.path, nullptr, c.style), c.notBase) << c.path;
        EXPECT_EQ(CFilesTool::IsNotBackupCopy(c.path, nullptr, c.style), c.notBackup) << c.path;
        EXPECT_EQ(CFilesTool::IsNotCvsCopy(c.path, &label, c.style), *c.copyLabel == '\0')
            << c.path;
        EXPECT_EQ(label, c.copyLabel) << c.path;
    }
}

// Case is ignored, and the extension is what follows the last dot: "a.b.rc" counts,
// "Resource.h.bak" does not. "resource.rc" is excluded although other .rc files count, and a bare
// name without a folder is never a match.
TEST(ResourceFileTest, Names) {
    struct Case {
        const char* path;
        bool resource;
    } cases[] = {
        {"/w/Main.rc", true},      {"/w/RESOURCE.H", true}, {"/w/app.RC", true},
        {"/w/resource.rc", false}, {"/w/other.h", false},   {"/w/noextension", false},
        {"Main.rc", false},        {"/w/a.b.rc", true},     {"/w/Resource.h.bak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFilesTool::IsResourceFile(c.path), c.resource) << c.path;
    EXPECT_TRUE(CFilesTool::IsResourceFile("C:\\w\\app\\App.rc", PathStyle::Windows));
    // Takes the name and the extension separately, without the dot.
    EXPECT_TRUE(CFilesTool::IsResourceName("Resource", "H"));
    EXPECT_FALSE(CFilesTool::IsResourceName("resource", "RC"));
}

TEST(AttributesTest, LabelAndReadOnly) {
    test::TempDir temp;
    const std::string plain = temp / "plain.c";
    const std::string hidden = temp / ".hidden";
    test::WriteFile(plain, "x");
    test::WriteFile(hidden, "x");
    std::string label = "untouched";
    bool readOnly = false;

    ASSERT_TRUE(CFilesTool::GetAttributesLabel(plain, label));
    EXPECT_EQ(label, "[----]");
    EXPECT_TRUE(CFilesTool::IsReadOnly(plain, readOnly));
    EXPECT_FALSE(readOnly);

    // The label has a fixed place for each attribute. The cleared write bits put "r" in the first
    // and the leading dot of the name puts "h" in the third, which gives "[r-h-]".
    ASSERT_EQ(::chmod(hidden.c_str(), 0444), 0);
    ASSERT_TRUE(CFilesTool::GetAttributesLabel(hidden, label));
    EXPECT_EQ(label, "[r-h-]");
    EXPECT_TRUE(CFilesTool::IsReadOnly(hidden, readOnly));
    EXPECT_TRUE(readOnly);

    // Only the owner's write bit counts.
    ASSERT_EQ(::chmod(plain.c_str(), 0266), 0);
    // Mode 0266 lets the owner write but not read, and the label still shows no "r". Reading the
    // attributes does not need read permission on the file.
    ASSERT_TRUE(CFilesTool::GetAttributesLabel(plain, label));
    EXPECT_EQ(label, "[----]");

    // Both outputs get values that a failed call must leave as they are.
    label = "untouched";
    readOnly = true;
    EXPECT_FALSE(CFilesTool::GetAttributesLabel(temp / "missing", label));
    EXPECT_EQ(label, "untouched");
    EXPECT_FALSE(CFilesTool::IsReadOnly(temp / "missing", readOnly));
    EXPECT_TRUE(readOnly); // left as the caller set it
}

// The result tells whether the admin file exists, but the path is filled in either way, so a
// caller can use it to create the file. The calls are repeated once both files are there.
TEST(AdminPathsTest, BaseAndTemplate) {
    test::TempDir temp;
    const std::string file = temp / "a.c";
    std::string base = "untouched";
    std::string tmpl = "untouched";
    EXPECT_FALSE(CFilesTool::GetBasePath(file, base));
    EXPECT_EQ(base, temp / "CVS/Base/a.c");
    EXPECT_FALSE(CFilesTool::GetTemplatePath(file, tmpl));
    EXPECT_EQ(tmpl, temp / "CVS/Template");
    test::WriteFile(temp / "CVS/Base/a.c", "x");
    test::WriteFile(temp / "CVS/Template", "x");
    EXPECT_TRUE(CFilesTool::GetBasePath(file, base));
    EXPECT_TRUE(CFilesTool::GetTemplatePath(file, tmpl));

    // A bare name has no folder to build on. That false differs from the one above, since the
    // output is not written at all.
    base = tmpl = "untouched";
    EXPECT_FALSE(CFilesTool::GetBasePath("a.c", base));
    EXPECT_FALSE(CFilesTool::GetTemplatePath("a.c", tmpl));
    EXPECT_EQ(base, "untouched");
    EXPECT_EQ(tmpl, "untouched");

    // The comparison is exact, so the spelling counts: "Cvs" in the base path and "CVS" in the
    // template path of the Windows style.
    EXPECT_FALSE(CFilesTool::GetBasePath("C:\\w\\a.c", base, PathStyle::Windows));
    EXPECT_EQ(base, "C:\\w\\Cvs\\Base\\a.c");
    EXPECT_FALSE(CFilesTool::GetTemplatePath("C:\\w\\a.c", tmpl, PathStyle::Windows));
    EXPECT_EQ(tmpl, "C:\\w\\CVS\\Template");
}

// The call creates the file as well as naming it, which is why stat succeeds on it and the test
// has to remove it.
TEST(TempFileTest, MakesUniqueEmptyFiles) {
    const std::string a = CFilesTool::MakeTempFileName();
    const std::string b = CFilesTool::MakeTempFileName();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one and falls back to the system's default folder.
    const std::string folder = (tmp && *tmp) ? tmp : P_tmpdir;
    for (const std::string& path : {a, b}) {
        EXPECT_EQ(path.rfind(folder, 0), 0u) << path;
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(name.rfind("Orv", 0), 0u) << name;
        // "Orv", six characters that make the name unique, and ".tmp": 13 in all.
        EXPECT_EQ(name.size(), 3u + 6u + 4u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(std::remove(path.c_str()), 0);
    }
}

TEST(FilesToolExceptionTest, ErrorMessage) {
    // Five bytes hold four characters and the terminating NUL, so the message is cut to "Bad " and
    // the call still returns true.
    char buffer[5];
    EXPECT_TRUE(CFilesToolException("Bad line endings", "/a").GetErrorMessage(buffer, 5));
    EXPECT_STREQ(buffer, "Bad ");
    char big[32];
    // An empty message is replaced by "Unknown", so the user never sees a blank text.
    EXPECT_TRUE(CFilesToolException("", "/a").GetErrorMessage(big, sizeof big));
    EXPECT_STREQ(big, "Unknown");
    EXPECT_EQ(CFilesToolException("Binary", "/a").Path(), "/a");
}

} // namespace
} // namespace orvix
