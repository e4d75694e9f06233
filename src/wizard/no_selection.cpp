/*
 * Turns an empty start folder into the error text.
 */
#include "wizard/no_selection.h"

namespace orvix::wizard {

std::string CCmdNoSel::ValidateOk() const {
    return m_startDir.empty() ? std::string(kEmptyFolderText) : std::string();
}

} // namespace orvix::wizard
