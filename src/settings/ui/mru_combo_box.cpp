/*
 * Moves remembered entries between a setting's list text and a combo box. The box's entries, edit
 * text and two bookkeeping fields are copied into an MRUBoxState, the mru functions work on that
 * copy, and Show writes the result back into the box. DDX_MRUCombo chooses loading or saving by
 * the direction of the exchange. The list rules therefore stay free of Qt, and the widget only has
 * to keep its bookkeeping in step with its rows.
 */
#include "settings/ui/mru_combo_box.h"

#include "platform/ui/dialog.h"
#include "platform/ui/placement.h"
#include "settings/settings.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace orvix::settings::ui {

CMRUComboBox::CMRUComboBox(QWidget* parent) : CSmartComboBox(AutoDropWidth | DeleteItems, parent) {}

mru::MRUBoxState CMRUComboBox::State() const {
    mru::MRUBoxState state;
    for (int i = 0; i < count(); ++i)
        state.entries.push_back(itemText(i).toStdString());
    // The edit text is carried apart from the entries, since it may be text that is not in the
    // list.
    state.text = currentText().toStdString();
    state.pending = pending_;
    state.firstLoad = firstLoad_;
    return state;
}

void CMRUComboBox::Show(const mru::MRUBoxState& state) {
    // Rebuilding the list is no change by the user: nothing may look like typing.
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& entry : state.entries)
        addItem(QString::fromStdString(entry));
    // Adding to an empty combo box makes the first entry current, and dropping the selection
    // empties the edit field. The text is therefore set last, or it would be lost.
    setCurrentIndex(-1);
    setEditText(QString::fromStdString(state.text));
    pending_ = state.pending;
    firstLoad_ = state.firstLoad;
}

void CMRUComboBox::LoadMRU(const std::string& listText) {
    mru::MRUBoxState state = State();
    mru::LoadMRUBox(state, listText);
    Show(state);
}

std::string CMRUComboBox::SaveMRU() {
    mru::MRUBoxState state = State();
    // SaveMRUBox changes the state as well as returning the text, so the box has to be shown again
    // to match what was saved.
    std::string listText = mru::SaveMRUBox(state);
    Show(state);
    return listText;
}

void CMRUComboBox::OnItemRemoved(int row) {
    // The pending entry is remembered by its row, which can shift or vanish when a row is removed.
    pending_ = mru::PendingAfterRemoval(pending_, row);
}

void DDX_MRUCombo(platform::ui::CDataExchange& dx, int id, std::string& listText) {
    auto* box = dynamic_cast<CMRUComboBox*>(platform::ui::FindControl<QWidget>(dx.root, id));
    // With no such box, or after an earlier step of the exchange failed, both the list text and
    // the box stay as they were.
    if (!box || dx.failed)
        return;
    if (dx.saveAndValidate)
        listText = box->SaveMRU();
    else
        box->LoadMRU(listText);
}

CFilesComboBox::CFilesComboBox(QWidget* parent)
    : CSmartComboBox(AutoDropWidth | ReadOnlyEdit, parent) {}

void CFilesComboBox::SetFiles(const std::vector<std::string>& files) {
    clear();
    for (const std::string& file : files)
        addItem(QString::fromStdString(file));
    // Index -1 means no selection, the only valid choice for an empty list.
    setCurrentIndex(files.empty() ? -1 : 0);
}

void UseSettingsKeyForUi() {
    platform::ui::SetUiSettingsKeySource(&settings::SettingsKey);
}

} // namespace orvix::settings::ui
