/*
 * Moves a text to the top of a stored list by filling a combo box state with the split list and
 * the text, then letting the shared save routine produce the new list text.
 */
#include "dialogs/models/mru_entry.h"

#include "settings/mru/mru_list.h"

namespace orvix::dialogs {

std::string PutOnTop(const std::string& listText, const std::string& text) {
    settings::mru::MRUBoxState box;
    box.entries = settings::mru::SplitMRUList(listText);
    box.text = text;
    box.firstLoad = false;
    return settings::mru::SaveMRUBox(box);
}

} // namespace orvix::dialogs
