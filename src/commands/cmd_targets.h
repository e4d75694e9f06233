// The target paths of a command on their way to the client: the targets text of a
// selection and its reading into paths, the grouping by folder, and the form in which one
// file name goes into a client command line. Every file name survives the trip
// unchanged: through platform::SplitCommandLine, which splits the runner's lines, and
// through the runner's search for a "> file" redirection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvix {

// True when the text is empty or only white space: it names no file or folder.
bool NamesNoTarget(std::string_view text);

// One path in double quotes, escaped so that SplitCommandLine gives it back unchanged. A
// literal double quote is written as a doubled quote inside the quotes, so that every quote
// character still pairs up for a reader that only counts quotes.
std::string QuoteTarget(std::string_view path);

// The targets text (QuotedTargets): every path through QuoteTarget, separated by one blank, with
// one trailing blank; empty for no paths. Paths are taken as they are (no quotes stripped).
std::string MakeTargetsText(const std::vector<std::string>& paths);

// The paths of a targets text, in text order: the words of SplitCommandLine, unchanged
// (white space at either end belongs to the name); empty and blank words are dropped.
// Also reads the quoted text that CCmdArgs builds.
std::vector<std::string> CollectTargetPaths(std::string_view targets);

// One file name as an argument of a client command line run in the file's own folder.
// A name that begins with "-" gets "./" in front, so that the client cannot take it for an
// option; a name holding white space or a double quote, or one that reads as the
// redirection word ">", goes through QuoteTarget.
std::string FileArgument(const std::string& name);
// The same name as the client's argument itself: "./" in front, no quotes.
std::string FileArgumentWord(const std::string& name);

// The files of one folder, as they go into one runner entry.
struct TargetGroup {
    std::string folder;             // the working folder; empty: the current folder
    std::vector<std::string> names; // file names inside it, in order; none: the whole folder
    // The names through FileArgument, separated by single blanks.
    std::string FileList() const;
    // The names through FileArgumentWord: the client's arguments.
    std::vector<std::string> FileWords() const;
};

// Sorts the paths (SortPaths) and groups them by folder; groups come in folder order.
// A path without a folder forms a group of its own.
std::vector<TargetGroup> GroupTargetsByFolder(std::vector<std::string> paths);

} // namespace orvix
