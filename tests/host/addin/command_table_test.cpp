// The commands (the original 27 in their places, then ours): names, buttons, bitmaps, string resources and their three texts, and
// how a requested command name finds its row.
#include "commands/cmd_batch.h"
#include "host/command_table.h"
#include "host/row_actions.h"
#include "resources/string_table.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvix {
namespace {

// One expected command: its place in the table, its button and bitmap, and the number and three
// fields of its string resource.
struct Row {
    const char* name;
    int hasButton;
    int bitmapId;
    int stringId;
    const char* buttonText;
    const char* description;
    const char* shortName;
};

// Shared by two rows, because OrvixRunWinCvs and OrvixRunWinCvsNoFile both use string 421.
constexpr const char* kRunWinCvsTip = "Launch WinCvs and go to file (+Ctrl - display sessions; "
                                      "+Shift - RunWinCvs \"\"; +Ctrl+Shift - dump sessions)";

// The order is part of what is checked: row i here is compared with CommandAt(i), and the name
// lookups further down expect these positions. New commands go at the end, so the first 27 keep
// their places. A row without a button has bitmap 0. The ampersands belong to the resource text
// and are compared as they stand.
const Row kRows[] = {
    {"OrvixOptions", 1, 113, 420, "&Options", "Displays an options dialog", "Orvix Options"},
    {"OrvixRunWinCvs", 1, 116, 421, "&Run WinCvs on File", kRunWinCvsTip, "Run WinCvs"},
    {"OrvixWinCvsSessionsManager", 0, 0, 425, "Session &Manager",
     "Display WinCvs Sessions Manager Dialog", "WinCvs Sessions Manager"},
    {"OrvixWinCvsSessionsDump", 0, 0, 424, "Session &Dump",
     "Dump WinCvs Sessions to the Output Window", "WinCvs Sessions Dump"},
    {"OrvixRunWinCvsNoFile", 0, 0, 421, "&Run WinCvs on File", kRunWinCvsTip, "Run WinCvs"},
    {"OrvixStopCVS", 1, 118, 411, "&Stop CVS", "Stop running CVS command", "Stop CVS"},
    {"OrvixUpdate", 1, 123, 416, "&Update File", "CVS update", "CVS update"},
    {"OrvixCommit", 1, 105, 397, "&Commit File", "CVS commit", "CVS commit"},
    {"OrvixQueryUpdate", 1, 114, 407, "&Query Update File", "Query CVS update", "Query CVS update"},
    {"OrvixDiff", 1, 106, 398, "&Diff File", "View the differences", "Diff"},
    {"OrvixOfflineDiff", 1, 112, 406, "&Offline Diff File", "View the differences offline",
     "Offline Diff"},
    {"OrvixLog", 1, 111, 405, "Lo&g File", "CVS log", "CVS log"},
    {"OrvixStatus", 1, 117, 410, "S&tatus File", "CVS status", "CVS status"},
    {"OrvixEdit", 1, 107, 399, "&Edit File", "CVS edit", "CVS edit"},
    {"OrvixReservedEdit", 0, 0, 409, "&Reserved Edit File", "Reserved Edit", "Reserved Edit"},
    {"OrvixForceEdit", 0, 0, 401, "&Force Edit File", "Force Edit", "Force Edit"},
    {"OrvixUnedit", 1, 120, 413, "U&nEdit File", "CVS unedit", "CVS unedit"},
    {"OrvixWatch", 1, 124, 417, "&Watch File", "CVS watch", "CVS watch"},
    {"OrvixReleasewatch", 1, 115, 408, "Unwatch File", "CVS release watch", "CVS release watch"},
    {"OrvixEditors", 1, 108, 400, "&Editors", "CVS editors", "CVS editors"},
    {"OrvixWatchers", 1, 125, 418, "&Watchers", "CVS watchers", "CVS watchers"},
    {"OrvixTag", 1, 119, 412, "Tag File", "CVS tag", "CVS tag"},
    {"OrvixUntag", 1, 122, 415, "Untag File", "CVS untag", "CVS untag"},
    {"OrvixFork", 1, 109, 402, "&Fork File", "CVS fork", "CVS fork"},
    {"OrvixUnlock", 1, 121, 414, "Unlock File", "CVS unlock", "CVS unlock"},
    {"OrvixGraph", 1, 110, 403, "&Graph File", "Show the history graph", "Graph"},
    {"OrvixWizard", 1, 126, 419, "Wi&zard", "Display the Orvix Wizard", "Orvix Wizard"},
    {"OrvixLogin", 1, 141, 429, "Log &In", "Log in to the CVS server of the file's repository",
     "CVS login"},
    {"OrvixLogout", 1, 142, 430, "Log O&ut", "Log out of the CVS server of the file's repository",
     "CVS logout"},
    {"OrvixCheckout", 1, 143, 431, "Chec&k Out...",
     "Check out a module from a repository into a folder", "CVS checkout"},
    {"OrvixAnnotate", 1, 144, 432, "&Annotate File", "Show who last changed each line of the file",
     "CVS annotate"},
};

// The command kind of each row and whether the row already runs it: the executor's rows
// and the rows whose action is of their own.
TEST(CommandTable, EachRowDeclaresItsKindOrAction) {
    using K = CommandKind;
    // The kind is empty for a row that runs only an action of its own. A null action marks a row
    // that has a kind but nothing to run it. OrvixAnnotate has both a kind and its own action.
    struct Expected {
        const char* name;
        std::optional<K> kind;
        CommandAction action;
    };
    // Keep this in table order, because a row finds its expectation by its index and not by its
    // name.
    const Expected expected[] = {
        {"OrvixOptions", std::nullopt, &ShowOptionsAction},
        {"OrvixRunWinCvs", std::nullopt, &RunWinCvsAction},
        {"OrvixWinCvsSessionsManager", std::nullopt, &WinCvsSessionsManagerAction},
        {"OrvixWinCvsSessionsDump", std::nullopt, &WinCvsSessionsDumpAction},
        {"OrvixRunWinCvsNoFile", std::nullopt, &RunWinCvsNoFileAction},
        {"OrvixStopCVS", K::Stop, &RunKindAction},
        {"OrvixUpdate", K::Update, &RunKindAction},
        {"OrvixCommit", K::Commit, &RunKindAction},
        {"OrvixQueryUpdate", K::QueryUpdate, &RunKindAction},
        {"OrvixDiff", K::Diff, &RunKindAction},
        {"OrvixOfflineDiff", K::OfflineDiff, &RunKindAction},
        {"OrvixLog", K::Log, &RunKindAction},
        {"OrvixStatus", K::Status, &RunKindAction},
        {"OrvixEdit", K::Edit, &RunKindAction},
        {"OrvixReservedEdit", K::ReservedEdit, nullptr},
        {"OrvixForceEdit", K::ForceEdit, nullptr},
        {"OrvixUnedit", K::Unedit, &RunKindAction},
        {"OrvixWatch", K::Watch, &RunKindAction},
        {"OrvixReleasewatch", K::ReleaseWatch, &RunKindAction},
        {"OrvixEditors", K::Editors, &RunKindAction},
        {"OrvixWatchers", K::Watchers, &RunKindAction},
        {"OrvixTag", K::Tag, &RunKindAction},
        {"OrvixUntag", K::Untag, &RunKindAction},
        {"OrvixFork", K::Fork, &RunKindAction},
        {"OrvixUnlock", K::Unlock, &RunKindAction},
        {"OrvixGraph", K::Graph, &RunKindAction},
        {"OrvixWizard", std::nullopt, &OpenWizardAction},
        {"OrvixLogin", K::Login, &RunKindAction},
        {"OrvixLogout", K::Logout, &RunKindAction},
        {"OrvixCheckout", std::nullopt, &CheckoutAction},
        {"OrvixAnnotate", K::Annotate, &AnnotateAction},
    };
    // This has to be an ASSERT: were the table longer than the list, the loop below would read
    // past the end of the array.
    ASSERT_EQ(CommandRows().size(), std::size(expected));
    for (const CommandRow& row : CommandRows()) {
        const Expected& e = expected[row.index];
        EXPECT_EQ(row.name, e.name);
        EXPECT_EQ(row.kind, e.kind) << row.name;
        EXPECT_EQ(row.action, e.action) << row.name;
        // A row that runs a kind has a builder for it (Stop and Graph need none).
        if (row.kind && row.action == &RunKindAction) {
            EXPECT_TRUE(*row.kind == K::Stop || *row.kind == K::Graph || HasBuilder(*row.kind))
                << row.name;
        }
    }
}

// Adding a command means a new row in both lists of this file and perhaps a new button total,
// while the count of 27 and its 22 buttons stay.
TEST(CommandTable, HoldsTheTwentySevenRowsInTheirOrderAndOursAfterThem) {
    // A stop here protects the loop, which uses the table's count to index the expected rows.
    ASSERT_EQ(CommandCount(), std::size(kRows));
    EXPECT_EQ(kOriginalCommandCount, 27u);
    int originalButtons = 0;
    int buttons = 0;
    for (std::size_t i = 0; i < CommandCount(); ++i) {
        SCOPED_TRACE(kRows[i].name);
        const CommandRow& row = CommandAt(i);
        EXPECT_EQ(row.name, kRows[i].name);
        EXPECT_EQ(row.second, "");
        EXPECT_EQ(row.hasButton, kRows[i].hasButton);
        EXPECT_EQ(row.bitmapId, kRows[i].bitmapId);
        EXPECT_EQ(row.stringId, kRows[i].stringId);
        EXPECT_EQ(FullCommandName(row), std::string("OrvixVC8.Connect.") + kRows[i].name);
        // The field is 0 or 1 in each expected row, so adding it up counts the buttons. Five of
        // the first 27 rows have none, giving 27 - 5 = 22, and the four later rows each have one,
        // giving 26.
        buttons += row.hasButton;
        if (i < kOriginalCommandCount)
            originalButtons += row.hasButton;
    }
    EXPECT_EQ(originalButtons, 22);
    EXPECT_EQ(buttons, 26);
}

// The same texts are checked twice: first as raw resources by their number, then split into fields
// through the command's own row. A wrong number in the table and a wrong split therefore fail in
// different places.
TEST(CommandTable, StringResourcesBeginWithALineFeedAndHoldThreeFields) {
    for (const Row& expected : kRows) {
        SCOPED_TRACE(expected.name);
        const std::string text(resources::LoadStringResource(expected.stringId));
        // For OrvixStatus the whole resource is "\nS&tatus File\nCVS status\nCVS status". The line
        // feed at the start makes the button text field 1, and none follows the last field.
        EXPECT_EQ(text, std::string("\n") + expected.buttonText + "\n" + expected.description +
                            "\n" + expected.shortName);
    }
    for (std::size_t i = 0; i < CommandCount(); ++i) {
        SCOPED_TRACE(kRows[i].name);
        const CommandTexts texts = LoadCommandTexts(CommandAt(i));
        EXPECT_EQ(texts.buttonText, kRows[i].buttonText);
        EXPECT_EQ(texts.description, kRows[i].description);
        EXPECT_EQ(texts.shortName, kRows[i].shortName);
    }
}

// The whole message is compared, so the two blanks between sentences and the empty line before the
// choices count as well.
TEST(CommandTable, TheEmptyToolbarQuestionSeparatesSentencesWithTwoSpaces) {
    EXPECT_EQ(std::string(resources::LoadStringResource(resources::IDS_TOOLBAR_MISSING)),
              "The contents of the Orvix toolbar are missing.  Most likely, this is because "
              "Visual Studio .NET crashed and did not properly save the contents of the "
              "toolbar.\n\nPress Yes to recreate the toolbar.  Press No to leave it as is.");
    EXPECT_EQ(resources::IDS_TOOLBAR_MISSING, 428);
    // Number 404 is a gap between the texts of Graph (403) and Log (405). Loading it gives an
    // empty text and no failure, so a mistyped number shows up only as missing texts.
    EXPECT_TRUE(resources::LoadStringResource(404).empty());
}

// The row is a position in the command table, or -1 when no command matches.
struct NameCase {
    const char* requested;
    int row;
};

class FindCommandCases : public ::testing::TestWithParam<NameCase> {};

TEST_P(FindCommandCases, MatchesTheFullNameInAnyLetterCase) {
    EXPECT_EQ(FindCommand(GetParam().requested), GetParam().row);
}

// The whole name must match, and only letter case is ignored. A missing last letter, a trailing
// blank, another prefix or an X in place of the dot each give -1, and so does the short name
// without its prefix. The numbers are positions, so moving a row breaks them: OrvixUpdate is 6 and
// OrvixAnnotate, the last, is 30.
INSTANTIATE_TEST_SUITE_P(
    Names, FindCommandCases,
    ::testing::Values(
        NameCase{"OrvixVC8.Connect.OrvixUpdate", 6}, NameCase{"orvixvc8.CONNECT.orvixUPDATE", 6},
        NameCase{"OrvixVC8.Connect.OrvixOptions", 0}, NameCase{"OrvixVC8.Connect.OrvixWizard", 26},
        NameCase{"OrvixVC8.Connect.OrvixRunWinCvsNoFile", 4},
        NameCase{"OrvixVC8.Connect.orvixannotate", 30}, NameCase{"OrvixUpdate", -1},
        NameCase{"OrvixVC8.Connect.", -1}, NameCase{"OrvixVC8.Connect", -1},
        NameCase{"OrvixVC8.ConnectXOrvixUpdate", -1}, NameCase{"OrvixVC8.Connect.OrvixUpdat", -1},
        NameCase{"OrvixVC8.Connect.OrvixUpdate ", -1}, NameCase{"Other.Connect.OrvixUpdate", -1},
        NameCase{"", -1}),
    orvix::test::NameFrom<&NameCase::requested>);

// Field n begins after the n-th line feed and runs to the next one or to the end of the text. In
// "\nA\n\nC" field 2 is empty and C is field 3. A field past the end is empty too, so the result
// does not tell an empty field from a missing one.
TEST(ResourceField, TakesTheFieldsAfterEachLineFeed) {
    EXPECT_EQ(ResourceField("\nA\nB\nC", 1), "A");
    EXPECT_EQ(ResourceField("\nA\nB\nC", 2), "B");
    EXPECT_EQ(ResourceField("\nA\nB\nC", 3), "C");
    EXPECT_EQ(ResourceField("\nA\nB\nC", 4), "");
    EXPECT_EQ(ResourceField("\nA\n\nC", 2), "");
    EXPECT_EQ(ResourceField("", 1), "");
}

} // namespace
} // namespace orvix
