// A plain folder opened as a workspace: one project for the files at its top and one per
// top-level folder that holds files; the subfolders become filters. CVS administrative
// folders, names starting with a dot, and folders reached through symbolic links are left
// out.
#pragma once

#include "xml_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace orvix::wwhiz {

struct FolderProject {
    // The project's folder; for the files at the top, the workspace folder itself.
    std::string name;
    // A project tree in the shape of a project file: VisualStudioProject / Files / Filter*
    // / File, with full paths as RelativePath values.
    std::unique_ptr<XmlElement> root;
};

// Files listed at most; the rest of a larger folder is left out with a message.
inline constexpr int kMaxFolderFiles = 100000;

// The projects of a folder, the one for its top first, then the folders by name. Problems
// (unreadable folders, too many files) add "PATH: what" to messages.
std::vector<FolderProject> ReadFolderWorkspace(const std::string& folder,
                                               std::vector<std::string>& messages);

} // namespace orvix::wwhiz
