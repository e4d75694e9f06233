// The text of a remembered list (entries most recent first, each followed by BEL) and the
// load, save and merge steps of a remembering combo box, as plain functions on values so
// that the widgets and the tests share one implementation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvix::settings::mru {

inline constexpr char kMRUSeparator = '\a';

// The non-empty entries of a list text, in order.
[[nodiscard]] std::vector<std::string> SplitMRUList(std::string_view listText);
// Every entry followed by BEL.
[[nodiscard]] std::string JoinMRUList(const std::vector<std::string>& entries);

// ASCII comparison without regard to case, as the combo box searches its entries.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);

// What a remembering combo box holds: its list entries, the text of its edit part, the
// position of the entry its last save inserted (or -1) and whether it was never loaded.
struct MRUBoxState {
    std::vector<std::string> entries;
    std::string text;
    int pending = -1;
    bool firstLoad = true;
};

// Refills the entries from the list text and keeps the edit text. The first load also puts
// a non-empty edit text that no entry matches at the top. The entry the last save inserted
// stays pending only if the new list still holds it at its place.
void LoadMRUBox(MRUBoxState& box, std::string_view listText);

// Where the entry the last save inserted is after the entry at row was removed (DEL in the
// open list): -1 when it was that entry, one up when it was below it.
[[nodiscard]] int PendingAfterRemoval(int pending, int row);

// Puts the edit text at the top of the entries (replacing the entry the previous save
// inserted, moving an existing equal entry) and returns the new list text.
[[nodiscard]] std::string SaveMRUBox(MRUBoxState& box);

// The second list preceded by the entries of the first that it lacks, the later ones in
// front. The first list is read up to its first empty entry.
[[nodiscard]] std::string MergeMRULists(std::string_view first, std::string_view second);

} // namespace orvix::settings::mru
