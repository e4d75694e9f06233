// A pane, status bar and command dispatcher that record what they are given, for tests.
// It attaches itself to the output services for its lifetime. Safe to write to from
// several threads; every accessor takes the lock.
#pragma once

#include "host/services/output_services.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::test {

class RecordingOutputTarget final : public IOutputTarget {
public:
    // With attach false the services never hear of this object, and its destructor leaves their
    // current target alone.
    explicit RecordingOutputTarget(bool attach = true) : attached_(attach) {
        if (attached_)
            OutputServices::Attach(this);
    }
    // Detaches before the members are destroyed, so no later output reaches a dead mutex. It
    // clears the target whichever one is attached, so attached recorders should not overlap in
    // lifetime.
    ~RecordingOutputTarget() override {
        if (attached_)
            OutputServices::Attach(nullptr);
    }
    // The services hold the address of this one object, and a copy would not be the attached one.
    RecordingOutputTarget(const RecordingOutputTarget&) = delete;
    RecordingOutputTarget& operator=(const RecordingOutputTarget&) = delete;

    // Changes only what HasPane answers. Text that arrives anyway is still recorded, so dropping
    // it is up to the caller.
    void SetHasPane(bool hasPane) {
        std::lock_guard lock(mutex_);
        hasPane_ = hasPane;
    }
    void SetCommandResult(bool result) {
        std::lock_guard lock(mutex_);
        commandResult_ = result;
    }

    bool HasPane() const override {
        std::lock_guard lock(mutex_);
        return hasPane_;
    }
    // Counts as one call even if the text holds several lines; PaneCalls relies on this to tell
    // blocks from single lines.
    void PaneOutputString(const std::string& text) override {
        std::lock_guard lock(mutex_);
        ++paneCalls_;
        Record(text);
    }
    void PaneOutputLines(std::string_view lines) override {
        std::lock_guard lock(mutex_);
        ++paneCalls_;
        Record(lines);
    }
    void SetStatusBarText(const std::string& text) override {
        std::lock_guard lock(mutex_);
        status_.push_back(text);
        // Waiters look at the pane lines only, so this wakes them just to check again.
        changed_.notify_all();
    }
    bool ExecuteCommand(const std::string& name, const std::string& arguments) override {
        std::lock_guard lock(mutex_);
        // Recorded before the result is returned, so a command set to fail is listed as well.
        commands_.push_back(name + "(" + arguments + ")");
        return commandResult_;
    }

    // The pane's lines without their line ends.
    std::vector<std::string> Lines() const {
        // The copy is made under the lock, so the caller can walk through it while other threads
        // still write.
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Everything written to the pane, line ends included.
    std::string Raw() const {
        std::lock_guard lock(mutex_);
        return raw_;
    }
    std::vector<std::string> Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    int PaneCalls() const {
        std::lock_guard lock(mutex_);
        return paneCalls_;
    }
    int CountLinesStartingWith(std::string_view start) const {
        std::lock_guard lock(mutex_);
        // substr cuts at the end of the line, so a line shorter than the text compares unequal
        // instead of failing.
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) {
            return std::string_view(l).substr(0, start.size()) == start;
        }));
    }
    bool HasLine(std::string_view line) const {
        std::lock_guard lock(mutex_);
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    // Waits until a line starting with the text has been written.
    bool WaitForLineStartingWith(std::string_view start,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        // A unique_lock, because the wait has to release the mutex for writers. The condition is
        // tested first, so a line that is already there returns at once; a timeout returns false.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return std::any_of(lines_.begin(), lines_.end(), [&](const auto& l) {
                return std::string_view(l).substr(0, start.size()) == start;
            });
        });
    }
    // The answers set for HasPane and ExecuteCommand stay as they are.
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
        raw_.clear();
        status_.clear();
        commands_.clear();
        paneCalls_ = 0;
    }

private:
    // The caller must hold the mutex. "a\n\nb" gives the lines "a", "" and "b", while "a\n" gives
    // just "a", because nothing is left after its line feed.
    void Record(std::string_view text) {
        raw_.append(text);
        while (!text.empty()) {
            size_t end = text.find('\n');
            lines_.emplace_back(text.substr(0, end));
            // Without a line feed the rest becomes a line of its own; text of a later call is not
            // joined to it.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
        changed_.notify_all();
    }

    const bool attached_;
    // Mutable so that the const accessors can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool hasPane_ = true;
    bool commandResult_ = true;
    int paneCalls_ = 0;
    std::vector<std::string> lines_;
    std::string raw_;
    std::vector<std::string> status_;
    std::vector<std::string> commands_;
};

} // namespace orvix::test
