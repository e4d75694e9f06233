/*
 * Answers whether a path's file name matches the ignore patterns in force in its folder. Each
 * folder's list starts as a copy of the one shared by folders with the same root, then gains the
 * folder's own patterns. Both levels are built on first request and kept in maps, so later queries
 * only match names.
 */
#include "workingcopy/cvs_ignore.h"

#include "platform/child_environment.h"
#include "platform/read_file.h"
#include "workingcopy/cvs_root.h"

#include <fnmatch.h>

namespace orvix::workingcopy {

namespace {

// An ignore file larger than this is not read (a real one holds a few lines).
constexpr std::size_t kMaxIgnoreFile = 1024 * 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void AddFile(IgnoreList& list, const std::string& path) {
    std::string text;
    // Any result but Done leaves the list as it was, so an absent ignore file simply adds nothing.
    if (platform::ReadPlainFile(path, kMaxIgnoreFile, text) == platform::ReadFileResult::Done)
        list.Add(text);
}

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return ".";
    // For "/a.o" the cut is 0 and the prefix would be empty, so the root folder is named
    // explicitly; "/src/a.o" gives "/src".
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

// The repository folder of a root that this machine reads directly, else none.
std::optional<std::string> LocalRepository(const std::string& root) {
    // Searching backwards from position 0 tests only the start of the root: ":local:/cvs" gives
    // "/cvs".
    for (const std::string_view method : {":local:", ":fork:"})
        if (root.rfind(method, 0) == 0)
            return root.substr(method.size());
    if (!root.empty() && root[0] == '/')
        return root;
    return std::nullopt;
}

} // namespace

const std::vector<std::string>& DefaultIgnorePatterns() {
    static const std::vector<std::string> patterns = {
        "RCS",         "SCCS",         "CVS",   "CVS.adm", "RCSLOG", "cvslog.*", "tags", "TAGS",
        ".make.state", ".nse_depinfo", "*~",    "#*",      ".#*",    ",*",       "_$*",  "*$",
        "*.old",       "*.bak",        "*.BAK", "*.orig",  "*.rej",  ".del-*",   "*.a",  "*.olb",
        "*.o",         "*.obj",        "*.so",  "*.exe",   "*.Z",    "*.elc",    "*.ln", "core"};
    return patterns;
}

IgnoreList IgnoreList::Defaults() {
    IgnoreList list;
    list.patterns_ = DefaultIgnorePatterns();
    return list;
}

void IgnoreList::Add(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (end > i) {
            const std::string_view word = text.substr(i, end - i);
            // Only a word that is exactly "!" clears: "*.o ! *.tmp" leaves just "*.tmp", while
            // "!x" is kept as a pattern.
            if (word == "!")
                patterns_.clear();
            else
                patterns_.emplace_back(word);
        }
        i = end;
    }
}

bool IgnoreList::Matches(std::string_view name) const {
    // fnmatch needs a terminated string, which a string_view does not promise.
    const std::string text(name);
    // With no flags set, a wildcard also matches a leading dot, so "*~" covers ".a~".
    for (const std::string& pattern : patterns_)
        if (::fnmatch(pattern.c_str(), text.c_str(), 0) == 0)
            return true;
    return false;
}

CvsIgnore::CvsIgnore(std::string home, std::optional<std::string> variable)
    : home_(std::move(home)), variable_(std::move(variable)) {}

const IgnoreList& CvsIgnore::RepositoryRules(const std::string& folder) {
    // Folders without a readable root all share the list under the empty key.
    const std::string root = ReadCvsRoot(folder).value_or(std::string());
    if (const auto found = byRoot_.find(root); found != byRoot_.end())
        return found->second;
    // The order of sources matters because "!" drops whatever came before: one in variable_
    // discards the defaults, repository and home patterns alike.
    IgnoreList list = IgnoreList::Defaults();
    if (const std::optional<std::string> repository = LocalRepository(root))
        AddFile(list, *repository + "/CVSROOT/cvsignore");
    if (!home_.empty())
        AddFile(list, home_ + "/.cvsignore");
    if (variable_)
        list.Add(*variable_);
    // Map insertions do not move existing elements, so the returned reference survives later
    // lookups.
    return byRoot_.emplace(root, std::move(list)).first->second;
}

const IgnoreList& CvsIgnore::FolderRules(const std::string& folder) {
    if (const auto found = byFolder_.find(folder); found != byFolder_.end())
        return found->second;
    // This must be a copy: the folder's patterns, or its "!", would otherwise change the list of
    // every folder with that root.
    IgnoreList list = RepositoryRules(folder);
    AddFile(list, folder + "/.cvsignore");
    return byFolder_.emplace(folder, std::move(list)).first->second;
}

bool CvsIgnore::IsIgnored(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return FolderRules(FolderOf(path)).Matches(name);
}

CvsIgnore ClientCvsIgnore() {
    const platform::ChildEnvironment& environment = platform::ChildEnvironment::Instance();
    return CvsIgnore(environment.Get("HOME").value_or(std::string()), environment.Get("CVSIGNORE"));
}

} // namespace orvix::workingcopy
