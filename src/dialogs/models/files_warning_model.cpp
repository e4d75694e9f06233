/*
 * Sorts out doubtful files at construction and words the warning to match the chosen kind of add.
 * The constructor runs the check belonging to the mode on each file and puts the failures in the
 * list, which decides whether there is anything to show. The texts depend on the mode alone, not
 * on the list.
 */
#include "dialogs/models/files_warning_model.h"

#include "workingcopy/files_tool.h"

namespace orvix::dialogs {

CFilesWarningModel::CFilesWarningModel(AddMode mode, std::vector<std::string> files,
                                       platform::PathStyle style)
    : mode_(mode), files_(std::move(files)) {
    // Iterates the member, since the parameter has been moved from by now.
    for (const std::string& file : files_) {
        std::string label;
        const bool fine = mode_ == AddMode::Text ? CFilesTool::CanAddAsText(file, &label, style)
                                                 : CFilesTool::CanAddAsBinary(file, &label, style);
        // Position -1 appends, so the listed files keep their input order and are numbered 1, 2, 3
        // without gaps even when files between them pass.
        if (!fine)
            list_.AddRow(-1, file, label);
    }
}

std::string CFilesWarningModel::Caption() const {
    return std::string("Warning: ") + (mode_ == AddMode::Text
                                           ? "Potential problem adding the file(s)"
                                           : "Potential problem adding binary file(s)");
}

std::string_view CFilesWarningModel::Question() const {
    return mode_ == AddMode::Text ? "Are you sure you want to add listed files as text?"
                                  : "Are you sure you want to add listed files as binary?";
}

std::string_view CFilesWarningModel::Info() const {
    return mode_ == AddMode::Text
               ? "The following file(s) have a potential problems.\nPlease consider the use of "
                 "\"Add binary\" command for binary files instead and review the remaining files."
               : "The following file(s) have a potential problems.\nPlease consider the use of "
                 "\"Add\" command for text files instead and review the remaining files.";
}

} // namespace orvix::dialogs
