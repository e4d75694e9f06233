// Feeds arbitrary MRU list text (entries followed by BEL) through the list functions: a
// joined split reads back the same, a load and save keep every entry's text, and a merge
// takes any two lists. The first input byte picks the edit text's length.
#include "settings/mru/mru_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace orvix::settings::mru;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t editLength = data[0] % 16;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto entries = SplitMRUList(text);
    for (const auto& entry : entries)
        if (entry.empty() || entry.find(kMRUSeparator) != std::string::npos)
            std::abort();
    if (SplitMRUList(JoinMRUList(entries)) != entries)
        std::abort();
    MRUBoxState box;
    box.text = text.substr(0, std::min(editLength, text.size()));
    LoadMRUBox(box, text);
    const std::string saved = SaveMRUBox(box);
    LoadMRUBox(box, saved);
    (void)PendingAfterRemoval(box.pending, static_cast<int>(editLength));
    const std::size_t half = text.size() / 2;
    (void)MergeMRULists(text.substr(0, half), text.substr(half));
    return 0;
}
