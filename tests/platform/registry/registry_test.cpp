/*
 * Drives Registry through its public calls and checks what comes back. Nearly every test opens a
 * database file in its own TempDir, so no keys carry over between them. Data goes in through
 * SetString, SetDword and CreateKey and is read back with GetValue and the Enum calls, sometimes
 * through a second Registry on the same file to see what has reached the disk. The tests of the
 * default path work on process-wide state instead: environment variables, and the one object that
 * Default() returns.
 */
#include "platform/registry/registry.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace orvix::platform {
namespace {

using test::TempDir;

// Keeps the order in which EnumValues lists the values, so callers can check the listing order as
// well as the set of names.
std::vector<std::string> ValueNames(Registry& reg, Hive hive, const std::string& key) {
    std::vector<std::string> names;
    for (const auto& [name, value] : reg.EnumValues(hive, key))
        names.push_back(name);
    return names;
}

// Keys and value names are matched without regard to case on reading and on writing, while
// listings show the spelling that created them. Each step therefore asks in a different case from
// the one it wrote.
TEST(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\CVSDravn\\Orvix", "WinCvsPath", "a"));

    auto value = reg.GetValue(Hive::CurrentUser, "SOFTWARE\\cvsdravn\\ORVIX", "wincvspath");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, "a");
    EXPECT_EQ(reg.EnumSubkeys(Hive::CurrentUser, "software"), std::vector<std::string>{"CVSDravn"});

    // Writing under another case replaces the value and keeps the first spelling.
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "software\\CVSDRAVN\\orvix", "WINCVSPATH", "b"));
    // A single entry proves that the second write found the existing value. Had it added one, the
    // list would hold both WinCvsPath and WINCVSPATH.
    EXPECT_EQ(ValueNames(reg, Hive::CurrentUser, "Software\\CVSDravn\\Orvix"),
              std::vector<std::string>{"WinCvsPath"});
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\CVSDravn\\Orvix", "WinCvsPath")->text,
              "b");
    EXPECT_EQ(reg.EnumSubkeys(Hive::CurrentUser, "Software\\CVSDravn"),
              std::vector<std::string>{"Orvix"});
}

// Covers the edges of both value types: the largest 32-bit number, and text with control
// characters, quotes, a backslash, UTF-8 and an embedded NUL.
TEST(RegistryTest, ValuesKeepTheirTypeAndBytes) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    const std::string key = "Software\\X";
    // The explicit length is needed because of the NUL inside the literal. The constructor that
    // takes only a pointer would stop there, and the test would no longer show that text after a
    // NUL survives storage.
    const std::string bytes("one\atwo\n\"three\"\\ \xC3\xA9\0end", 22);
    // All 32 bits are set, so storing or reading the number as a signed 32-bit value would show up
    // in the comparison below.
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, key, "Number", 0xFFFFFFFFu));
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, key, "Text", bytes));
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, key, "Empty", ""));
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, key, "", "default value"));

    auto number = reg.GetValue(Hive::CurrentUser, key, "Number");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, RegValueType::Dword);
    EXPECT_EQ(number->dword, 0xFFFFFFFFu);
    auto text = reg.GetValue(Hive::CurrentUser, key, "Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, RegValueType::String);
    EXPECT_EQ(text->text, bytes);
    auto empty = reg.GetValue(Hive::CurrentUser, key, "Empty");
    // A stored empty text must come back as a present value of type String, distinct from the
    // empty result that GetValue gives for a missing value.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type, RegValueType::String);
    EXPECT_EQ(empty->text, "");
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, key, "")->text, "default value");

    // A new write may change the type.
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, key, "Number", "12"));
    // Number was written first as a Dword. The change of type replaces it in place, which is why
    // it still heads the list checked below instead of moving to the end.
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, key, "Number")->type, RegValueType::String);

    // Values list in the order they were created.
    EXPECT_EQ(ValueNames(reg, Hive::CurrentUser, key),
              (std::vector<std::string>{"Number", "Text", "Empty", ""}));
}

// Follows one small tree through creation, listing and deletion. The names are chosen so that a
// mistake in case folding, prefix matching or hive separation would touch a neighbour.
TEST(RegistryTest, KeysAndTrees) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    // One call creates the whole path, including the parents Software, A and B that did not exist
    // yet.
    ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Software\\A\\B\\C"));
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\A\\B", "v", 1));
    // b2 begins with the letter of its sibling B. Deleting B by a bare name prefix would take b2
    // along, and the later read of its value 2 guards against that.
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\A\\b2", "v", 2));
    // The same path in another hive is a separate key. Its value 3 must outlive the deletion under
    // CurrentUser.
    ASSERT_TRUE(reg.SetDword(Hive::LocalMachine, "Software\\A\\B", "v", 3));
    // Created last but listed first. Plain byte order would put B ahead of a0, since capitals sort
    // before small letters in ASCII, so the expected list below tells the two orders apart.
    ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Software\\A\\a0"));
    EXPECT_TRUE(reg.KeyExists(Hive::CurrentUser, "Software\\A\\B\\C"));
    EXPECT_TRUE(reg.KeyExists(Hive::CurrentUser, ""));
    // Nothing was written to this hive, and writes to the other two do not create keys in it.
    EXPECT_FALSE(reg.KeyExists(Hive::ClassesRoot, "Software"));
    // Subkeys list in alphabetical order, without regard to case.
    EXPECT_EQ(reg.EnumSubkeys(Hive::CurrentUser, "Software\\A"),
              (std::vector<std::string>{"a0", "B", "b2"}));

    // The path is given in lower case and still finds B. The deletion takes the subkey C and the
    // value v with it, as the next two checks show.
    EXPECT_TRUE(reg.DeleteKeyTree(Hive::CurrentUser, "software\\a\\b"));
    EXPECT_FALSE(reg.KeyExists(Hive::CurrentUser, "Software\\A\\B\\C"));
    EXPECT_FALSE(reg.GetValue(Hive::CurrentUser, "Software\\A\\B", "v"));
    EXPECT_EQ(reg.GetValue(Hive::CurrentUser, "Software\\A\\b2", "v")->dword, 2u);
    EXPECT_EQ(reg.GetValue(Hive::LocalMachine, "Software\\A\\B", "v")->dword, 3u);
    // The key is already gone, so a second deletion reports false instead of succeeding silently.
    EXPECT_FALSE(reg.DeleteKeyTree(Hive::CurrentUser, "Software\\A\\B"));
    // A hive cannot be deleted.
    EXPECT_FALSE(reg.DeleteKeyTree(Hive::CurrentUser, ""));
    EXPECT_TRUE(reg.KeyExists(Hive::CurrentUser, "Software\\A"));

    // Value names are matched without case here too: V removes v. The repeated call then returns
    // false because nothing is left to remove.
    EXPECT_TRUE(reg.DeleteValue(Hive::CurrentUser, "Software\\A\\b2", "V"));
    EXPECT_FALSE(reg.DeleteValue(Hive::CurrentUser, "Software\\A\\b2", "v"));
    EXPECT_FALSE(reg.DeleteValue(Hive::CurrentUser, "Software\\Missing", "v"));
    // Listing a key that does not exist gives an empty list and no error, so a caller that must
    // tell a missing key from an empty one has to ask KeyExists.
    EXPECT_TRUE(reg.EnumValues(Hive::CurrentUser, "Software\\Missing").empty());
    EXPECT_TRUE(reg.EnumSubkeys(Hive::CurrentUser, "Software\\Missing").empty());
}

// EnumSubkeyValues gathers in one call what EnumSubkeys followed by EnumValues for each name would
// give. The test builds that slower answer itself and compares the two.
TEST(RegistryTest, SubkeysWithTheirValuesReadAsTheSeparateCallsDo) {
    TempDir dir;
    Registry reg(dir / "registry.db");
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\Top\\b", "two", 2));
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\Top\\b", "one", "1"));
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\Top\\A", "", "default"));
    ASSERT_TRUE(reg.CreateKey(Hive::CurrentUser, "Software\\Top\\Empty"));
    // A grandchild of Top. Its value must not appear in the listing, neither under A nor as an
    // entry of its own.
    ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\Top\\A\\Deeper", "x", "not direct"));
    ASSERT_TRUE(reg.SetString(Hive::LocalMachine, "Software\\Top\\Other", "x", "other hive"));
    // The reference answer, built from one EnumSubkeys call and one EnumValues call for each
    // subkey found.
    const auto separately = [&](const std::string& key) {
        std::vector<Registry::SubkeyValues> subkeys;
        for (const std::string& name : reg.EnumSubkeys(Hive::CurrentUser, key))
            subkeys.emplace_back(name, reg.EnumValues(Hive::CurrentUser, key + "\\" + name));
        return subkeys;
    };
    // Flattens each subkey to one line, which makes a failed comparison readable. Subkey b with
    // the values two=2 and one=1 becomes "b: two=2 one=1", and a subkey without values keeps just
    // its name and colon.
    const auto names = [](const std::vector<Registry::SubkeyValues>& subkeys) {
        std::vector<std::string> listed;
        for (const auto& [name, values] : subkeys) {
            listed.push_back(name + ":");
            for (const auto& [valueName, value] : values)
                listed.back() +=
                    " " + valueName + "=" +
                    (value.type == RegValueType::Dword ? std::to_string(value.dword) : value.text);
        }
        return listed;
    };
    // Subkeys come in alphabetical order without regard to case, but values stay in creation
    // order, so two precedes one. The key is asked for in another case than it was written.
    EXPECT_EQ(names(reg.EnumSubkeyValues(Hive::CurrentUser, "software\\TOP")),
              (std::vector<std::string>{"A: =default", "b: two=2 one=1", "Empty:"}));
    // The keys cover children with values, children without values, a key with no children, a
    // missing key and the root of the hive.
    for (const std::string key :
         {"Software\\Top", "Software", "Software\\Top\\Empty", "Software\\Missing", ""}) {
        EXPECT_EQ(names(reg.EnumSubkeyValues(Hive::CurrentUser, key)), names(separately(key)))
            << key;
    }
    // Inside a batch it reads the batch's own writes.
    Registry::Batch batch(reg);
    // The batch is still open and is not committed in this test. The new subkey joins A, b and
    // Empty, which makes the four entries expected next.
    ASSERT_TRUE(reg.SetDword(Hive::CurrentUser, "Software\\Top\\New", "n", 5));
    EXPECT_EQ(names(reg.EnumSubkeyValues(Hive::CurrentUser, "Software\\Top")).size(), 4u);
}

// The folders a, b and c do not exist beforehand, so opening the registry has to create them. The
// inner scope destroys the first object before the file is opened again, which makes the second
// read come from the disk.
TEST(RegistryTest, PersistsAndCreatesFolders) {
    TempDir dir;
    const std::string path = dir / "a/b/c/registry.db";
    {
        Registry reg(path);
        EXPECT_EQ(reg.path(), path);
        EXPECT_EQ(reg.TakeRecoveryMessage(), "");
        ASSERT_TRUE(reg.SetString(Hive::CurrentUser, "Software\\X", "k", "v"));
    }
    EXPECT_TRUE(test::FileExists(path));
    Registry again(path);
    // Reopening an intact file must not report a recovery, just as creating a new one did not.
    EXPECT_EQ(again.TakeRecoveryMessage(), "");
    EXPECT_EQ(again.GetValue(Hive::CurrentUser, "Software\\X", "k")->text, "v");
}

// Two objects on the same file act as two connections: writer changes data inside batches while
// reader checks what has been committed.
TEST(RegistryTest, BatchLandsAtOnceAndRollsBack) {
    TempDir dir;
    Registry writer(dir / "registry.db");
    Registry reader(dir / "registry.db");
    {
        Registry::Batch batch(writer);
        ASSERT_TRUE(writer.SetDword(Hive::CurrentUser, "K", "a", 1));
        {
            Registry::Batch inner(writer); // joins the outer batch
            ASSERT_TRUE(writer.SetDword(Hive::CurrentUser, "K", "b", 2));
        }
        // The inner batch has ended without a Commit of its own, yet b is still there. Its end
        // neither commits nor rolls back, and the outer batch decides for both writes.
        EXPECT_EQ(writer.GetValue(Hive::CurrentUser, "K", "b")->dword, 2u);
        // Another connection sees nothing before the commit.
        EXPECT_FALSE(reader.GetValue(Hive::CurrentUser, "K", "a"));
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(reader.GetValue(Hive::CurrentUser, "K", "a")->dword, 1u);
    EXPECT_EQ(reader.GetValue(Hive::CurrentUser, "K", "b")->dword, 2u);

    {
        Registry::Batch batch(writer);
        ASSERT_TRUE(writer.SetDword(Hive::CurrentUser, "K", "a", 10));
        ASSERT_TRUE(writer.DeleteKeyTree(Hive::CurrentUser, "K"));
        // Undoes both the new number and the deletion of the key. A Commit after it returns false,
        // because the batch has already ended.
        batch.Rollback();
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(reader.GetValue(Hive::CurrentUser, "K", "a")->dword, 1u);
    EXPECT_EQ(writer.GetValue(Hive::CurrentUser, "K", "b")->dword, 2u);
}

// Checks the order of precedence: ORVIX_REGISTRY names the file itself and wins, then an absolute
// XDG_CONFIG_HOME gives the folder, and .config under HOME is the fallback. The nested scopes undo
// each setting before the next one is tried.
TEST(RegistryTest, DefaultPathFollowsTheEnvironment) {
    test::ScopedEnv home("HOME", "/home/someone");
    {
        test::ScopedEnv registry("ORVIX_REGISTRY", nullptr);
        {
            test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
            EXPECT_EQ(Registry::DefaultPath(), "/home/someone/.config/orvix/registry.db");
        }
        {
            test::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
            EXPECT_EQ(Registry::DefaultPath(), "/cfg/orvix/registry.db");
        }
        {
            test::ScopedEnv config("XDG_CONFIG_HOME", "relative"); // not absolute: ignored
            EXPECT_EQ(Registry::DefaultPath(), "/home/someone/.config/orvix/registry.db");
        }
    }
    test::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    // XDG_CONFIG_HOME is set as well, so this shows which of the two wins. The path is taken
    // whole, with no orvix/registry.db appended.
    test::ScopedEnv registry("ORVIX_REGISTRY", "/elsewhere/reg.db");
    EXPECT_EQ(Registry::DefaultPath(), "/elsewhere/reg.db");
}

// Callers may hold the reference from Default() across a change of path: the object stays the same
// and its contents switch to the other file.
TEST(RegistryTest, SetDefaultPathReopensTheSameObject) {
    TempDir dir;
    Registry::SetDefaultPath(dir / "one.db");
    Registry& first = Registry::Default();
    EXPECT_EQ(first.path(), dir / "one.db");
    EXPECT_EQ(Registry::DefaultPath(), dir / "one.db");
    ASSERT_TRUE(first.SetDword(Hive::CurrentUser, "K", "v", 1));

    Registry::SetDefaultPath(dir / "two.db");
    Registry& second = Registry::Default();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.path(), dir / "two.db");
    // The value was written to one.db, so it must not be visible after the switch to two.db.
    EXPECT_FALSE(second.GetValue(Hive::CurrentUser, "K", "v"));

    Registry::SetDefaultPath(dir / "one.db");
    // Going back to the first file finds the value again, so switching away neither lost nor moved
    // it.
    EXPECT_EQ(Registry::Default().GetValue(Hive::CurrentUser, "K", "v")->dword, 1u);
    Registry::SetDefaultPath(dir / "closed.db"); // the folder goes away with the test
}

TEST(RegistryTest, HiveNames) {
    Hive hive;
    // ASSERT is used because hive starts uninitialised and is compared on the next line. Parsing
    // accepts the long name in any case as well as the short form.
    ASSERT_TRUE(ParseHiveName("hkey_local_machine", hive));
    EXPECT_EQ(hive, Hive::LocalMachine);
    ASSERT_TRUE(ParseHiveName("HKCR", hive));
    EXPECT_EQ(hive, Hive::ClassesRoot);
    EXPECT_FALSE(ParseHiveName("HKEY_USERS", hive));
    EXPECT_STREQ(HiveName(Hive::CurrentUser), "HKEY_CURRENT_USER");
}

} // namespace
} // namespace orvix::platform
