// The add-in's three ways of talking to the user outside dialogs: a line in its output
// pane, the status bar text, and a named IDE command. Every subsystem writes through these,
// from the IDE's thread and from the runner's threads alike; one lock serialises them.
#pragma once

#include <string>
#include <string_view>

namespace orvix {

// What the services write to: the IDE's "Orvix" output pane, its status bar and its
// command dispatcher. The IDE model and the test recorders implement it.
class IOutputTarget {
public:
    virtual ~IOutputTarget() = default;
    // False while the pane does not exist; lines are then dropped.
    virtual bool HasPane() const = 0;
    // Activates the pane and appends the text (one line ending in "\n").
    virtual void PaneOutputString(const std::string& text) = 0;
    // Appends several lines at once, each ending in "\n". The default hands them to
    // PaneOutputString one by one; a pane that can take a block overrides it.
    virtual void PaneOutputLines(std::string_view lines);
    virtual void SetStatusBarText(const std::string& text) = 0;
    virtual bool ExecuteCommand(const std::string& name, const std::string& arguments) = 0;
};

class OutputServices {
public:
    // The prefix in front of the add-in's own messages.
    static constexpr std::string_view kPrefix = "Orvix: ";

    // Connects the services to a target; null disconnects them. Also clears the
    // last-line-blank state. The target must stay alive until it is detached.
    static void Attach(IOutputTarget* target);
    // True while a target is attached (the add-in is connected to an IDE).
    static bool IsAttached();

    // Writes one line: trailing white space removed, never two blank lines in a row,
    // the prefix in front when asked.
    static void OutputLine(std::string_view text, bool withPrefix);
    // Writes every line of the block (lines end in "\n"; a last line may lack it) as
    // OutputLine without prefix would, under one lock and in one pane call.
    static void OutputLines(std::string_view block);
    // The text as a line of the pane shows it: white space at its end removed.
    static std::string_view TrimLine(std::string_view text);
    static void SetStatusText(std::string_view text);
    // Runs the command outside the lock, so it may write lines itself. Detach the target
    // only from the thread that runs commands.
    static bool ExecuteIdeCommand(std::string_view name, std::string_view arguments);
};

} // namespace orvix
