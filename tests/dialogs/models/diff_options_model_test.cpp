/*
 * Checks the table of diff options and the model that lets a user tick rows in it. Rows are
 * identified by their index in the table, which Select, SetTicked and the order passed to Ok
 * share. Ok walks the ticked rows in the order shown on screen and joins their options into
 * m_selectedOptions. The tests look indexes up by option text, so most of them do not depend on
 * where a row sits.
 */
#include "dialogs/models/diff_options_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvix::dialogs {
namespace {

// The whole text has to match, including the argument name, as in "-C lines". An unknown option
// gives the row count, one past the last valid index.
std::size_t RowOf(std::string_view option) {
    const auto rows = DiffOptionRows();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const DiffOptionRow& row) { return row.option == option; });
    return static_cast<std::size_t>(it - rows.begin());
}

// Uses the index without a check, so the option must be in the table.
std::string DescriptionOf(std::string_view option) {
    return std::string(DiffOptionRows()[RowOf(option)].description);
}

// The order is more than a matter of looks, since ticked rows that the shown order leaves out are
// written in table order.
TEST(DiffOptionsModelTest, TheFiftyFourOptionsInTheirOrder) {
    // clang-format off
    const std::vector<std::string> expected = {
        "-a", "-b", "-B", "--binary", "--brief", "-c", "-C lines",
        "--changed-group-format=format", "-d", "-e", "--expand-tabs", "-f", "-F regexp",
        "--forward-ed", "-H", "--horizon-lines=lines", "-i", "-I regexp", "--ifdef=name",
        "--ignore-all-space", "--ignore-blank-lines", "--ignore-case",
        "--ignore-matching-lines=regexp", "--ignore-space-change", "--initial-tab", "-L label",
        "--label=label", "--left-column", "--line-format=format", "--minimal", "-n", "-N",
        "--new-group-format=format", "--new-line-format=format", "--old-group-format=format",
        "--old-line-format=format", "-p", "--rcs", "-s", "--show-c-function",
        "--show-function-line=regexp", "--side-by-side", "--speed-large-files",
        "--suppress-common-lines", "-t", "-T", "--text", "-u",
        "--unchanged-group-format=format", "--unchanged-line-format=format", "-U lines", "-w",
        "-W columns", "-y"};
    // clang-format on
    std::vector<std::string> options;
    for (const auto& row : DiffOptionRows()) {
        options.emplace_back(row.option);
        EXPECT_FALSE(row.description.empty()) << row.option;
        // Descriptions have no closing full stop, even one with several sentences such as that of
        // "-U lines".
        EXPECT_NE(row.description.back(), '.') << row.option;
    }
    // Comparing the whole list catches a missing, doubled or moved row at once.
    EXPECT_EQ(options, expected);
    EXPECT_EQ(DiffOptionsModel().RowCount(), 54u);
}

TEST(DiffOptionsModelTest, QuotedDescriptions) {
    EXPECT_EQ(DescriptionOf("-a"), "Treat all files as text and compare them line-by-line, even "
                                   "if they do not seem to be text");
    EXPECT_EQ(DescriptionOf("-B"), "Ignore changes that just insert or delete blank lines");
    EXPECT_EQ(DescriptionOf("-u"), "Use the unified output format");
    EXPECT_EQ(DescriptionOf("-U lines"),
              "Use the unified output format, showing lines (an integer) lines of context, or "
              "three if lines is not given. For proper operation, patch typically needs at "
              "least two lines of context");
    EXPECT_EQ(DescriptionOf("-W columns"), "Use an output width of columns in side by side format");
    EXPECT_EQ(DescriptionOf("--ifdef=name"), "Make merged if-then-else output using name");
}

TEST(DiffOptionsModelTest, DescriptionOfTheSelectedRow) {
    DiffOptionsModel model;
    // A new model has no selected row and so no description. Selecting -1 returns it to that
    // state.
    EXPECT_EQ(model.Description(), "");
    model.Select(static_cast<int>(RowOf("-u")));
    EXPECT_EQ(model.Description(), "[-u]: Use the unified output format");
    model.Select(-1);
    EXPECT_EQ(model.Description(), "");
}

TEST(DiffOptionsModelTest, TickedOptionsInTheOrderShown) {
    const std::size_t b = RowOf("-b");
    const std::size_t p = RowOf("-p");
    const std::size_t y = RowOf("-y");
    // Ticking p before b still gives "-b -p", as the order of ticking does not count. In the shown
    // order p, y, b the row y is passed over because it is not ticked. With just y shown, y comes
    // first and b and p follow from the table. An option with an argument is written with its
    // placeholder.
    const struct {
        std::vector<std::size_t> ticked;
        std::vector<std::size_t> shown;
        const char* yielded;
    } cases[] = {
        {{}, {}, ""},
        {{p, b}, {}, "-b -p"},
        {{b, p}, {p, y, b}, "-p -b"},
        // Rows the order leaves out follow in table order.
        {{b, p, y}, {y}, "-y -b -p"},
        {{RowOf("-C lines")}, {}, "-C lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yielded);
        // A new model for each case keeps the ticks of one case out of the next.
        DiffOptionsModel model;
        for (std::size_t row : c.ticked)
            model.SetTicked(row, true);
        model.Ok(c.shown);
        EXPECT_EQ(model.m_selectedOptions, c.yielded);
    }
}

TEST(DiffOptionsModelTest, UntickingAndRowsOutsideTheTable) {
    DiffOptionsModel model;
    model.SetTicked(0, true);
    model.SetTicked(0, false);
    // The table has 54 rows, so index 999 is outside it. The call is ignored and the row does not
    // read back as ticked.
    model.SetTicked(999, true);
    EXPECT_FALSE(model.IsTicked(999));
    // The shown order may name rows that do not exist or are not ticked; both are passed over and
    // add no stray spaces.
    model.Ok({999, 0});
    EXPECT_EQ(model.m_selectedOptions, "");
}

} // namespace
} // namespace orvix::dialogs
