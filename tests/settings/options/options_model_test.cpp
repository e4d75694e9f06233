// The Options pages' rules through their models, without Qt.
#include "engine/cmd_args.h"
#include "platform/command_line.h"
#include "platform/path_style.h"
#include "platform/registry/registry.h"
#include "settings/options/options_sheet.h"
#include "settings/options/program_path.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvix::settings::options {
namespace {

// Checks the page models of the Options sheet against the global settings, with FakeControls in
// place of real widgets. A page takes the settings into its fields when it is made; Apply lets the
// attached controls fill the fields and then writes them to the settings, and Cancel brings back
// the values from when the page was made. The settings are shared by the tests, so the fixture
// resets them before and after each one, and a test that needs other values sets them before it
// makes its page.
class OptionsModel : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
};

// A view for a page model: a control per field is the field itself, with a hook that
// changes the fields as a user's typing would before the values are read.
class FakeControls final : public IPageControls {
public:
    // Runs inside ControlsToFields, so an edit reaches the fields only when the page asks for the
    // controls' values, as in Apply. Left empty, it changes nothing.
    std::function<void()> typing;
    // Makes ControlsToFields fail before typing runs, like a box whose value is not accepted.
    bool refuse = false;
    // Counts the calls that push fields back to the controls, which shows whether Cancel also
    // refreshed the view.
    int refreshes = 0;
    bool ControlsToFields() override {
        if (refuse)
            return false;
        if (typing)
            typing();
        return true;
    }
    void FieldsToControls() override { ++refreshes; }
};

TEST_F(OptionsModel, PagesShowTheSettingsAndApplyAndCancelThem) {
    CVSCompressionLevel = 5;
    CVSCvsCommandLine = "/usr/bin/cvs";
    WinCvsRunStyle = 2;
    OrvixWizardDiffWarningLimit = 25;
    CommandsSkipDiff = 1;
    COptionsSheet sheet({});
    EXPECT_EQ(sheet.cvs.level, 5);
    EXPECT_EQ(sheet.cvs.client, "/usr/bin/cvs");
    EXPECT_EQ(sheet.winCvs.runStyle, 2);
    // Not set above, so this is the default that the fixture's reset put in place.
    EXPECT_EQ(sheet.winCvs.path, "tkcvs -log");
    EXPECT_EQ(sheet.orvix.diffWarningLimit, 25);
    EXPECT_EQ(sheet.commands.skipDiff, 1);

    FakeControls controls;
    sheet.cvs.AttachControls(&controls);
    controls.typing = [&] {
        sheet.cvs.level = 3;
        sheet.cvs.tty = 1;
        sheet.cvs.editor = "xterm -e vi";
    };
    ASSERT_TRUE(sheet.cvs.Apply());
    EXPECT_EQ(CVSCompressionLevel, 3);
    EXPECT_EQ(CVSShowTTY, 1);
    EXPECT_EQ(CVSEditorPath, "xterm -e vi");
    // Cancel after Apply: the values from when the page was made.
    controls.typing = nullptr;
    sheet.cvs.Cancel();
    // The level returns to the 5 set before the sheet was made, not to its default; TTY and the
    // editor were not set there, so they return to their defaults.
    EXPECT_EQ(CVSCompressionLevel, 5);
    EXPECT_EQ(CVSShowTTY, 0);
    EXPECT_EQ(CVSEditorPath, "xterm -e editor");
    EXPECT_GE(controls.refreshes, 1);
}

TEST_F(OptionsModel, ARefusedValueChangesNoSetting) {
    COptionsSheet sheet({});
    FakeControls controls;
    controls.refuse = true;
    sheet.orvix.AttachControls(&controls);
    sheet.orvix.diffWarningLimit = 0;
    EXPECT_FALSE(sheet.orvix.Apply());
    // The field already holds 0, but the refusal stops Apply before it writes the limit, so the
    // default of 10 stays.
    EXPECT_EQ(OrvixWizardDiffWarningLimit, 10);
}

TEST_F(OptionsModel, CvsPageEnabling) {
    struct Case {
        int useEnvHome, protocol, compression;
        bool home, tty, level;
    };
    // Each result hangs on one input: home is on when useEnvHome is 0, tty follows protocol and
    // level follows compression. So {1, 1, 0} gives no HOME box, TTY on and no level.
    const Case cases[] = {
        {0, 0, 1, true, false, true},  // TTY off while the protocol is off
        {1, 1, 0, false, true, false}, // compression off: no level; env HOME: no HOME box
        {1, 0, 0, false, false, false},
        {0, 1, 1, true, true, true},
    };
    COptCVS page;
    for (const Case& c : cases) {
        page.useEnvHome = c.useEnvHome;
        page.protocol = c.protocol;
        page.compression = c.compression;
        page.tty = 1; // whatever TTY's own state
        const auto enabling = page.GetEnabling();
        EXPECT_EQ(enabling.home, c.home) << c.useEnvHome;
        EXPECT_EQ(enabling.tty, c.tty) << c.protocol;
        EXPECT_EQ(enabling.level, c.level) << c.compression;
    }
}

TEST_F(OptionsModel, CompressionOffKeepsTheLevel) {
    CVSCompressionLevel = 6;
    COptCVS page;
    FakeControls controls;
    page.AttachControls(&controls);
    controls.typing = [&] { page.compression = 0; };
    ASSERT_TRUE(page.Apply());
    EXPECT_EQ(CVSTCP_IP, 0);
    // Switching compression off must not wipe the level: the 6 survives Apply here and reaches the
    // registry below, ready for when compression is switched on again.
    EXPECT_EQ(CVSCompressionLevel, 6);
    test::TempDir dir;
    // A registry file in a temporary folder keeps this save away from the user's own settings.
    platform::Registry registry(dir / "registry.db");
    ASSERT_TRUE(SaveSettings(registry));
    const auto stored =
        registry.GetValue(platform::Hive::CurrentUser, SettingsKey(), "CVSCompressionLevel");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dword, 6u);
}

TEST_F(OptionsModel, LimitLabelFollowsTheNumber) {
    // The value counts, not the length of the text: "00" is zero and disables the label as an
    // empty box does, while "007" is 7 and enables it.
    const std::pair<const char*, bool> cases[] = {
        {"0", false}, {"00", false}, {"", false}, {"10", true}, {"007", true}, {"999", true},
    };
    for (const auto& [text, enabled] : cases)
        EXPECT_EQ(COptOrvix::LimitLabelEnabled(text), enabled) << text;
}

TEST_F(OptionsModel, WhatMarksAPageModified) {
    COptCVS cvs;
    COptWinCvs wincvs;
    using C = ControlChange;
    // HOME: typing does, its browse button never does.
    EXPECT_TRUE(cvs.MarksModified(COptCVS::IDC_HOME, C::Typing));
    EXPECT_FALSE(cvs.MarksModified(COptCVS::IDC_BROWSE_HOME, C::FileChosen));
    EXPECT_FALSE(cvs.MarksModified(COptCVS::IDC_HOME, C::Pick));
    // The diff box on typing only, the editor box on a pick only.
    EXPECT_TRUE(cvs.MarksModified(COptCVS::IDC_DIFF, C::Typing));
    EXPECT_FALSE(cvs.MarksModified(COptCVS::IDC_DIFF, C::Pick));
    EXPECT_TRUE(cvs.MarksModified(COptCVS::IDC_EDITOR, C::Pick));
    EXPECT_FALSE(cvs.MarksModified(COptCVS::IDC_EDITOR, C::Typing));
    for (int button :
         {COptCVS::IDC_BROWSE_CLIENT, COptCVS::IDC_BROWSE_DIFF, COptCVS::IDC_BROWSE_EDITOR})
        EXPECT_TRUE(cvs.MarksModified(button, C::FileChosen)) << button;
    // Only the button that picks the program marks this page; the one for the start folder does
    // not, like the HOME button on the CVS page.
    EXPECT_TRUE(wincvs.MarksModified(COptWinCvs::IDC_BROWSE_WINCVS, C::FileChosen));
    EXPECT_FALSE(wincvs.MarksModified(COptWinCvs::IDC_BROWSE_START_IN, C::FileChosen));
    EXPECT_TRUE(wincvs.MarksModified(COptWinCvs::IDC_RIGHT_MOST, C::Click));
}

TEST_F(OptionsModel, WinCvsPathRuleFillsStartIn) {
    struct Case {
        const char* chosen;
        const char* path;
        const char* startIn;
    };
    // The path gets quotes only if it holds a blank. The start folder never gets them and keeps
    // its last slash, so "/tkcvs" leaves "/".
    const Case cases[] = {
        {"/opt/Tools/tkcvs", "/opt/Tools/tkcvs", "/opt/Tools/"},
        {"/opt/my tools/tkcvs", "\"/opt/my tools/tkcvs\"", "/opt/my tools/"},
        {"/tkcvs", "/tkcvs", "/"},
    };
    for (const Case& c : cases) {
        // A new page for each row, with a start folder no row expects, shows that OnProgramChosen
        // itself filled it in.
        COptWinCvs page;
        page.startIn = "unchanged";
        page.OnProgramChosen(c.chosen);
        EXPECT_EQ(page.path, c.path);
        EXPECT_EQ(page.startIn, c.startIn);
    }
    COptWinCvs page;
    page.startIn = "/kept/";
    page.OnPathPicked("tkcvs -log"); // found on PATH: no folder to take
    EXPECT_EQ(page.startIn, "/kept/");
    // Only the program decides the folder; the argument /tmp/x has slashes too and comes last, but
    // must not be taken.
    page.OnPathPicked("/usr/bin/tkcvs -log /tmp/x");
    EXPECT_EQ(page.startIn, "/usr/bin/");
    // The quotes are removed for the folder, and the blank inside them does not end the program's
    // name.
    page.OnPathPicked("\"/opt/my tools/tkcvs\" -log");
    EXPECT_EQ(page.startIn, "/opt/my tools/");
}

TEST_F(OptionsModel, PickersStartFromTheBoxProgramOrTheLinuxDefault) {
    EXPECT_EQ(PickerStartName("xterm -e editor", "editor"), "xterm");
    EXPECT_EQ(PickerStartName("", COptCVS::kDefaultDiffName), "tkdiff");
    // A box holding only blanks counts as empty, so the picker falls back to the default name of
    // the button's target.
    EXPECT_EQ(PickerStartName("  ", COptCVS::BrowseTarget(COptCVS::IDC_BROWSE_CLIENT).defaultName),
              "cvs");
    EXPECT_STREQ(COptCVS::BrowseTarget(COptCVS::IDC_BROWSE_EDITOR).defaultName, "editor");
    EXPECT_EQ(COptCVS::BrowseTarget(COptCVS::IDC_BROWSE_EDITOR).box, COptCVS::IDC_EDITOR);
    EXPECT_STREQ(COptWinCvs::kDefaultProgramName, "tkcvs");
}

// The POSIX rule: a plain file with the execute permission.
TEST_F(OptionsModel, OnlyExecutableFilesAreProgramsToChoose) {
    if (platform::kNativePathsAreWindows)
        GTEST_SKIP() << "pins the POSIX execute permission";
    test::TempDir dir;
    test::WriteFile(dir / "notes.txt", "text");
    test::WriteFile(dir / "tool", "#!/bin/sh\n");
    ::chmod((dir / "tool").c_str(), 0755);
    ::chmod((dir / "notes.txt").c_str(), 0644);
    // No value means the file is accepted; otherwise the result is the message that says why it
    // was refused.
    EXPECT_EQ(RefuseNonProgram(dir / "tool"), std::nullopt);
    const auto refused = RefuseNonProgram(dir / "notes.txt");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("notes.txt"), std::string::npos);
    EXPECT_NE(refused->find("not a program"), std::string::npos);
    // A folder normally carries the execute permission as well, so the permission alone must not
    // be enough.
    EXPECT_TRUE(RefuseNonProgram(dir.path()));
    EXPECT_TRUE(RefuseNonProgram(dir / "missing"));
}

// The Windows rule: an .exe or .com file, whatever its permissions.
TEST_F(OptionsModel, OnWindowsAProgramIsAnExeFile) {
    if (!platform::kNativePathsAreWindows)
        GTEST_SKIP() << "pins the Windows rule";
    test::TempDir dir;
    test::WriteFile(dir / "notes.txt", "text");
    test::WriteFile(dir / "tool.exe", "MZ");
    test::WriteFile(dir / "run.bat", "@echo off");
    // The file holds just two letters and could not run, yet it is accepted: this check does not
    // go as far as testing whether Windows can load it.
    EXPECT_EQ(RefuseNonProgram(dir / "tool.exe"), std::nullopt);
    const auto refused = RefuseNonProgram(dir / "notes.txt");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("not a program"), std::string::npos);
    EXPECT_TRUE(RefuseNonProgram(dir / "run.bat"));
    EXPECT_TRUE(RefuseNonProgram(dir.path()));
    EXPECT_TRUE(RefuseNonProgram(dir / "missing.exe"));
}

TEST_F(OptionsModel, AChosenClientWithABlankStillStartsFromTheClientLine) {
    const std::string chosen = "/opt/cvs tools/bin/cvs";
    // The path holds a blank, so the entry must carry quotes; without them SplitCommandLine would
    // end argv[0] at "/opt/cvs".
    CVSCvsCommandLine = EntryForChosenProgram(chosen);
    CVSTCP_IP = 0;
    // The word cvs at the start gives way to the client's entry and the rest of the line follows,
    // so update is expected right after the client.
    const std::string line = ExpandCvsPrefix("cvs update \"main.c\"", CVSCvsCommandLine);
    const auto argv = platform::SplitCommandLine(line);
    ASSERT_GE(argv.size(), 3u);
    EXPECT_EQ(argv[0], chosen);
    EXPECT_EQ(argv[1], "update");
    // Typed without quotes, the client is quoted on its way into the line all the same.
    EXPECT_EQ(platform::SplitCommandLine(ExpandCvsPrefix("cvs log", chosen))[0], chosen);
    // A diff program chosen with a blank splits back to that program.
    EXPECT_EQ(ProgramOfEntry(EntryForChosenProgram("/opt/my diff/tkdiff") + " a b"),
              "/opt/my diff/tkdiff");
}

TEST_F(OptionsModel, SheetOpensOnTheLastPageAndWritesTheRegistryOnApply) {
    int saves = 0;
    {
        // The third value is the save callback; its comma expression counts the call and then
        // reports success.
        COptionsSheet sheet({{}, {}, [&] { return ++saves, true; }});
        EXPECT_EQ(sheet.Pages()[2]->Title(), "CVS");
        EXPECT_TRUE(sheet.OnCancelled()); // nothing was applied: nothing written
        EXPECT_EQ(saves, 0);
        // The page number outlives the sheet: the 3 given here is what StartPage of the next sheet
        // returns.
        sheet.Closed(3);
    }
    COptionsSheet sheet({{}, {}, [&] { return ++saves, true; }});
    EXPECT_EQ(sheet.StartPage(), 3);
    EXPECT_TRUE(sheet.OnApplied());
    EXPECT_TRUE(sheet.OnCancelled()); // the restored values reach the registry too
    // One save comes from the Apply and one from the Cancel after it, which has to overwrite what
    // Apply stored. The first sheet added none.
    EXPECT_EQ(saves, 2);
    // Sets the remembered page back to 0, since it is kept after this sheet is gone.
    sheet.Closed(0);
}

TEST_F(OptionsModel, PageTitlesAndOrder) {
    COptionsSheet sheet({});
    std::vector<std::pair<int, std::string>> pages;
    for (COptionPageModel* page : sheet.Pages())
        pages.emplace_back(page->ResourceId(), page->Title());
    // The order counts as well as the pairs: the test above, for one, expects the CVS page at
    // Pages()[2].
    const std::vector<std::pair<int, std::string>> expected = {
        {180, "WinCvs"}, {179, "Orvix"}, {178, "CVS"}, {177, "Commands"}, {176, "About"}};
    EXPECT_EQ(pages, expected);
}

TEST_F(OptionsModel, CreateToolbarRunsTheMakerOnlyWhenThereIsOne) {
    std::string message;
    COptOrvix without;
    EXPECT_FALSE(without.CanCreateToolbar());
    // Without a maker the call must fail and leave a message to show; calling an empty
    // std::function would throw instead.
    EXPECT_FALSE(without.CreateToolbar(message));
    EXPECT_FALSE(message.empty());
    int made = 0;
    COptOrvix with([&](std::string& text) {
        ++made;
        text = "done";
        return true;
    });
    EXPECT_TRUE(with.CreateToolbar(message));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(message, "done");
}

TEST_F(OptionsModel, AboutPageTexts) {
    EXPECT_EQ(COptAbout::VersionText().rfind("Orvix ", 0), 0u);
    // The prefix "Orvix " has 6 characters, so a longer text means that something follows it.
    EXPECT_GT(COptAbout::VersionText().size(), 6u);
    const InfoDialogText* acks = COptAbout::InfoDialogFor(COptAbout::IDC_ACKNOWLEDGMENTS);
    ASSERT_TRUE(acks);
    for (const char* library : {"Qt", "SQLite", "pugixml", "xcb", "LGPL", "MIT", "public domain"})
        EXPECT_NE(acks->text.find(library), std::string::npos) << library;
    for (int button : {COptAbout::IDC_BUG_REPORTS, COptAbout::IDC_CONTACTS, COptAbout::IDC_LICENSE,
                       COptAbout::IDC_CREDITS})
        EXPECT_TRUE(COptAbout::InfoDialogFor(button)) << button;
    // This button has no text dialog, so the lookup gives null; its action is the callback handed
    // to the page's constructor, tried below.
    EXPECT_FALSE(COptAbout::InfoDialogFor(COptAbout::IDC_AIC));
    int opened = 0;
    COptAbout about([&] { ++opened; });
    EXPECT_TRUE(about.CanOpenAic());
    about.OpenAicIntegration();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(COptAbout().CanOpenAic());
    COptAbout().OpenAicIntegration(); // nothing to open: nothing happens
}

} // namespace
} // namespace orvix::settings::options
