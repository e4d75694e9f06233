/*
 * Holds a tag request and validates it on OK, keeping the remembered names in step with the global
 * setting, which is read at construction and written back on success.
 */
#include "dialogs/models/tag_model.h"

#include "dialogs/models/mru_entry.h"
#include "settings/settings.h"

namespace orvix::dialogs {

CTagModel::CTagModel(TagMode mode, std::vector<std::string> files)
    : m_files(std::move(files)), m_nameHistory(settings::MRUTagName), mode_(mode) {}

std::string_view CTagModel::Caption() const {
    switch (mode_) {
    case TagMode::DeleteTag:
        return "Delete Tag";
    case TagMode::CreateBranch:
        return "Create Branch";
    case TagMode::CreateTag:
        break;
    }
    return "Create Tag";
}

// The name is tested before anything changes, so a refused OK leaves options and history
// untouched. Deleting clears both options; creating a branch clears only the overwrite flag.
bool CTagModel::OnOK() {
    if (m_tagName.empty())
        return false;
    if (!CheckUnmodifiedVisible())
        m_checkUnmodified = false;
    if (!OverwriteVisible())
        m_overwrite = false;
    m_nameHistory = PutOnTop(m_nameHistory, m_tagName);
    settings::MRUTagName = m_nameHistory;
    return true;
}

} // namespace orvix::dialogs
