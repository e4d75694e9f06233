// The status line of the active document, shown before each CVS command: its CVS entry,
// its attributes and, for a file that should not be edited, a warning (in a message box
// too, unless soft warnings are on). Run on the IDE's thread.
#pragma once

#include "workingcopy/file_info.h"

#include <string>

namespace orvix {

// The warnings, as shown to the user.
inline constexpr const char* kCvsBaseWarning =
    "This file is in the '../Cvs/Base/'' directory!\nIt is a copy made by 'cvs edit'.\nIt "
    "should NOT be modified!\n\nFile: ";
inline constexpr const char* kBackupWarning =
    "This file is the backup copy (.#*)!\nIt is a copy made by CVS during operations like "
    "merge with conflict or get clean copy.\nIt should NOT be modified!\n\nFile: ";
inline constexpr const char* kReadOnlyResourceWarning =
    " It's a Read-Only resource file, you should \"cvs edit\" it before editing...";

// path: the active document's full path, or empty when there is none.
void ShowActiveDocumentStatus(const std::string& path);
void ShowActiveDocumentStatus(const std::string& path, CCvsFileInfo& fileInfo);

} // namespace orvix
