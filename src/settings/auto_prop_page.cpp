#include "settings/auto_prop_page.h"

namespace orvix::settings {

void CAutoPropPage::BindInts(std::size_t count, const IntBinding* pairs) {
    for (std::size_t i = 0; i < count; ++i) {
        *pairs[i].field = *pairs[i].setting;
        ints_.push_back({pairs[i], *pairs[i].setting});
    }
}

void CAutoPropPage::BindStrings(std::size_t count, const StringBinding* pairs) {
    for (std::size_t i = 0; i < count; ++i) {
        *pairs[i].field = *pairs[i].setting;
        strings_.push_back({pairs[i], *pairs[i].setting});
    }
}

void CAutoPropPage::StoreFields() {
    for (const auto& bound : ints_)
        *bound.pair.setting = *bound.pair.field;
    for (const auto& bound : strings_)
        *bound.pair.setting = *bound.pair.field;
}

bool CAutoPropPage::Apply() {
    if (!ControlsToFields())
        return false;
    StoreFields();
    return FrameworkApply();
}

void CAutoPropPage::Cancel() {
    auto restoreFields = [this] {
        for (const auto& bound : ints_)
            *bound.pair.field = bound.initial;
        for (const auto& bound : strings_)
            *bound.pair.field = bound.initial;
    };
    restoreFields();
    FieldsToControls();
    if (!ControlsToFields()) {
        // The initial values themselves fail the page's checks (a stored value out of the
        // page's range): they are restored all the same, since Cancel must not keep changes.
        restoreFields();
    }
    StoreFields();
    FrameworkApply();
}

} // namespace orvix::settings
