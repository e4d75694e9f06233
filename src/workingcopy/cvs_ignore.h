// cvs's rules for the files it leaves out when it lists what it does not know ("?" lines of
// `cvs update`): its built-in list of patterns, the repository's CVSROOT/cvsignore (when the
// repository is local and readable), the user's ~/.cvsignore, $CVSIGNORE, and each folder's
// .cvsignore, which counts for that folder only. A "!" among the patterns clears the list
// built so far. Patterns are sh(1) file name patterns, separated by white space.
//
// A file that CVS/Entries names is never ignored: the rules only keep unknown files out of
// view. IgnoreList is a plain value. CvsIgnore reads the files as folders are asked about
// and keeps what it read for its own life (make a new one to see edits); one thread uses it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::workingcopy {

// The patterns cvs starts with, in its order.
const std::vector<std::string>& DefaultIgnorePatterns();

class IgnoreList {
public:
    // The built-in list.
    static IgnoreList Defaults();

    // Appends the patterns of a text (an ignore file, $CVSIGNORE); "!" clears the list.
    void Add(std::string_view text);
    // Whether a file name (without folder) matches a pattern of the list.
    [[nodiscard]] bool Matches(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>& Patterns() const { return patterns_; }

private:
    std::vector<std::string> patterns_;
};

class CvsIgnore {
public:
    // home: the folder whose .cvsignore is the user's (empty: none); variable: the value of
    // $CVSIGNORE (none: not set). The client's HOME and environment are the ones to give.
    CvsIgnore(std::string home, std::optional<std::string> variable);

    // Whether cvs leaves the file at that full path out of its listing as unknown. Says
    // nothing about whether CVS knows the file; the caller asks that first.
    [[nodiscard]] bool IsIgnored(const std::string& path);

    // The rules of a folder: the list every folder of its repository starts with, then
    // the folder's own .cvsignore.
    [[nodiscard]] const IgnoreList& FolderRules(const std::string& folder);

private:
    const IgnoreList& RepositoryRules(const std::string& folder);

    std::string home_;
    std::optional<std::string> variable_;
    std::map<std::string, IgnoreList> byRoot_; // by the folder's CVS/Root ("" without)
    std::map<std::string, IgnoreList> byFolder_;
};

// A CvsIgnore with the HOME and $CVSIGNORE that the add-in's CVS runs get.
CvsIgnore ClientCvsIgnore();

} // namespace orvix::workingcopy
