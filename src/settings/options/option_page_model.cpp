/*
 * Decides whether a control change marks the page modified by searching the rules of the concrete
 * page, and passes value transfers on to the attached view.
 */
#include "settings/options/option_page_model.h"

#include <algorithm>

namespace orvix::settings::options {

COptionPageModel::COptionPageModel(int resourceId, std::string title)
    : resourceId_(resourceId), title_(std::move(title)) {}

bool COptionPageModel::MarksModified(int controlId, ControlChange change) const {
    const auto rules = ModifiedRules();
    return std::any_of(rules.begin(), rules.end(), [&](const ModifiedRule& rule) {
        return rule.controlId == controlId && rule.change == change;
    });
}

bool COptionPageModel::ControlsToFields() {
    // With no view there is nothing to refuse a value, so the transfer counts as successful.
    return controls_ ? controls_->ControlsToFields() : true;
}

void COptionPageModel::FieldsToControls() {
    if (controls_)
        controls_->FieldsToControls();
}

} // namespace orvix::settings::options
