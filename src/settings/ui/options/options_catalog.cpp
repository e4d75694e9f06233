/*
 * Builds option dialogs by resource id without a caller having to supply a model.
 * OptionsPreviewIds gathers the ids from a temporary sheet and from the About page's dialog list,
 * and CreateOptionsPreview searches the same two sources in the same order, so each listed id
 * leads to a dialog.
 */
#include "settings/ui/options/options_catalog.h"

#include "settings/ui/options/option_pages.h"

namespace orvix::settings::ui {

namespace {
// The sheet's state, made before the sheet that refers to it.
struct SheetModel {
    options::COptionsSheet model{{}};
};

// SheetModel must stay the first base: bases are constructed in the order listed and destroyed in
// reverse, so the model exists for as long as the view holds its reference.
class PreviewSheet final : private SheetModel, public COptionsSheetView {
public:
    explicit PreviewSheet(int page) : COptionsSheetView(model) {
        // Replaces the start page that the base constructor has already selected.
        SetActivePage(page);
        OnInitDialog();
    }
    // A preview leaves the page last used alone.
    void done(int result) override { QDialog::done(result); }
};

class PreviewInfo final : public CInfoDialog {
public:
    explicit PreviewInfo(const options::InfoDialogText& info) : CInfoDialog(info) {
        OnInitDialog();
    }
};
} // namespace

std::vector<int> OptionsPreviewIds() {
    std::vector<int> ids;
    options::COptionsSheet sheet({});
    for (const options::COptionPageModel* page : sheet.Pages())
        ids.push_back(page->ResourceId());
    for (const options::InfoDialogText& info : options::COptAbout::InfoDialogs())
        ids.push_back(info.resourceId);
    return ids;
}

// The local sheet serves only to look up the id; PreviewSheet holds a model of its own. The
// position in Pages() is used as the page index of the view, so Pages() must keep the order of the
// AddPage calls: a match at i = 2 opens the third page added.
std::unique_ptr<QDialog> CreateOptionsPreview(int id) {
    options::COptionsSheet sheet({});
    const auto pages = sheet.Pages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->ResourceId() == id)
            return std::make_unique<PreviewSheet>(static_cast<int>(i));
    for (const options::InfoDialogText& info : options::COptAbout::InfoDialogs())
        if (info.resourceId == id)
            return std::make_unique<PreviewInfo>(info);
    return nullptr;
}

} // namespace orvix::settings::ui
