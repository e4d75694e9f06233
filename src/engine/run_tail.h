// RunTail keeps the latest output of the runs as the pane shows it, and the text after its
// last line end (a client's prompt has none), so that a view other than the pane can show
// what the current run is doing and what it waits for: the Wizard, which covers the pane
// while it is open.
//
// Thread-safe: the runner's worker and reader threads add, the UI thread takes copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace orvix {

// What a view shows of the runs: the latest lines and the unfinished text, one text.
struct RunOutput {
    std::uint64_t version = 0; // changes whenever the text does
    std::string text;
};

class RunTail {
public:
    static constexpr std::size_t kLines = 200;
    static constexpr std::size_t kMaxLine = 1024;

    // A whole line of the runner's own (a header, an exit line).
    void AddLine(std::string_view line);
    // Console text; its lines may be cut anywhere.
    void AddText(std::string_view text);
    // The unfinished text becomes a line of its own (the pane writes it out so).
    void EndLine();

    [[nodiscard]] RunOutput Take() const;
    [[nodiscard]] std::uint64_t Version() const;

private:
    // Needs mutex_.
    void PushLocked(std::string_view line);

    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::string unfinished_;
    std::uint64_t version_ = 0;
};

} // namespace orvix
