/*
 * Inserts file rows; numbers are fixed at insertion, so putting a row at 0 before one numbered 1
 * leaves two rows numbered 1.
 */
#include "dialogs/models/files_list.h"

namespace orvix::dialogs {

int CFilesListModel::AddRow(int position, std::string file, std::string remark) {
    const int count = static_cast<int>(rows_.size());
    const int index = position < 0 || position > count ? count : position;
    rows_.insert(rows_.begin() + index,
                 FilesListRow{index + 1, std::move(file), std::move(remark)});
    return index;
}

} // namespace orvix::dialogs
