/*
 * Builds the pages, hands each service to the member that uses it, and decides when the settings
 * are saved.
 */
#include "settings/options/options_sheet.h"

namespace orvix::settings::options {

namespace {
// The page the sheet opens on: 0 when the module loads.
int gLastPage = 0;
} // namespace

COptionsSheet::COptionsSheet(Services services)
    : orvix(std::move(services.makeToolbar)), about(std::move(services.openAic)),
      saveSettings_(std::move(services.saveSettings)), lastPage_(&gLastPage) {}

std::array<COptionPageModel*, COptionsSheet::kPageCount> COptionsSheet::Pages() {
    // The position in this array is the page index that Closed receives and StartPage returns.
    return {&winCvs, &orvix, &cvs, &commands, &about};
}

void COptionsSheet::Closed(int activePage) {
    // An index such as -1 leaves the remembered page unchanged, so StartPage stays within the
    // array.
    if (activePage >= 0 && activePage < static_cast<int>(kPageCount))
        *lastPage_ = activePage;
}

bool COptionsSheet::Save() {
    return saveSettings_ ? saveSettings_() : true;
}

bool COptionsSheet::OnApplied() {
    applied_ = true;
    return Save();
}

bool COptionsSheet::OnCancelled() {
    return applied_ ? Save() : true;
}

} // namespace orvix::settings::options
