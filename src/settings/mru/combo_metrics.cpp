/*
 * Sizes a drop-down list from pixel measures; the box width is applied last, so room 80 with
 * boxWidth 120 gives 120.
 */
#include "settings/mru/combo_metrics.h"

#include <algorithm>

namespace orvix::settings::mru {

int ComputeDropWidth(const DropWidthInput& in) {
    int width = in.widestText + in.averageChar + 2 * in.edge + in.scrollBar;
    const int room = in.screenRight - in.boxLeft - in.edge;
    if (width > room)
        width = room;
    return std::max(width, in.boxWidth);
}

} // namespace orvix::settings::mru
