/*
 * Connects the property sheet to the options model: it adds one view per page model, opens the
 * page the model names, and passes apply, cancel and close on to the model. A failed write is only
 * reported and does not stop the sheet from closing.
 */
#include "platform/ui/message_box.h"
#include "settings/ui/option_pages.h"

namespace orvix::settings::ui {

COptionsSheetView::COptionsSheetView(options::COptionsSheet& model, QWidget* parent)
    : CPropertySheet(QString::fromLatin1(options::COptionsSheet::kCaption), true, parent),
      model_(model) {
    // Pages are numbered in the order added, and the model's StartPage relies on that numbering.
    AddPage(new COptWinCvsPage(model.winCvs));
    AddPage(new COptOrvixPage(model.orvix));
    AddPage(new COptCVSPage(model.cvs));
    AddPage(new COptCommandsPage(model.commands));
    AddPage(new COptAboutPage(model.about));
    SetActivePage(model.StartPage());
}

void COptionsSheetView::done(int result) {
    // Hands over the active page before the base class ends the dialog, whatever the result.
    model_.Closed(ActiveIndex());
    CPropertySheet::done(result);
}

void COptionsSheetView::OnApplied() {
    if (!model_.OnApplied())
        ReportSaveFailure();
}

void COptionsSheetView::OnCancel() {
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
