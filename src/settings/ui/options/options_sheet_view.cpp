/*
 * Shows the Options sheet over its model and reports the sheet's events back to it. A registration
 * object at namespace scope ties the sheet's resource id to the function that makes the view. The
 * view itself keeps no settings: its pages edit parts of the model, and applying, cancelling and
 * closing each end in a call to the model.
 */
#include "platform/ui/dialog_views.h"
#include "platform/ui/message_box.h"
#include "settings/ui/options/option_pages.h"

namespace orvix::settings::ui {

namespace {
// The cast is unchecked. It holds because this function is registered under the id of
// COptionsSheet, so it must not be registered for another model.
std::unique_ptr<platform::ui::CDialog> MakeOptionsView(platform::DialogModel& model,
                                                       QWidget* parent) {
    return std::make_unique<COptionsSheetView>(static_cast<options::COptionsSheet&>(model), parent);
}
const platform::ui::DialogViewRegistration kOptionsView{options::COptionsSheet::kResourceId,
                                                        &MakeOptionsView};
} // namespace

COptionsSheetView::COptionsSheetView(options::COptionsSheet& model, QWidget* parent)
    : CPropertySheet(QString::fromLatin1(options::COptionsSheet::kCaption), true, parent),
      model_(model) {
    // The order of these calls sets the page indexes that StartPage and Closed deal in.
    // SetActivePage comes last because the page must have been added before it can be selected.
    AddPage(new COptWinCvsPage(model.winCvs));
    AddPage(new COptOrvixPage(model.orvix));
    AddPage(new COptCVSPage(model.cvs));
    AddPage(new COptCommandsPage(model.commands));
    AddPage(new COptAboutPage(model.about));
    SetActivePage(model.StartPage());
}

void COptionsSheetView::done(int result) {
    // QDialog ends through done on both accept and reject, so the model learns the last page
    // either way. The index is read before the base class closes the sheet.
    model_.Closed(ActiveIndex());
    CPropertySheet::done(result);
}

void COptionsSheetView::OnApplied() {
    if (!model_.OnApplied())
        ReportSaveFailure();
}

void COptionsSheetView::OnCancel() {
    // The base class handles the cancel before the model is asked to write.
    CPropertySheet::OnCancel();
    if (!model_.OnCancelled())
        ReportSaveFailure();
}

void COptionsSheetView::ReportSaveFailure() {
    platform::MessageBoxRequest request;
    request.text = "The settings could not be written to the registry. They are in effect now "
                   "and Orvix tries to write them again when it is disconnected.";
    request.icon = platform::MessageIcon::Warning;
    platform::ui::ShowMessageBox(request, this);
}

} // namespace orvix::settings::ui
