/*
 * Fills the remembered revision and date lists from the settings and puts the entered texts on top
 * when a page is applied. The sticky and merge pages share MRUTagName, so their order in
 * ApplyShownPages matters.
 */
#include "dialogs/models/update_settings_model.h"

#include "dialogs/models/mru_entry.h"
#include "settings/mru/mru_list.h"
#include "settings/settings.h"

namespace orvix::dialogs {

CUpdateStickyModel::CUpdateStickyModel() {
    BindStrings(
        {{&m_revisionHistory, &settings::MRUTagName}, {&m_dateHistory, &settings::MRUTagDate}});
}

bool CUpdateStickyModel::ControlsToFields() {
    m_dateHistory = PutOnTop(m_dateHistory, m_date);
    m_revisionHistory = PutOnTop(m_revisionHistory, m_revision);
    return true;
}

CUpdateMergeModel::CUpdateMergeModel() {
    BindStrings({{&m_mergedHistory, &settings::MRUTagName}});
    // Both combos start with the same entries; these copies are not bound, only the merged list
    // is.
    m_merge1History = m_mergedHistory;
    m_merge2History = m_mergedHistory;
}

bool CUpdateMergeModel::ControlsToFields() {
    m_merge1History = PutOnTop(m_merge1History, m_merge1);
    m_merge2History = PutOnTop(m_merge2History, m_merge2);
    m_mergedHistory = settings::mru::MergeMRULists(m_merge1History, m_merge2History);
    return true;
}

bool CUpdateSettingsModel::ApplyShownPages() {
    if (shown_[StickyPage] && !sticky.Apply())
        return false;
    if (shown_[MergePage] && !merge.Apply())
        return false;
    return true;
}

} // namespace orvix::dialogs
