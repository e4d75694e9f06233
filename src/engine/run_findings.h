// RunFindings collects what a run's output says that its exit code alone does not: the
// files an update left in conflict (its "C main.c" lines) and the client's last line on
// standard error. RunStatusText turns them into the status bar text after the run, so that
// a conflict or a refusal by cvs stands out from a run that went well.
//
// Plain data; the runner feeds it under its line lock (reader threads) and reads it when it
// reports the exit (worker or reader thread), so it needs no lock of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

class RunFindings {
public:
    // Lines kept at most: a runaway line is cut, the rest of it dropped.
    static constexpr std::size_t kMaxLine = 4096;

    // A new run; conflicts are looked for only in the output of an update.
    void Reset(bool update);
    // Console text as it arrives, one stream's text in order (lines may be cut anywhere).
    void Feed(std::string_view text, bool error);
    // Takes the unfinished lines of both streams as complete (the run has ended).
    void Finish();

    // The files named by the update's "C " lines, in the order cvs named them.
    [[nodiscard]] const std::vector<std::string>& Conflicts() const { return conflicts_; }
    // The last non-blank line the client wrote on standard error; empty when none.
    [[nodiscard]] const std::string& LastErrorLine() const { return lastError_; }

private:
    void FeedOutput(std::string_view text);
    void FeedError(std::string_view text);
    void OutputLine(std::string_view line);
    void ErrorLine(std::string_view line);

    bool update_ = false;
    std::string outPartial_;
    std::string errPartial_;
    std::vector<std::string> conflicts_;
    std::string lastError_;
};

// Whether a client command line (split into words) runs `update`: the first word after the
// program and its global options, some of which take the next word as their value.
[[nodiscard]] bool IsUpdateCommand(const std::vector<std::string>& argv);

// The status bar text after a run whose exit line reads exitText: the conflicts when there
// are any ("Conflict: main.c", and " - CVS exited with code N" unless N is 0), else for a failed
// run its code and the client's last error line ("CVS exited with code 1: cvs [tag aborted]: ..."),
// else the exit line itself. A killed run keeps its exit line.
[[nodiscard]] std::string RunStatusText(const RunFindings& findings, int code, bool killed,
                                        std::string_view exitText);

} // namespace orvix
