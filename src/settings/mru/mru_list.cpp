#include "settings/mru/mru_list.h"

#include <algorithm>
#include <cctype>

namespace orvix::settings::mru {

namespace {
// All entries including empty ones, as the text is split at every BEL. A text that ends
// with BEL has no entry after it.
std::vector<std::string_view> SplitAll(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(kMRUSeparator, start);
        if (end == std::string_view::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int FindNoCase(const std::vector<std::string>& entries, std::string_view text) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (EqualsNoCase(entries[i], text))
            return static_cast<int>(i);
    return -1;
}
} // namespace

std::vector<std::string> SplitMRUList(std::string_view listText) {
    std::vector<std::string> entries;
    for (std::string_view part : SplitAll(listText))
        if (!part.empty())
            entries.emplace_back(part);
    return entries;
}

std::string JoinMRUList(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        text += entry;
        text += kMRUSeparator;
    }
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void LoadMRUBox(MRUBoxState& box, std::string_view listText) {
    std::vector<std::string> entries = SplitMRUList(listText);
    // A list from elsewhere (Cancel brings the old one back) may hold another entry at the
    // pending place; the next save must not delete that one.
    const auto pending = static_cast<std::size_t>(box.pending);
    if (box.pending >= 0 && (pending >= box.entries.size() || pending >= entries.size() ||
                             entries[pending] != box.entries[pending]))
        box.pending = -1;
    box.entries = std::move(entries);
    if (box.firstLoad) {
        box.firstLoad = false;
        if (!box.text.empty() && FindNoCase(box.entries, box.text) < 0)
            box.entries.insert(box.entries.begin(), box.text);
    }
}

std::string SaveMRUBox(MRUBoxState& box) {
    if (box.pending >= 0 && box.pending < static_cast<int>(box.entries.size()) &&
        box.entries[static_cast<std::size_t>(box.pending)] != box.text)
        box.entries.erase(box.entries.begin() + box.pending);

    const int found = FindNoCase(box.entries, box.text);
    if (found > 0)
        box.entries.erase(box.entries.begin() + found);

    if (found != 0 && !box.text.empty()) {
        box.entries.insert(box.entries.begin(), box.text);
        // Only a text the list did not hold is ours to replace at the next save; an entry
        // that was already remembered is just moved and must survive later saves.
        box.pending = found < 0 ? 0 : -1;
    } else {
        box.pending = -1;
    }
    return JoinMRUList(box.entries);
}

int PendingAfterRemoval(int pending, int row) {
    if (pending < 0 || row < 0 || row > pending)
        return pending;
    return row == pending ? -1 : pending - 1;
}

std::string MergeMRULists(std::string_view first, std::string_view second) {
    const std::vector<std::string_view> secondEntries = SplitAll(second);
    std::string result(second);
    for (std::string_view entry : SplitAll(first)) {
        if (entry.empty())
            break;
        if (std::find(secondEntries.begin(), secondEntries.end(), entry) != secondEntries.end())
            continue;
        std::string front(entry);
        front += kMRUSeparator;
        result.insert(0, front);
    }
    return result;
}

} // namespace orvix::settings::mru
