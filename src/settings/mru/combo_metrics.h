// The drop-down width of a combo box list that sizes itself to its entries: wide enough for
// the widest entry, cut where it would pass the right edge of the screen, never narrower
// than the box. Plain numbers in pixels so that the rule is tested without a screen.
#pragma once

namespace orvix::settings::mru {

struct DropWidthInput {
    int widestText = 0;  // the widest entry's text width in the box's font
    int averageChar = 0; // the font's average character width
    int edge = 0;        // one window edge
    int scrollBar = 0;   // a vertical scroll bar
    int screenRight = 0; // the x just past the right edge of the box's screen
    int boxLeft = 0;     // the box's left edge in screen coordinates
    int boxWidth = 0;
};

[[nodiscard]] int ComputeDropWidth(const DropWidthInput& in);

} // namespace orvix::settings::mru
