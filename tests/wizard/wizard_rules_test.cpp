/*
 * Checks the Wizard's rules that need no window and no working copy: the button table and its
 * enabling, the shaping of command text and targets, the diff limit, the progress text, the
 * command templates and the start folder check. Each test calls the rule with literal input and
 * compares the literal result. Quoting is tested as a round trip: what QuotedSelection and
 * StartFolderTarget write must come back from platform::SplitCommandLine as the same words.
 */
#include "platform/command_line.h"
#include "wizard/command_template.h"
#include "wizard/no_selection.h"
#include "wizard/wizard_texts.h"
#include "wizard/wizard_toolbar.h"
#include "workingcopy/file_info.h"

#include <gtest/gtest.h>

#include <set>

namespace orvix::wizard {
namespace {

TEST(WizardToolbarTest, NineteenButtonsInFiveGroupsWithTheirTips) {
    ASSERT_EQ(WizardButtons().size(), 19U);
    // The set drops duplicates, so a size of 19 at the end proves that no two buttons share a
    // command id.
    std::set<int> ids;
    int lastGroup = 0;
    for (const WizardButton& b : WizardButtons()) {
        ids.insert(b.commandId);
        // Groups may stay level or rise from one button to the next but not fall, so the buttons
        // of a group are adjacent in the table.
        EXPECT_GE(b.group, lastGroup);
        lastGroup = b.group;
        EXPECT_FALSE(ButtonToolTip(b).empty());
    }
    EXPECT_EQ(ids.size(), 19U);
    EXPECT_EQ(lastGroup, 4);
    ASSERT_NE(FindWizardButton(32831), nullptr);
    EXPECT_EQ(ButtonToolTip(*FindWizardButton(32831)), "Commit");
    EXPECT_EQ(ButtonToolTip(*FindWizardButton(32843)), "Unwatch");
    EXPECT_EQ(FindWizardButton(1), nullptr);
}

TEST(WizardToolbarTest, Enabling) {
    // A clean file has no flag bit at all, and a removed one carries the modified bit as well, so
    // a rule must not take the modified bit alone as proof of a plain edit.
    const unsigned clean = 0, unknown = CVSFILE_UNKNOWN, removed = CVSFILE_REMOVED | CVSFILE_MODIFIED;
    // An empty selection disables the button. In a mixed selection one unfit file is enough: 32831
    // accepts clean with removed, but not clean with unknown.
    struct Case {
        int id;
        std::vector<unsigned> flags;
        bool enabled;
    } cases[] = {
        {32831, {}, false},
        {32828, {}, false},
        {32838, {}, false},
        {32831, {clean, removed}, true},
        {32831, {clean, unknown}, false},
        {32828, {unknown, removed}, true},
        {32828, {unknown, clean}, false},
        {32829, {unknown}, true},
        {32838, {clean}, true},
        {32838, {clean, removed}, false},
        {32838, {unknown}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsButtonEnabled(*FindWizardButton(c.id), c.flags), c.enabled) << c.id;
}

TEST(WizardTextsTest, RunCommandAndTargets) {
    // One blank stays at the end so that the targets can be appended directly.
    EXPECT_EQ(PrepareRunCommand("  cvs status \t"), "cvs status ");
    EXPECT_EQ(PrepareRunCommand("   "), "");
    // The second path arrives already enclosed in quotes and must not get a second pair.
    EXPECT_EQ(QuotedSelection({"/w/a b.c", "\"/w/c.c\""}), "\"/w/a b.c\" \"/w/c.c\" ");
    EXPECT_EQ(QuotedSelection({}), "");
}

TEST(WizardTextsTest, EverySelectedPathComesBackAsOneWord) {
    const std::vector<std::string> paths = {
        "/w/q\"uote.c", "/w/x\" \"..", "/w/a b.c", "/w/back\\slash.c", "/w/tail\\",
        "/w/tail\\\"", "/w/\"\"", "/w/-dash.c", "/w/two  blanks\t.c"};
    // Without escaping, the path x" ".. would end its word early and leave .. as a second target,
    // and a trailing backslash would swallow the closing quote.
    EXPECT_EQ(platform::SplitCommandLine(QuotedSelection(paths)), paths);
    for (const std::string& path : paths)
        EXPECT_EQ(platform::SplitCommandLine(QuotedSelection({path})),
                  std::vector<std::string>{path})
            << path;
    EXPECT_EQ(platform::SplitCommandLine(StartFolderTarget("/w/we\"ird \"../")),
              std::vector<std::string>{"/w/we\"ird \"../."});
}

TEST(WizardTextsTest, StartFolderGetsExactlyOneSeparator) {
    EXPECT_EQ(NormalizeStartFolder("  /home/u/w// / "), "/home/u/w/");
    EXPECT_EQ(NormalizeStartFolder("/home/u/w"), "/home/u/w/");
    EXPECT_EQ(NormalizeStartFolder("/"), "/");
    EXPECT_EQ(StartFolderTarget("/home/u/w/"), "\"/home/u/w/.\" ");
}

TEST(WizardTextsTest, DiffLimit) {
    EXPECT_FALSE(DiffNeedsConfirmation(10, 10));
    EXPECT_TRUE(DiffNeedsConfirmation(11, 10));
    // A limit of 0 switches the question off, however many files are selected.
    EXPECT_FALSE(DiffNeedsConfirmation(500, 0));
    EXPECT_EQ(DiffLimitQuestion(10),
              "You've selected more than 10 file(s) for diff.\nDo you want to continue?");
}

TEST(WizardTextsTest, ProgressPercent) {
    EXPECT_EQ(ProgressPercentText(0, 0, 10), " 0 %");
    EXPECT_EQ(ProgressPercentText(5, 0, 10), "50%");
    EXPECT_EQ(ProgressPercentText(10, 0, 10), "100%");
    // The range 0 to 0 has no width, so the text must come out without dividing by it.
    EXPECT_EQ(ProgressPercentText(3, 0, 0), " 0 %");
}

TEST(CommandTemplateTest, TwentySixTemplatesWithTheirPlaceholders) {
    ASSERT_EQ(CommandTemplates().size(), 26U);
    EXPECT_EQ(CommandTemplates().front().label, "commit");
    EXPECT_EQ(CommandTemplates().back().command, "cvs -d <CVSROOT> login");
    struct Case {
        int index;
        std::string command;
        std::string selected; // empty: nothing selected
    } cases[] = {
        {0, "cvs commit -m \"<message>\"", "<message>"},
        {1, "cvs update", ""},
        {4, "cvs update -r<revision>", "<revision>"},
        {24, "cvs diff -r <tag1> -r <tag2>", "<tag1>"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, because CanConfirm must start out false before a template is
        // picked.
        CCommandTemplate dialog;
        EXPECT_FALSE(dialog.CanConfirm());
        ASSERT_TRUE(dialog.PickTemplate(c.index));
        EXPECT_EQ(dialog.m_command, c.command);
        EXPECT_TRUE(dialog.CanConfirm());
        if (c.selected.empty())
            EXPECT_FALSE(dialog.m_selection);
        else
            EXPECT_EQ(dialog.m_command.substr(dialog.m_selection->start, dialog.m_selection->length),
                      c.selected);
    }
    CCommandTemplate dialog;
    EXPECT_FALSE(dialog.PickTemplate(26));
    // With no closing bracket the range runs to the end of the text: "cvs tag " is 8 characters,
    // "<unfinished" is 11.
    EXPECT_EQ(PlaceholderRange("cvs tag <unfinished"), (TextRange{8, 11}));
}

TEST(NoSelectionTest, AnEmptyFolderIsRefused) {
    CCmdNoSel dialog;
    EXPECT_EQ(dialog.ValidateOk(), "Directory to start the command can not be empty.");
    dialog.m_startDir = "/tmp";
    EXPECT_EQ(dialog.ValidateOk(), "");
}

} // namespace
} // namespace orvix::wizard
