/*
 * Runs a table of three-way merges through MergeRememberedList: the list as loaded, this side's
 * version and the stored one go in, and the text to store comes out. The rows use a readable
 * separator that is converted just before the call, in the inputs and the expected result alike.
 */
#include "settings/list_merge.h"

#include <gtest/gtest.h>

namespace orvix::settings {
namespace {

TEST(ListMergeTest, KeepsWhatBothSidesPutOnTop) {
    // Entries separated by '|' here for reading; stored with BEL.
    auto list = [](std::string text) {
        for (char& c : text)
            if (c == '|')
                c = '\a';
        return text;
    };
    // Every merged text ends with a separator, whether or not the inputs do. Entries that differ
    // only in case count as one, and this side's spelling is kept: "m|a" against a stored "M|a"
    // gives "m|a|".
    const struct {
        const char* what;
        const char* loaded;
        const char* mine;
        const char* stored;
        const char* merged;
    } cases[] = {
        {"both added one", "a|b", "m|a|b", "o|a|b", "m|o|a|b|"},
        {"the other side added two", "a|b", "m|a|b", "o2|o1|a|b", "m|o2|o1|a|b|"},
        {"an entry moved up here", "a|b|c", "c|a|b", "o|a|b|c", "c|o|a|b|"},
        {"an entry removed here", "a|b|c", "a|c", "o|a|b|c", "o|a|c|"},
        {"an entry removed there", "a|b|c", "m|a|b|c", "a|c", "m|a|c|"},
        {"the same entry on both sides", "a", "m|a", "M|a", "m|a|"},
        {"a default without a trailing BEL", "no message", "m|no message|", "o|no message|",
         "m|o|no message|"},
        {"only the form changed", "a|b", "a|b|", "o|a|b", "o|a|b|"},
        {"stored list empty", "a", "m|a", "", "m|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeRememberedList(list(c.loaded), list(c.mine), list(c.stored)), list(c.merged))
            << c.what;
}

} // namespace
} // namespace orvix::settings
