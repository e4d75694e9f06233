// CFilesListCtrl: the plain file list of the add-warnings dialog (and of the Wizard's
// helpers): the columns "No", "File" and "Remark", sortable by a header click (Ctrl+click
// adds a key), with its column layout kept under "FilesListCtrl". Its rows come from a
// CFilesListModel or from AddRow. A Qt widget owned by its parent; UI thread only.
#pragma once

#include "dialogs/models/files_list.h"
#include "platform/ui/sort_list.h"

#include <string>

namespace orvix::dialogs {

class CFilesListCtrl : public platform::ui::CSortListCtrl {
public:
    // Restores the saved column layout; the destructor saves it.
    explicit CFilesListCtrl(QWidget* parent = nullptr);
    ~CFilesListCtrl() override;
    CFilesListCtrl(const CFilesListCtrl&) = delete;
    CFilesListCtrl& operator=(const CFilesListCtrl&) = delete;

    // Inserts a row at position (-1: appends); its "No" is the position plus one. Returns
    // the row's index.
    int AddRow(int position, const std::string& file, const std::string& remark);
    // Shows the model's rows, replacing the list's.
    void SetRows(const CFilesListModel& model);

private:
    void InsertRow(int index, const FilesListRow& row);
};

} // namespace orvix::dialogs
