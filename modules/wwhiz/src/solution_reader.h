// Reading a Visual Studio solution file (.sln): the projects it names.
#pragma once

#include <string>
#include <vector>

namespace orvix::wwhiz {

struct SolutionProject {
    std::string name;     // as the solution names it
    std::string path;     // full native path of the project file
    std::string typeGuid; // the project kind, "{8BC9CEB8-...}" for Visual C++
    int line = 0;         // the line of its Project entry
};

// Project kind of the solution folders, which group projects and hold no project file.
inline constexpr const char* kSolutionFolderGuid = "{2150E333-8FDC-42A3-9474-1A3956D46DE8}";

// Reads the projects of a solution in file order, solution folders left out. Each problem
// adds "PATH:LINE: what" to messages; the entries that can be read are still returned.
// False when the file cannot be read or is no solution file at all.
bool ReadSolution(const std::string& path, std::vector<SolutionProject>& projects,
                  std::vector<std::string>& messages);

// The same on text in memory; path names the file in messages and anchors relative paths.
bool ParseSolutionText(const std::string& text, const std::string& path,
                       std::vector<SolutionProject>& projects, std::vector<std::string>& messages);

} // namespace orvix::wwhiz
