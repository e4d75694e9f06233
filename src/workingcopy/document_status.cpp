/*
 * Builds one status text from the path, its attributes and its CVS description, adds the warnings
 * that the settings and the file's state call for, and sends the result to the status bar once, at
 * the end. Warnings collect in a single string on the way. The two about copies made by CVS may
 * also open a message box at once, so a box comes up before the status text changes.
 */
#include "workingcopy/document_status.h"

#include "host/services/output_services.h"
#include "platform/prompts/prompts.h"
#include "settings/settings.h"
#include "workingcopy/files_tool.h"

namespace orvix {

namespace {
// Two warnings in one text are set apart by a blank line.
void AppendWarning(std::string& warnings, const char* text, const std::string& path) {
    if (!warnings.empty())
        warnings += "\n\n";
    warnings.append(text).append(path);
}

void ShowWarningBox(const std::string& warnings) {
    platform::MessageBox(warnings, platform::MessageButtons::Ok, platform::MessageIcon::Error);
}
} // namespace

void ShowActiveDocumentStatus(const std::string& path) {
    ShowActiveDocumentStatus(path, CvsFileInfo());
}

void ShowActiveDocumentStatus(const std::string& path, CCvsFileInfo& fileInfo) {
    if (settings::OrvixUseStatusBar == 0 || path.empty())
        return;

    std::string status = path;
    std::string attributes;
    if (CFilesTool::GetAttributesLabel(path, attributes))
        status.append(" ").append(attributes);

    // Goes in front: description D, path P and attributes A read as "D -> P A".
    const std::string description = fileInfo.GetFileDescription(path);
    if (!description.empty())
        status = description + " -> " + status;

    const bool boxes = settings::OrvixSoftWarnings == 0;
    std::string warnings;
    if (settings::OrvixWarningCvsBaseFile != 0 &&
        !CFilesTool::IsNotCvsBaseCopy(path, nullptr, fileInfo.Style())) {
        AppendWarning(warnings, kCvsBaseWarning, path);
        if (boxes)
            ShowWarningBox(warnings);
    }
    if (settings::OrvixWarningCvsBackupFile != 0 &&
        !CFilesTool::IsNotBackupCopy(path, nullptr, fileInfo.Style())) {
        AppendWarning(warnings, kBackupWarning, path);
        if (boxes)
            ShowWarningBox(warnings);
    }
    bool readOnly = false;
    // The call's result and the flag it fills must both be true, so a false result gives no
    // warning.
    if (settings::OrvixWarningResFilesReadOnly != 0 &&
        CFilesTool::IsResourceFile(path, fileInfo.Style()) &&
        CFilesTool::IsReadOnly(path, readOnly) && readOnly) {
        // Closes the path that ends an earlier warning, as in "File: P. It's a Read-Only...". This
        // warning goes to the status text only, not to a box.
        if (!warnings.empty())
            warnings += ".";
        warnings += kReadOnlyResourceWarning;
    }

    if (!warnings.empty()) {
        // The resource warning brings its own leading blank; the others need one.
        if (warnings.front() != ' ')
            status += ' ';
        status += warnings;
    }
    OutputServices::SetStatusText(status);
}

} // namespace orvix
