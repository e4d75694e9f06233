// The rows of the plain file list (CFilesListCtrl): a number, a file and a remark per row,
// and the list's three columns. Qt-free, so that the add-warnings dialog and the Wizard can
// fill and test their lists without a display. Owned by the dialog model that fills it;
// used on the UI thread.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

// Where the list keeps its column layout below the settings key.
inline constexpr std::string_view kFilesListPersistName = "FilesListCtrl";

enum class FilesListSort { Number, Text };

struct FilesListColumn {
    std::string_view title;
    int width; // pixels
    bool rightAligned;
    FilesListSort sortAs;
};

inline constexpr std::array<FilesListColumn, 3> kFilesListColumns = {{
    {"No", 30, true, FilesListSort::Number},
    {"File", 290, false, FilesListSort::Text},
    {"Remark", 107, false, FilesListSort::Text},
}};

struct FilesListRow {
    int number = 0; // the row's position at insertion plus one; shown as "%d"
    std::string file;
    std::string remark;
    bool operator==(const FilesListRow&) const = default;
};

class CFilesListModel {
public:
    // Inserts a row at position (-1 or past the end: appends) and returns its index.
    int AddRow(int position, std::string file, std::string remark);

    [[nodiscard]] const std::vector<FilesListRow>& Rows() const { return rows_; }
    [[nodiscard]] bool Empty() const { return rows_.empty(); }
    void Clear() { rows_.clear(); }

private:
    std::vector<FilesListRow> rows_;
};

} // namespace orvix::dialogs
