// The three-way merge of a remembered list (entries separated by BEL) for a save that must
// not overwrite what another process stored meanwhile. Plain functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace orvix::settings {

// The list to store when this process turned loaded into mine while the stored list became
// stored: the entries this process put on top (new or moved up) come first, in its order,
// then the stored entries, less the ones this process removed and the ones already in
// front (compared without regard to case). Every entry is followed by BEL.
[[nodiscard]] std::string MergeRememberedList(std::string_view loaded, std::string_view mine,
                                              std::string_view stored);

} // namespace orvix::settings
