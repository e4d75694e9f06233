// What the output pane's view shows of lines that are too long to lay out: a line of more
// than kMaxShownLineBytes is cut there and, at its end, followed by a note saying how long
// it was. The cut is the view's only; the pane's text itself (what orvix writes and what
// "> file" receives) is never touched. One cutter per pane, fed the pane's text in order,
// in pieces of any size; it keeps only the length of the current line, so its cost is in
// proportion to the text. Plain functions of text; whoever owns it serialises the calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvix::ide {

class LongLineCutter {
public:
    static constexpr std::size_t kMaxShownLineBytes = 1024 * 1024;

    // The part of the next piece of text that the view shows (line ends always kept).
    [[nodiscard]] std::string Shown(std::string_view text);
    // Forgets the current line (the pane was cleared).
    void Reset() { lineBytes_ = 0; }

    // The note after a cut line of that many bytes.
    [[nodiscard]] static std::string CutNote(std::size_t lineBytes);

private:
    std::size_t lineBytes_ = 0; // of the current line so far, shown or not
};

} // namespace orvix::ide
