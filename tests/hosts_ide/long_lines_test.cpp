/*
 * Feeds LongLineCutter text in pieces and checks the joined output, since an unfinished line's
 * length carries over from one Shown call to the next until a newline or Reset.
 */
#include "long_lines.h"

#include <gtest/gtest.h>

namespace orvix::ide {
namespace {

constexpr std::size_t kMax = LongLineCutter::kMaxShownLineBytes;

// The note comes only with the line's end, so an unended line shows just its first kMax bytes. A
// two-byte character starting at byte kMax is dropped whole, yet the note counts all kMax + 1
// bytes.
TEST(LongLineCutterTest, ShowsLinesUpToTheLimitWholeAndCutsLongerOnesWithTheirLength) {
    const std::string limit(kMax, 'a');
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        std::string shown;
    } cases[] = {
        {"short lines", {"one\ntwo\n", "three"}, "one\ntwo\nthree"},
        {"a line of the limit", {limit + "\n"}, limit + "\n"},
        {"a line one byte longer, in pieces",
         {std::string(kMax / 2, 'a'), std::string(kMax / 2, 'a'), "b", "\nnext\n"},
         limit + LongLineCutter::CutNote(kMax + 1) + "\nnext\n"},
        {"a cut before a UTF-8 sequence",
         {std::string(kMax - 1, 'a') + "\xC3\xA9\n"},
         std::string(kMax - 1, 'a') + LongLineCutter::CutNote(kMax + 1) + "\n"},
        {"a cut line not ended yet", {limit + "more"}, limit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LongLineCutter cutter;
        std::string shown;
        for (const std::string& piece : c.pieces)
            shown += cutter.Shown(piece);
        EXPECT_EQ(shown.size(), c.shown.size());
        // Compared as a bool because EXPECT_EQ would print megabyte strings on failure.
        EXPECT_TRUE(shown == c.shown);
    }
    EXPECT_EQ(LongLineCutter::CutNote(3 * kMax),
              " ... [line cut: 3145728 bytes long, the first 1048576 are shown]");
}

TEST(LongLineCutterTest, AResetStartsANewLine) {
    LongLineCutter cutter;
    EXPECT_EQ(cutter.Shown(std::string(kMax, 'a')).size(), kMax);
    // Without this, "b" would be byte kMax + 1 of the same line and be cut.
    cutter.Reset();
    EXPECT_EQ(cutter.Shown("b\n"), "b\n");
}

} // namespace
} // namespace orvix::ide
