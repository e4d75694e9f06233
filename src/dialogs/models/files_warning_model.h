// The add-warnings dialog's state and texts (dialog 172, "Warning: "): every file checked
// for the chosen kind of add, the suspicious ones listed with the reason. With no
// suspicious file the dialog is not shown at all and the add goes ahead. Owned by the add
// builders; used on the UI thread.
#pragma once

#include "platform/dialog_host.h"

#include "dialogs/models/files_list.h"
#include "platform/path_style.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

enum class AddMode { Text = 0, Binary = 1 };

class CFilesWarningModel : public platform::DialogModel {
public:
    static constexpr int IDD = 172;

    // Checks every file (CanAddAsText or CanAddAsBinary) and lists those that fail.
    CFilesWarningModel(AddMode mode, std::vector<std::string> files,
                       platform::PathStyle style = platform::PathStyle::Native);
    // With the list already made (previews).
    CFilesWarningModel(AddMode mode, std::vector<std::string> files, CFilesListModel list)
        : mode_(mode), files_(std::move(files)), list_(std::move(list)) {}

    [[nodiscard]] int ResourceId() const override { return IDD; }

    [[nodiscard]] AddMode Mode() const { return mode_; }
    [[nodiscard]] const std::vector<std::string>& Files() const { return files_; }
    // The suspicious files: number, path and remark.
    [[nodiscard]] const CFilesListModel& List() const { return list_; }
    // Nothing suspicious: the add goes ahead without a question.
    [[nodiscard]] bool NothingToShow() const { return list_.Empty(); }

    // "Warning: " followed by the mode's text.
    [[nodiscard]] std::string Caption() const;
    [[nodiscard]] std::string_view Question() const;
    [[nodiscard]] std::string_view Info() const;

private:
    AddMode mode_;
    std::vector<std::string> files_;
    CFilesListModel list_;
};

} // namespace orvix::dialogs
