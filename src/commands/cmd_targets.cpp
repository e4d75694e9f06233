/*
 * Turns a selection's paths into command-line text and back, and sorts them into one group per
 * folder for the client. CollectTargetPaths reads the words of a targets text,
 * GroupTargetsByFolder gathers neighbouring paths with equal folders, and a group then gives its
 * names as separate arguments or as one line. Both forms start from FileArgumentWord, so they
 * differ only in quoting.
 */
#include "commands/cmd_targets.h"

#include "engine/cmd_args.h"
#include "engine/text_utils.h"
#include "platform/command_line.h"
#include "platform/path_style.h"

namespace orvix {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

bool NamesNoTarget(std::string_view text) {
    for (char c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

std::string QuoteTarget(std::string_view path) {
    return platform::QuoteArgument(path, true);
}

std::string MakeTargetsText(const std::vector<std::string>& paths) {
    return QuotedTargets(paths);
}

std::vector<std::string> CollectTargetPaths(std::string_view targets) {
    std::vector<std::string> paths;
    for (auto& word : platform::SplitCommandLine(targets)) {
        // A file name may begin or end with white space; only blank words carry no path.
        if (!NamesNoTarget(word))
            paths.push_back(std::move(word));
    }
    return paths;
}

std::string FileArgumentWord(const std::string& name) {
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

std::string FileArgument(const std::string& name) {
    const std::string argument = FileArgumentWord(name);
    // An empty name has no character for the loop below to find; unquoted, it would vanish from
    // the line.
    bool quote = argument.empty() || argument == ">";
    for (char c : argument)
        if (IsSpace(c) || c == '"')
            quote = true;
    return quote ? QuoteTarget(argument) : argument;
}

std::vector<std::string> TargetGroup::FileWords() const {
    std::vector<std::string> words;
    for (const auto& name : names)
        words.push_back(FileArgumentWord(name));
    return words;
}

std::string TargetGroup::FileList() const {
    std::string list;
    for (const auto& name : names) {
        if (!list.empty())
            list += ' ';
        list += FileArgument(name);
    }
    return list;
}

std::vector<TargetGroup> GroupTargetsByFolder(std::vector<std::string> paths) {
    // Each path is compared with the last group only, so files of one folder share a group just
    // when the sort has put them side by side.
    SortPaths(paths, false);
    std::vector<TargetGroup> groups;
    for (const auto& path : paths) {
        std::string name;
        std::string folder;
        if (SplitPath(path, name, folder, false) && folder.empty())
            folder.assign(1, platform::PathSeparator()); // a file at the root
        // A path ending in a separator names the folder itself: the client then works on
        // the whole folder, so it never shares an entry with single files.
        const bool wholeFolder = name.empty();
        // "/a/x.c" and "/a/y.c" share a group. "/a/" opens one without names, and a following
        // "/a/x.c" cannot join it, because an empty name list means the whole folder.
        const bool sameFolder = !wholeFolder && !groups.empty() && !folder.empty() &&
                                !groups.back().names.empty() &&
                                platform::CompareFileNames(groups.back().folder, folder) == 0;
        if (!sameFolder)
            groups.push_back(TargetGroup{folder, {}});
        if (!wholeFolder)
            groups.back().names.push_back(std::move(name));
    }
    return groups;
}

} // namespace orvix
