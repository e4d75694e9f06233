/*
 * Merges three versions of a BEL-separated list: as loaded, as this process left it, and as stored
 * now. Each text is split into views, the leading entries this process added or moved up are
 * worked out by comparison, and the stored list follows them without the entries removed here.
 */
#include "settings/list_merge.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orvix::settings {

namespace {
constexpr char kSeparator = '\a';

// Empty entries are dropped, so a trailing or doubled BEL adds nothing. The views point into text,
// which must outlive them.
std::vector<std::string_view> Entries(std::string_view text) {
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(kSeparator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// The cast matters because tolower is undefined for negative char values, which bytes above 127
// can be.
bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Holds(const std::vector<std::string_view>& entries, std::string_view entry, bool noCase) {
    return std::any_of(entries.begin(), entries.end(), [&](std::string_view e) {
        return noCase ? SameNoCase(e, entry) : e == entry;
    });
}

// How many of mine's first entries this process put there: the fewest after which the rest
// is the loaded list, less those entries and the ones removed here, in its order.
std::size_t TouchedCount(const std::vector<std::string_view>& loaded,
                         const std::vector<std::string_view>& mine) {
    // Tries ever longer fronts. With loaded a, b, c and mine c, a, b, k = 0 fails as a differs
    // from c; k = 1 skips c, matches a and b, and returns 1.
    for (std::size_t k = 0; k < mine.size(); ++k) {
        const std::vector<std::string_view> front(mine.begin(),
                                                  mine.begin() + static_cast<std::ptrdiff_t>(k));
        std::size_t next = k;
        bool same = true;
        for (std::string_view entry : loaded) {
            if (next == mine.size())
                break;
            if (Holds(front, entry, false) || !Holds(mine, entry, false))
                continue; // put on top, or removed here
            if (mine[next] != entry) {
                same = false;
                break;
            }
            ++next;
        }
        // Entries left unmatched were not in the loaded list in this order, so the front must be
        // longer.
        if (same && next == mine.size())
            return k;
    }
    return mine.size();
}
} // namespace

// Example: loaded a, b, c; mine x, a, c; stored d, a, b, c. The front is x and b was removed here,
// so the result is x, d, a, c.
std::string MergeRememberedList(std::string_view loaded, std::string_view mine,
                                std::string_view stored) {
    const std::vector<std::string_view> before = Entries(loaded);
    const std::vector<std::string_view> now = Entries(mine);
    const std::vector<std::string_view> front(
        now.begin(), now.begin() + static_cast<std::ptrdiff_t>(TouchedCount(before, now)));
    std::string merged;
    auto add = [&merged](std::string_view entry) {
        merged += entry;
        merged += kSeparator;
    };
    for (std::string_view entry : front)
        add(entry);
    for (std::string_view entry : Entries(stored)) {
        // Removal needs the entry in the loaded list, so one that another process added since is
        // kept.
        const bool removedHere = Holds(before, entry, false) && !Holds(now, entry, false);
        if (!removedHere && !Holds(front, entry, true))
            add(entry);
    }
    return merged;
}

} // namespace orvix::settings
