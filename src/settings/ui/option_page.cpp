/*
 * Ties a page model to its Qt controls. The page registers itself with the model, fills the
 * controls from the model's fields when the dialog starts, and then connects the signals that the
 * model's modified rules ask for. Those signals end in Changed, which asks the model whether the
 * change counts. Both directions of the data exchange go through the derived page's
 * DoDataExchange, with filling_ telling the page's own filling from changes by the user.
 */
#include "settings/ui/option_page.h"

#include "platform/ui/dialog.h"
#include "settings/ui/mru_combo_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace orvix::settings::ui {

using options::ControlChange;

COptionPage::COptionPage(options::COptionPageModel& model)
    : CPropertyPage(model.ResourceId(), QString::fromStdString(model.Title())), model_(model) {
    model_.AttachControls(this);
}

COptionPage::~COptionPage() {
    // Detaches the page, so that the model does not go on calling controls that are being
    // destroyed.
    model_.AttachControls(nullptr);
}

void COptionPage::OnInitDialog() {
    // Filling comes before connecting, so the first values cannot reach the change handlers. Later
    // fills rely on filling_ instead.
    FieldsToControls();
    ConnectModifiedRules();
}

bool COptionPage::OnKillActive() {
    // Leaving the page checks its values, as the sheet does before it applies.
    return ControlsToFields();
}

bool COptionPage::OnApply() {
    // A refused Apply returns before the loop, so the remembering boxes keep their pending entries
    // for the next attempt.
    if (!model_.Apply())
        return false;
    for (const options::HistoryBox& box : model_.HistoryBoxes())
        if (auto* combo = platform::ui::FindControl<CMRUComboBox>(*this, box.controlId))
            combo->ForgetPending();
    return true;
}

void COptionPage::OnCancel() {
    model_.Cancel();
}

bool COptionPage::ControlsToFields() {
    platform::ui::CDataExchange dx{*this, true};
    DoDataExchange(dx);
    // The exchange reports a rejected value through dx.failed. The result is false then, which
    // keeps OnKillActive from letting the user leave the page.
    return !dx.failed;
}

void COptionPage::FieldsToControls() {
    // Setting a line edit's text emits textChanged just as typing does. Without this flag,
    // refilling the controls would mark the page modified.
    filling_ = true;
    platform::ui::CDataExchange dx{*this, false};
    DoDataExchange(dx);
    filling_ = false;
    // The enabling rules run last because they depend on the values just put into the controls.
    UpdateControls();
}

void COptionPage::ExchangeHistory(platform::ui::CDataExchange& dx) {
    for (const options::HistoryBox& box : model_.HistoryBoxes()) {
        // The text goes before the list. When filling, LoadMRU takes the edit text from the box
        // and puts it back after rebuilding the entries, so it must already be the new one.
        platform::ui::DDX_Text(dx, box.controlId, *box.text);
        DDX_MRUCombo(dx, box.controlId, *box.list);
    }
}

void COptionPage::Changed(int controlId, ControlChange change) {
    if (!filling_ && model_.MarksModified(controlId, change))
        SetModified();
}

void COptionPage::ConnectModifiedRules() {
    for (const options::ModifiedRule& rule : model_.ModifiedRules()) {
        // The handlers outlive this loop, so they capture a copy of the id and not the rule.
        const int id = rule.controlId;
        QWidget* control = platform::ui::FindControl<QWidget>(*this, id);
        switch (rule.change) {
        case ControlChange::Click:
            // A rule whose control is missing or of another kind gets no connection, here and in
            // the cases below, and is passed over silently.
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                connect(button, &QAbstractButton::clicked, this,
                        [this, id] { Changed(id, ControlChange::Click); });
            break;
        case ControlChange::Edit:
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                connect(edit, &QLineEdit::textChanged, this,
                        [this, id] { Changed(id, ControlChange::Edit); });
            break;
        case ControlChange::Typing:
            // Typed text only: a pick changes the edit text too.
            if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
                connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                        [this, id] { Changed(id, ControlChange::Typing); });
            break;
        case ControlChange::Pick:
            // activated is emitted for a choice by the user, not when code sets the current index.
            if (auto* combo = qobject_cast<QComboBox*>(control))
                connect(combo, &QComboBox::activated, this,
                        [this, id] { Changed(id, ControlChange::Pick); });
            break;
        case ControlChange::FileChosen:
            break; // the browse handler reports it
        }
    }
}

} // namespace orvix::settings::ui
