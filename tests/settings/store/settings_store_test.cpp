/*
 * Tests the settings tables, the global variables their rows point at, and the functions that
 * carry the values between those variables and a registry file. Most tests follow one path:
 * prepare the key or the variables, load or save, then compare the other side with what is
 * expected. What a save writes depends on what was loaded before and what changed since, so the
 * order of these calls is part of each test. Files without write permission show whether a save
 * tried to write, and forked processes show that saves made at the same time do not lose each
 * other's entries.
 */
#include "settings/settings.h"

#include "platform/registry/registry.h"
#include "settings/profile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orvix::settings {
namespace {

// Every row of both tables.
std::size_t SettingCount() {
    // The two calls are made for the counts they store through their argument; the table pointers
    // they return are not needed.
    std::size_t ints = 0;
    std::size_t strings = 0;
    IntSettings(ints);
    StringSettings(strings);
    return ints + strings;
}

using platform::Hive;
using platform::Registry;
using platform::RegValueType;

// The settings and the application name are global and outlive a single test, so both are reset
// before and after each one. dir_ has to be declared before reg_: reg_ is built from its path, and
// members are destroyed in reverse order, so the registry is gone before its folder is deleted.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        SetApplicationName("");
    }
    void TearDown() override {
        ResetSettingsToDefaults();
        SetApplicationName("");
    }
    test::TempDir dir_;
    Registry reg_{dir_ / "registry.db"};
};

// The tables as the add-in's users know them: names, order and defaults.
TEST_F(SettingsStoreTest, TablesHoldTheNamesAndDefaultsInOrder) {
    // Spelled out by hand and not taken from the table, so that a renamed, moved or changed row
    // fails here. Adding a setting means adding it here at the same position.
    const std::vector<std::pair<std::string, int>> expectedInts = {
        {"OrvixUseStatusBar", 1},
        {"OrvixUseOutputWindow", 1},
        {"OrvixUseLogFile", 1},
        {"OrvixSoftWarnings", 0},
        {"OrvixWarningCvsBaseFile", 1},
        {"OrvixWarningCvsBackupFile", 1},
        {"OrvixWarningResFilesReadOnly", 0},
        {"OrvixWizardDiffWarningLimit", 10},
        {"OrvixUseDialUp", 0},
        {"OrvixSaveB4RunCVS", 1},
        {"OrvixSaveB4RunWinCvs", 1},
        {"OrvixReuseWinCvs", 1},
        {"OrvixReuseWinCvs4Groups", 1},
        {"OrvixFileGroupsDelimiter", 0},
        {"WinCvsCloseOnExit", 1},
        {"WinCvsRunStyle", 0},
        {"CVSCvsUseEnvHome", 1},
        {"CVSUseCvsguiProtocol", 0},
        {"CVSShowTTY", 0},
        {"CVSCheckoutReadOnly", 0},
        {"CVSMessages", 0},
        {"CVSTCP_IP", 1},
        {"CVSCompressionLevel", 8},
        {"CVSExternalDiff", 0},
        {"CVSCommitDlgWordWrap", 0},
        {"CVSCommitDlgCheckValidEdits", 0},
        {"WizardDlgScope", 0},
        {"WizardDlgInteractive", 0},
        {"WizardDlgDontClose", 0},
        {"WTSDKDisableTabs", 0},
        {"WTSDKDisableMenus", 0},
        {"WTSDKPrefixType", 1},
        {"WTSDKIconsType", 1},
        {"WTSDKUseColors", 1},
        {"WTSDKModifiedColor", 255},
        {"WTSDKShowCvsFilesIcon", 1},
        {"WTSDKBrightIcons", 0},
        {"WTSDKQuickInfoOnClick", 1},
        {"CommandsSkipDiff", 0},
        {"DiffUnifiedDiff", 0},
        {"DiffIgnoreCase", 0},
        {"DiffIgnoreWhitespace", 0},
        {"DiffKeywordSubstitution", 0},
        {"OrvixCommitChecks", 1},
        {"OrvixEditWatchedFiles", 1},
    };
    // In the MRU rows BEL separates the entries: "cvs\a/usr/bin/cvs" holds two. The escape is a
    // single letter, so in "1998-3\a1998-3-24" the digits after it already belong to the next
    // entry. These defaults have no BEL at the end, unlike the lists a merge writes.
    const std::vector<std::pair<std::string, std::string>> expectedStrings = {
        {"WinCvsPath", "tkcvs -log"},
        {"MRUWinCvsPath", "tkcvs -log\atkcvs"},
        {"WinCvsWorkingDir", ""},
        {"WinCvsSignature", "tkcvs"},
        {"MRUWinCvsSignature", "tkcvs\a - "},
        {"CVSCvsHome", ""},
        {"MRUCVSCvsHome", ""},
        {"CVSCvsCommandLine", "cvs"},
        {"MRUCVSCvsCommandLine", "cvs\a/usr/bin/cvs"},
        {"CVSOtherOptions", ""},
        {"CVSExternalDiffPath", "tkdiff"},
        {"MRUCVSExternalDiffPath", "tkdiff"},
        {"CVSEditorPath", "xterm -e editor"},
        {"MRUCVSEditorPath", "xterm -e editor"},
        {"MRUPreviousMessage", "no message"},
        {"MRUTagName", "1.1.1\aHEAD\abranch-release-1-0"},
        {"MRUTagDate", "1998-3\a1998-3-24\a1998-3-24 20:55\a24 Mar\a24 Mar 1998"},
        {"WizardDlgStrScope", ""},
        {"WizardDlgCommand", "cvs"},
        {"MRUWizardDlgCommand", "cvs"},
        {"WTSDKCmdString", "Default"},
        {"MRUDiffDiffOptions", ""},
        // Ours, after the original add-in's.
        {"MRUCheckoutCvsRoot", ""},
    };
    std::size_t count = 0;
    const IntSetting* ints = IntSettings(count);
    std::vector<std::pair<std::string, int>> actualInts;
    for (std::size_t i = 0; i < count; ++i) {
        actualInts.emplace_back(ints[i].name, ints[i].defaultValue);
        // SetUp has just reset the settings, so each variable must hold its row's default without
        // any load.
        EXPECT_EQ(*ints[i].variable, ints[i].defaultValue) << ints[i].name;
    }
    EXPECT_EQ(actualInts, expectedInts);
    // count is reused and from here on is the number of string rows, so the loop over the integers
    // has to be finished by now.
    const StringSetting* strings = StringSettings(count);
    std::vector<std::pair<std::string, std::string>> actualStrings;
    for (std::size_t i = 0; i < count; ++i) {
        actualStrings.emplace_back(strings[i].name, strings[i].defaultValue);
        EXPECT_EQ(*strings[i].variable, strings[i].defaultValue) << strings[i].name;
    }
    EXPECT_EQ(actualStrings, expectedStrings);
    // The variables are the rows' own.
    EXPECT_EQ(ints[20].variable, &CVSMessages);
    // Indexes count from zero. Comparing addresses catches a row that points at the wrong
    // variable, which the checks of values above would miss if both had the same default.
    EXPECT_EQ(strings[7].variable, &CVSCvsCommandLine);
}

// A load from a key that does not exist yet leaves the defaults, and the first save still writes
// every row although no variable was changed.
TEST_F(SettingsStoreTest, FreshRegistryHoldsEveryValueAfterOneSave) {
    LoadSettings(reg_);
    EXPECT_EQ(CVSCompressionLevel, 8);
    EXPECT_EQ(MRUPreviousMessage, "no message");
    ASSERT_TRUE(SaveSettings(reg_));

    EXPECT_EQ(SettingsKey(), "Software\\CVSDravn\\ORVIXVC8");
    auto values = reg_.EnumValues(Hive::CurrentUser, SettingsKey());
    std::size_t intCount = 0, stringCount = 0;
    const IntSetting* ints = IntSettings(intCount);
    const StringSetting* strings = StringSettings(stringCount);
    ASSERT_EQ(intCount, 43u + 2);
    ASSERT_EQ(stringCount, 22u + 1);
    // 45 integers and 23 strings make 68 values. This has to stop the test when it fails, because
    // the loops below index values by the table counts and would run past its end.
    ASSERT_EQ(values.size(), intCount + stringCount);
    // Written in table order, integers as DWORD, strings as text, each with its default.
    for (std::size_t i = 0; i < intCount; ++i) {
        EXPECT_EQ(values[i].first, ints[i].name);
        EXPECT_EQ(values[i].second.type, RegValueType::Dword) << ints[i].name;
        EXPECT_EQ(values[i].second.dword, static_cast<std::uint32_t>(ints[i].defaultValue));
    }
    for (std::size_t i = 0; i < stringCount; ++i) {
        // The strings follow the integers, so string row i is found at intCount + i: the first
        // one, WinCvsPath, is values[45].
        const auto& [name, value] = values[intCount + i];
        EXPECT_EQ(name, strings[i].name);
        EXPECT_EQ(value.type, RegValueType::String) << strings[i].name;
        EXPECT_EQ(value.text, strings[i].defaultValue);
    }
}

// Only four rows are in the key before the load. The others must come out with their defaults, and
// the save must then fill the key up to one value per row.
TEST_F(SettingsStoreTest, LoadMergesStoredValuesWithDefaults) {
    const std::string key = SettingsKey();
    ASSERT_TRUE(reg_.SetDword(Hive::CurrentUser, key, "cvsmessages", 2)); // any case
    // A DWORD is unsigned while the variable is a signed int: all bits set loads as -1, and the
    // save below must turn it back into 0xFFFFFFFF.
    ASSERT_TRUE(reg_.SetDword(Hive::CurrentUser, key, "WTSDKModifiedColor", 0xFFFFFFFFu));
    ASSERT_TRUE(reg_.SetString(Hive::CurrentUser, key, "CVSCvsCommandLine", "/opt/cvs"));
    ASSERT_TRUE(reg_.SetString(Hive::CurrentUser, key, "MRUTagName", "a\ab\a"));
    LoadSettings(reg_);
    EXPECT_EQ(CVSMessages, 2);
    EXPECT_EQ(WTSDKModifiedColor, -1);
    EXPECT_EQ(CVSCvsCommandLine, "/opt/cvs");
    // The BEL at the end is still there: a load takes the text as it is stored and does not tidy
    // the list.
    EXPECT_EQ(MRUTagName, "a\ab\a");
    EXPECT_EQ(CVSCompressionLevel, 8);  // missing: the default
    EXPECT_EQ(WizardDlgCommand, "cvs"); // missing: the default

    ASSERT_TRUE(SaveSettings(reg_));
    EXPECT_EQ(reg_.GetValue(Hive::CurrentUser, key, "WTSDKModifiedColor")->dword, 0xFFFFFFFFu);
    // The exact count also shows that CVSMessages was matched with the stored "cvsmessages"; a
    // second value under the table's spelling would make it one too many.
    EXPECT_EQ(reg_.EnumValues(Hive::CurrentUser, key).size(), SettingCount());
}

// The stored type decides, not whether the content could be converted: the text "3" is not read as
// the number 3, so the row falls back to 8. The save then has to replace both values although
// neither variable was changed by this process.
TEST_F(SettingsStoreTest, MistypedValuesLoadAsDefaultAndAreSavedWithTheirType) {
    const std::string key = SettingsKey();
    ASSERT_TRUE(reg_.SetString(Hive::CurrentUser, key, "CVSCompressionLevel", "3"));
    ASSERT_TRUE(reg_.SetDword(Hive::CurrentUser, key, "CVSEditorPath", 5));
    LoadSettings(reg_);
    EXPECT_EQ(CVSCompressionLevel, 8);
    EXPECT_EQ(CVSEditorPath, "xterm -e editor");

    ASSERT_TRUE(SaveSettings(reg_));
    auto level = reg_.GetValue(Hive::CurrentUser, key, "CVSCompressionLevel");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->type, RegValueType::Dword);
    EXPECT_EQ(level->dword, 8u);
    auto editor = reg_.GetValue(Hive::CurrentUser, key, "CVSEditorPath");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->type, RegValueType::String);
    EXPECT_EQ(editor->text, "xterm -e editor");
}

// The save at disconnection writes only when the key differs from the settings; a file that
// takes no writes shows whether a write was tried.
TEST_F(SettingsStoreTest, SaveChangedSettingsWritesOnlyWhenTheKeyDiffers) {
    // For each case the defaults are saved first, then changeKey alters the file and
    // changeSettings the variables. Either may be null, which leaves that side as it is. writes
    // tells whether the key and the settings differ afterwards, so that SaveChangedSettings has
    // something to write.
    struct Case {
        const char* what;
        std::function<void(Registry&)> changeKey; // while the file still takes writes
        std::function<void()> changeSettings;
        bool writes;
    };
    const std::string key = SettingsKey();
    const std::vector<Case> cases = {
        {"the key holds every setting as it is", nullptr, nullptr, false},
        {"a value's name in another case",
         [&](Registry& r) {
             // Deleted before it is set again, so that the key holds the value under the
             // lower-case name only.
             r.DeleteValue(Hive::CurrentUser, key, "CVSCompressionLevel");
             r.SetDword(Hive::CurrentUser, key, "cvscompressionlevel", 8);
         },
         nullptr, false},
        {"a number changed", nullptr, [] { CVSCompressionLevel = 3; }, true},
        {"a text changed", nullptr, [] { MRUPreviousMessage = "other"; }, true},
        {"a value missing",
         [&](Registry& r) { r.DeleteValue(Hive::CurrentUser, key, "CVSEditorPath"); }, nullptr,
         true},
        {"a value of the other type",
         [&](Registry& r) { r.SetString(Hive::CurrentUser, key, "CVSCompressionLevel", "8"); },
         nullptr, true},
        {"the key missing", [&](Registry& r) { r.DeleteKeyTree(Hive::CurrentUser, key); }, nullptr,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have changed a variable, and its effect must not reach this one.
        ResetSettingsToDefaults();
        // Each case gets a file of its own, named after it, because the previous file has been
        // left without write permission.
        const std::string file = dir_ / (std::string(c.what) + ".db");
        {
            // The inner scope ends the life of the writable registry before the file loses its
            // write permission and is opened a second time.
            Registry writable(file);
            ASSERT_TRUE(SaveSettings(writable));
            if (c.changeKey)
                c.changeKey(writable);
        }
        if (c.changeSettings)
            c.changeSettings();
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        Registry readOnly(file);
        // Makes sure that writes are refused here. If they were not, the cases that expect no
        // write would pass even when one was made.
        ASSERT_FALSE(readOnly.WriteProblem().empty());
        // True when nothing had to be written; a write that was tried fails here.
        EXPECT_EQ(SaveChangedSettings(readOnly), !c.writes);
    }
    // Where it writes, it writes every row, as SaveSettings does.
    ResetSettingsToDefaults();
    // The key now holds a single value, of the wrong type. One save must bring it to a value for
    // every row, put the number 8 in place of the text "3" and store the changed CVSShowTTY.
    ASSERT_TRUE(reg_.SetString(Hive::CurrentUser, key, "CVSCompressionLevel", "3"));
    CVSShowTTY = 1;
    ASSERT_TRUE(SaveChangedSettings(reg_));
    EXPECT_EQ(reg_.EnumValues(Hive::CurrentUser, key).size(), SettingCount());
    EXPECT_EQ(reg_.GetValue(Hive::CurrentUser, key, "CVSCompressionLevel")->dword, 8u);
    EXPECT_EQ(reg_.GetValue(Hive::CurrentUser, key, "CVSShowTTY")->dword, 1u);
}

// A save writes what this process changed, and only that: another process's changes to
// other values survive it.
TEST_F(SettingsStoreTest, ASaveWritesOnlyWhatThisProcessChanged) {
    const std::string key = SettingsKey();
    const std::string file = dir_ / "own.db";
    {
        Registry mine(file);
        ASSERT_TRUE(SaveSettings(mine));
        // Loaded before the other registry writes, so the variables here still hold the old values
        // when this process saves.
        LoadSettings(mine);
        {
            // A second Registry on the same file plays the other process.
            Registry other(file);
            ASSERT_TRUE(other.SetDword(Hive::CurrentUser, key, "CVSShowTTY", 1));
            ASSERT_TRUE(other.SetString(Hive::CurrentUser, key, "CVSEditorPath", "gedit --wait"));
            ASSERT_TRUE(other.SetString(Hive::CurrentUser, key, "MRUTagName", "theirs\a1.1.1\a"));
        }
        CVSMessages = 2;
        // The list loaded here was 1.1.1, HEAD, branch-release-1-0. The other side has put
        // "theirs" on top and dropped the last two, while this side only adds "mine", so the merge
        // gives mine, theirs, 1.1.1.
        MRUTagName = "mine\a" + MRUTagName;
        ASSERT_TRUE(SaveSettings(mine));
        // CVSShowTTY is still 0 in this process, but it was not changed here, so the stored 1 must
        // stay.
        EXPECT_EQ(mine.GetValue(Hive::CurrentUser, key, "CVSShowTTY")->dword, 1u);
        EXPECT_EQ(mine.GetValue(Hive::CurrentUser, key, "CVSEditorPath")->text, "gedit --wait");
        EXPECT_EQ(mine.GetValue(Hive::CurrentUser, key, "CVSMessages")->dword, 2u);
        // The remembered list is merged, and this process holds the merged list.
        EXPECT_EQ(mine.GetValue(Hive::CurrentUser, key, "MRUTagName")->text,
                  "mine\atheirs\a1.1.1\a");
        EXPECT_EQ(MRUTagName, "mine\atheirs\a1.1.1\a");
    }
    // Saving again without a change writes nothing, so it succeeds on a read-only file.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    Registry readOnly(file);
    ASSERT_FALSE(readOnly.WriteProblem().empty());
    std::string error;
    EXPECT_TRUE(SaveSettings(readOnly, error)) << error;
    // A real change this time, from 2 to 1: the save has to try a write, and the refusal must show
    // in the result as well as in the error text.
    CVSMessages = 1;
    EXPECT_FALSE(SaveSettings(readOnly, error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
}

// Fifty processes that loaded the same settings each remember a commit message of their
// own and save at once: every message is kept.
TEST_F(SettingsStoreTest, ConcurrentProcessesKeepEveryRememberedMessage) {
    // The file reg_ already has open. Each child opens it again by its path and so has a registry
    // of its own.
    const std::string file = dir_ / "registry.db";
    // Stores the defaults before the forks, so that the children find a filled key to load from.
    ASSERT_TRUE(SaveSettings(reg_));
    constexpr int kProcesses = 50;
    // Nothing is ever written to this pipe. A child's read returns at end of file, once the last
    // write end is closed, so each child closes its own copy first and the parent closes its copy
    // only after the last fork. That holds the children back until all of them have been started.
    int barrier[2];
    ASSERT_EQ(::pipe(barrier), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child has to leave through _exit. Returning from the test would destroy its copy of
        // dir_ and delete the folder the other processes still use. The exit code carries the
        // result of the save to the parent.
        if (pid == 0) {
            ::close(barrier[1]);
            Registry own(file);
            LoadSettings(own);
            char go = 0;
            static_cast<void>(::read(barrier[0], &go, 1)); // all have loaded
            // The new message goes in front of the loaded list: on top of the default, child 7 has
            // "message 7\ano message". The number makes each message unique, so a lost one can be
            // named.
            MRUPreviousMessage = "message " + std::to_string(i) + "\a" + MRUPreviousMessage;
            ::_exit(SaveSettings(own) ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(barrier[0]);
    ::close(barrier[1]);
    // All children must have ended before the stored list is read, or a message still on its way
    // would look lost.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // reg_ was opened before the children wrote, so this read also shows that an open registry
    // sees the changes of other processes.
    const std::string stored =
        reg_.GetValue(Hive::CurrentUser, SettingsKey(), "MRUPreviousMessage")->text;
    // The BEL is part of the text searched for; without it "message 1" would also be found inside
    // "message 10".
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_NE(stored.find("message " + std::to_string(i) + "\a"), std::string::npos) << i;
    EXPECT_NE(stored.find("no message"), std::string::npos);
}

TEST_F(SettingsStoreTest, SaveThenLoadRoundTrips) {
    CVSUseCvsguiProtocol = 1;
    // A line break belongs to the entry and must survive the round trip, as must the BEL at the
    // end.
    MRUPreviousMessage = "line one\nline two\a";
    ASSERT_TRUE(SaveSettings(reg_));
    // Wiped between save and load, so that the values checked below can come only from the key.
    ResetSettingsToDefaults();
    LoadSettings(reg_);
    EXPECT_EQ(CVSUseCvsguiProtocol, 1);
    EXPECT_EQ(MRUPreviousMessage, "line one\nline two\a");
}

TEST_F(SettingsStoreTest, KeyFollowsTheApplicationName) {
    CVSShowTTY = 1;
    ASSERT_TRUE(SaveSettings(reg_));

    SetApplicationName("ORVIXVC9");
    EXPECT_EQ(ApplicationName(), "ORVIXVC9");
    EXPECT_EQ(SettingsKey(), "Software\\CVSDravn\\ORVIXVC9");
    // Without this reset CVSShowTTY would still be 1 from above, and the check after the load
    // would not show where the 0 came from.
    ResetSettingsToDefaults();
    LoadSettings(reg_); // a renamed module starts from an empty key
    EXPECT_EQ(CVSShowTTY, 0);
    // A load must not create the key; it appears with the save that follows.
    EXPECT_FALSE(reg_.KeyExists(Hive::CurrentUser, "Software\\CVSDravn\\ORVIXVC9"));
    ASSERT_TRUE(SaveSettings(reg_));
    EXPECT_EQ(reg_.EnumValues(Hive::CurrentUser, "Software\\CVSDravn\\ORVIXVC9").size(),
              SettingCount());
    // The value saved under the former name is still 1, although the save under the new name
    // stored 0 in its own key.
    EXPECT_EQ(reg_.GetValue(Hive::CurrentUser, "Software\\CVSDravn\\ORVIXVC8", "CVSShowTTY")->dword,
              1u);

    SetApplicationName("");
    EXPECT_EQ(ApplicationName(), "ORVIXVC8");
}

TEST_F(SettingsStoreTest, ProfileFunctionsUseTheApplicationKey) {
    // The profile functions take no registry and work on the process-wide one, so its path is
    // moved into the temporary folder first.
    Registry::SetDefaultPath(dir_ / "default.db");
    EXPECT_TRUE(WriteProfileInt("", "OrvixWizardDiffWarningLimit", 25));
    EXPECT_TRUE(WriteProfileString("", "WinCvsPath", "tkcvs"));
    // The section becomes a subkey of the application key, as the full path read back below shows.
    EXPECT_TRUE(WriteProfileString("WinCvsSessionsDlgSize", "WindowPlacement", "1,2,3,4,1,0"));
    // The fallbacks differ from the stored values, 10 against 25 here, so a call that missed the
    // value would be noticed.
    EXPECT_EQ(GetProfileInt("", "OrvixWizardDiffWarningLimit", 10), 25);
    EXPECT_EQ(GetProfileString("", "WinCvsPath", "x"), "tkcvs");
    EXPECT_EQ(GetProfileInt("", "WinCvsPath", 7), 7); // not an integer
    EXPECT_EQ(GetProfileString("", "Missing", "fallback"), "fallback");
    EXPECT_EQ(Registry::Default()
                  .GetValue(Hive::CurrentUser,
                            "Software\\CVSDravn\\ORVIXVC8\\WinCvsSessionsDlgSize",
                            "WindowPlacement")
                  ->text,
              "1,2,3,4,1,0");

    // LoadSettings without a registry reads the process-wide one.
    LoadSettings();
    EXPECT_EQ(OrvixWizardDiffWarningLimit, 25);
    EXPECT_EQ(WinCvsPath, "tkcvs");
    // The process-wide registry outlives this test, so it is pointed away from default.db before
    // dir_ deletes that file.
    Registry::SetDefaultPath(dir_ / "closed.db");
}

} // namespace
} // namespace orvix::settings
