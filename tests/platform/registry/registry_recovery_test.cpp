// A registry file that cannot be read is reported, set aside with its bytes intact, and
// the program goes on with an empty registry.
#include "platform/registry/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::platform {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Lists the full paths of the set-aside databases, without the -wal and -journal files that may
// accompany them. Sorted, since readdir promises no order; a folder that cannot be opened gives an
// empty list.
std::vector<std::string> AsideFiles(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            std::string name = entry->d_name;
            if (name.rfind("registry.db.corrupt-", 0) == 0 &&
                name.find("-wal") == std::string::npos &&
                name.find("-journal") == std::string::npos)
                names.push_back(dir + "/" + name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A registry with enough values to span several pages.
void MakeRegistry(const std::string& path) {
    Registry reg(path);
    Registry::Batch batch(reg);
    // Spreads the values over the keys K0 to K6 (i = 9 goes to K2). Their text alone is 400 × 40 =
    // 16000 bytes, which gives the damage cases pages beyond the first to hit.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\K" + std::to_string(i % 7),
                                  "value" + std::to_string(i), std::string(40, 'x')));
}

// Makes a healthy SQLite file with somebody else's table, so the registry has to notice that the
// content is not its own although nothing is damaged.
void MakeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE photos(id INTEGER, data BLOB)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

// A plain function pointer holds the maker, so its lambdas cannot capture anything. The name
// becomes part of the test name and must be unique, using only letters, digits and underscores.
struct BrokenCase {
    const char* name;
    void (*make)(const std::string& path);
};

class RegistryRecoveryTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(RegistryRecoveryTest, BrokenFileIsSetAsideAndAnEmptyRegistryServes) {
    TempDir dir;
    const std::string path = dir / "registry.db";
    GetParam().make(path);
    // Read before the registry opens the file, as this is what the set-aside copy is compared
    // with.
    const std::string original = ReadFile(path);
    // A failed ASSERT inside make leaves only make, not this test; this stops the test if no
    // content was produced.
    ASSERT_FALSE(original.empty());

    ::testing::internal::CaptureStderr();
    std::string message;
    {
        // The report is printed while the constructor runs, so the capture has to start before it.
        // The inner block closes this registry before its files are examined and opened again.
        Registry reg(path);
        std::string err = ::testing::internal::GetCapturedStderr();
        message = reg.TakeRecoveryMessage();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_EQ(reg.TakeRecoveryMessage(), ""); // reported once

        // The program goes on with an empty registry on a new file.
        EXPECT_TRUE(reg.EnumSubkeys(Hive::CurrentUser, "").empty());
        ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\X", "v", 7));
    }
    auto aside = AsideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // Compared with == inside EXPECT_TRUE, which keeps the binary contents out of the failure
    // output.
    EXPECT_TRUE(ReadFile(aside[0]) == original) << "the set-aside file differs from the original";
    EXPECT_NE(message.find(aside[0]), std::string::npos) << message;

    // Opening once more finds a sound file: there is no second recovery, and the value written
    // after the first one is there.
    Registry again(path);
    EXPECT_EQ(again.TakeRecoveryMessage(), "");
    EXPECT_EQ(again.GetValue(Hive::CurrentUser, "Software\\X", "v")->dword, 7u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RegistryRecoveryTest,
    ::testing::Values(BrokenCase{"TruncatedToHalf",
                                 [](const std::string& path) {
                                     MakeRegistry(path);
                                     std::string bytes = ReadFile(path);
                                     // Makes sure that the half that is kept is longer than 4096
                                     // bytes, so the header survives while later pages are
                                     // missing.
                                     ASSERT_GT(bytes.size(), 8192u);
                                     WriteFile(path, bytes.substr(0, bytes.size() / 2));
                                 }},
                      BrokenCase{"TruncatedInsideHeader",
                                 [](const std::string& path) {
                                     MakeRegistry(path);
                                     // A SQLite header is 100 bytes long. The first 50 still
                                     // contain the text that marks the format, but not the whole
                                     // header.
                                     WriteFile(path, ReadFile(path).substr(0, 50));
                                 }},
                      BrokenCase{"OverwrittenPages",
                                 [](const std::string& path) {
                                     MakeRegistry(path);
                                     std::string bytes = ReadFile(path);
                                     // Leaves the first 4096 bytes alone, header included, and
                                     // then overwrites every 97th byte with the low byte of i *
                                     // 31: 0 at offset 4096, 191 at offset 4193. The size of the
                                     // file does not change.
                                     for (std::size_t i = 4096; i < bytes.size(); i += 97)
                                         bytes[i] = static_cast<char>(i * 31);
                                     WriteFile(path, bytes);
                                 }},
                      BrokenCase{"ForeignDatabase", MakeForeignDatabase}),
    [](const ::testing::TestParamInfo<BrokenCase>& row) { return row.param.name; });

TEST(RegistryRecoveryTest, EachRecoveryKeepsItsOwnCopy) {
    TempDir dir;
    const std::string path = dir / "registry.db";
    // Both rounds use the same path. The registry of the first round is closed at the end of the
    // loop body, and its new file is then overwritten with the second broken content. The two
    // copies need different names even though the recoveries follow each other closely.
    for (const char* content : {"first broken file", "second broken file"}) {
        // A file SQLite made, whose pages are gone.
        WriteFile(path, std::string("SQLite format 3") + '\0' + content + std::string(600, '#'));
        ::testing::internal::CaptureStderr();
        Registry reg(path);
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(reg.TakeRecoveryMessage(), "");
    }
    auto aside = AsideFiles(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    // Joined, because the names do not have to sort in the order in which the copies were made.
    std::string both = ReadFile(aside[0]) + ReadFile(aside[1]);
    EXPECT_NE(both.find("first broken file"), std::string::npos);
    EXPECT_NE(both.find("second broken file"), std::string::npos);
}

// Only a file SQLite made is a damaged registry: the user's own file given by mistake is
// left exactly as it is, and nothing is written to it or beside it.
TEST(RegistryRecoveryTest, AFileThatIsNoDatabaseIsRefusedAndLeftUntouched) {
    TempDir dir;
    const std::string path = dir / "notes.txt";
    const std::string text = "my notes\nnot a registry\n";
    WriteFile(path, text);
    ::testing::internal::CaptureStderr();
    Registry reg(path);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A refused registry can still be queried and simply appears empty, while WriteProblem names
    // the file.
    EXPECT_TRUE(reg.Refused());
    EXPECT_NE(reg.WriteProblem().find(path), std::string::npos) << reg.WriteProblem();
    EXPECT_NE(err.find("\"" + path + "\" is not an Orvix registry"), std::string::npos) << err;
    EXPECT_TRUE(reg.EnumSubkeys(Hive::CurrentUser, "").empty());
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(test::ReadFile(path), text);
    // Checked while the registry is still open, since SQLite normally removes these files when it
    // closes a database.
    EXPECT_FALSE(test::FileExists(path + "-wal"));
    EXPECT_FALSE(test::FileExists(path + "-journal"));
}

// A registry that cannot be written is still read; changes fail and say why.
struct UnwritableCase {
    const char* name;
    // Gets both the folder and the file; each case takes write permission from one of them.
    void (*lock)(const std::string& dir, const std::string& file);
};

class UnwritableRegistryTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableRegistryTest, IsReadButRefusesChanges) {
    TempDir dir;
    // A folder of its own below the temporary one, so that the temporary folder itself stays
    // writable.
    const std::string folder = dir / "reg";
    test::MakeDirs(folder);
    const std::string path = folder + "/registry.db";
    {
        // Closed at the end of the block, so the value is on disk before write permission goes
        // away.
        Registry reg(path);
        ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\K", "v", "kept"));
    }
    GetParam().lock(folder, path);
    {
        Registry reg(path);
        // Not being writable differs from being refused: the contents are served, and only changes
        // fail.
        EXPECT_FALSE(reg.Refused());
        EXPECT_NE(reg.WriteProblem().find("read-only"), std::string::npos) << reg.WriteProblem();
        ASSERT_TRUE(reg.GetValue(Hive::CurrentUser, "Software\\K", "v"));
        EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\K", "v")->text, "kept");
        EXPECT_FALSE(reg.SetString(Hive::CurrentUser, "Software\\K", "v", "changed"));
        // An import has to fail as a whole too; the key X it would create is looked for at the
        // end.
        std::string error;
        EXPECT_FALSE(reg.ImportText("REGEDIT4\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"1\"\n", error));
    }
    ::chmod(folder.c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    // Opened after the permissions are restored, to see what the file really holds: the old value,
    // and no trace of the failed change or import.
    Registry again(path);
    EXPECT_EQ(again.GetValue(Hive::CurrentUser, "Software\\K", "v")->text, "kept");
    EXPECT_FALSE(again.KeyExists(Hive::CurrentUser, "X"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableRegistryTest,
    ::testing::Values(
        UnwritableCase{"ReadOnlyFile",
                       [](const std::string&, const std::string& file) {
                           ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
                       }},
        UnwritableCase{"FolderWithoutWritePermission",
                       [](const std::string& folder, const std::string&) {
                           // The file itself stays writable, but SQLite cannot create its journal
                           // beside it, so changes still have to be turned down.
                           ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
                       }}),
    [](const ::testing::TestParamInfo<UnwritableCase>& row) { return row.param.name; });

// SQLite takes a file of zero bytes for a new database, so there is nothing to report or set
// aside, and writing works at once.
TEST(RegistryRecoveryTest, AnEmptyFileIsANewRegistry) {
    TempDir dir;
    WriteFile(dir / "registry.db", "");
    Registry reg(dir / "registry.db");
    EXPECT_EQ(reg.TakeRecoveryMessage(), "");
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
    EXPECT_TRUE(reg.SetDword(Hive::CurrentUser, "K", "v", 1));
}

TEST(RegistryRecoveryTest, UnopenableFileIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string path = dir / "registry.db";
    test::MakeDirs(path); // a folder where the file should be
    ::testing::internal::CaptureStderr();
    Registry reg(path);
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string message = reg.TakeRecoveryMessage();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(err.find(path), std::string::npos);
    // Nothing was renamed: the folder keeps its place, unlike a damaged database.
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
    // The session goes on in memory.
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "K", "v", "x"));
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "K", "v")->text, "x");
}

} // namespace
} // namespace orvix::platform
