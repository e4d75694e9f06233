// The remembering combo box: its list is the remembered entries of one MRU setting, loaded
// when the dialog fills its controls and saved, with the box's text on top, when the
// dialog reads them (DDX_MRUCombo). CFilesComboBox shows a list of files, read-only.
#pragma once

#include "platform/ui/data_exchange.h"
#include "settings/mru/mru_list.h"
#include "settings/ui/smart_combo_box.h"

#include <string>
#include <vector>

namespace orvix::settings::ui {

class CMRUComboBox : public CSmartComboBox {
public:
    explicit CMRUComboBox(QWidget* parent = nullptr);

    // The list from the list text; the edit text stays.
    void LoadMRU(const std::string& listText);
    // The edit text on top of the list; returns the new list text.
    [[nodiscard]] std::string SaveMRU();
    // The entry the last save inserted stays for good (after Apply).
    void ForgetPending() { pending_ = -1; }

protected:
    void OnItemRemoved(int row) override;

private:
    void Show(const mru::MRUBoxState& state);
    [[nodiscard]] mru::MRUBoxState State() const;

    int pending_ = -1;
    bool firstLoad_ = true;
};

// Loads the box with control id from listText, or saves it into listText. Call after the
// exchange of the box's own text.
void DDX_MRUCombo(platform::ui::CDataExchange& dx, int id, std::string& listText);

class CFilesComboBox : public CSmartComboBox {
public:
    explicit CFilesComboBox(QWidget* parent = nullptr);
    // Shows the files, the first one selected.
    void SetFiles(const std::vector<std::string>& files);
};

// Makes the ready-made controls keep their layouts under the settings key.
void UseSettingsKeyForUi();

} // namespace orvix::settings::ui
