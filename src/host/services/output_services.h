// The add-in's three ways of talking to the user outside dialogs: a line in its output
// pane, the status bar text, and a named IDE command. Every subsystem writes through these,
// from the IDE's thread and from the runner's threads alike.
//
// Text is queued under a short lock and handed to the target outside it, in order, by one
// thread at a time: whoever writes while nobody is delivering delivers (the queue and what
// others add meanwhile). So a slow pane or terminal never holds a lock that Stop, the runner
// or disconnection needs; only the delivering thread waits for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvix {

// What the services write to: the IDE's "Orvix" output pane, its status bar and its
// command dispatcher. The IDE model and the test recorders implement it. Its calls come
// from one thread at a time, never under the services' lock.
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
    // Queued bytes above which the reader threads wait (FlushOrWaitForRoom) for the pane.
    static constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;

    // Connects the services to a target; null disconnects them. What is queued for the old
    // target is delivered to it first (after the delivery in progress), so the target may
    // be destroyed once this returns. Also clears the last-line-blank state.
    static void Attach(IOutputTarget* target);
    // True while a target is attached (the add-in is connected to an IDE).
    static bool IsAttached();

    // Writes one line: trailing white space removed, never two blank lines in a row,
    // the prefix in front when asked.
    static void OutputLine(std::string_view text, bool withPrefix);
    // Writes every line of the block (lines end in "\n"; a last line may lack it) as
    // OutputLine without prefix would, in one pane call.
    static void OutputLines(std::string_view block);
    static void SetStatusText(std::string_view text);

    // As OutputLine and OutputLines, but only queued: for callers holding a lock of their
    // own, who call Flush or FlushOrWaitForRoom once they have let it go.
    static void QueueLine(std::string_view text, bool withPrefix);
    static void QueueLines(std::string_view block);
    // Queues the start of a line whose end comes later (a line too long to hold back), as
    // it is: the next QueueLines goes on with the same line, and any other line written
    // first (QueueLine, EndOpenLine) ends it.
    static void QueueFragment(std::string_view text);
    // Queues the end of a line that QueueFragment began and nothing has ended yet.
    static void EndOpenLine();
    // Delivers what is queued unless another thread is delivering already; never waits
    // for another thread.
    static void Flush();
    // Flush; and while another thread delivers and more than kMaxQueuedBytes wait, waits
    // until they are below it, so that a slow pane slows the client down rather than
    // filling memory. For threads that may block: never call it holding a lock that
    // Stop, the runner or disconnection needs.
    static void FlushOrWaitForRoom();

    // The text as a line of the pane shows it: white space at its end removed.
    static std::string_view TrimLine(std::string_view text);
    // Runs the command outside the lock, so it may write lines itself. Detach the target
    // only from the thread that runs commands.
    static bool ExecuteIdeCommand(std::string_view name, std::string_view arguments);
};

} // namespace orvix
