// An exception that escapes an entry point's body becomes a result code and a line in the
// pane, never an unwinding into the host.
#include "host/entry_guard.h"
#include "host/services/output_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace orvix {
namespace {

// Stands in as the output target for as long as it lives: the constructor attaches it and the
// destructor detaches it, so no pointer to a dead pane stays behind.
class RecordingPane final : public IOutputTarget {
public:
    RecordingPane() { OutputServices::Attach(this); }
    ~RecordingPane() override { OutputServices::Attach(nullptr); }
    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string& text) override { lines += text; }
    void PaneOutputLines(std::string_view block) override { lines += block; }
    void SetStatusBarText(const std::string&) override {}
    bool ExecuteCommand(const std::string&, const std::string&) override { return false; }
    std::string lines;
};

struct EscapeCase {
    const char* name;
    std::function<com::HRESULT()> body;
    com::HRESULT expected;
    const char* line; // empty: nothing in the pane
};

TEST(EntryGuardTest, EscapingExceptionsBecomeResultCodesAndALine) {
    const EscapeCase cases[] = {
        {"returns", [] { return com::S_FALSE; }, com::S_FALSE, ""},
        {"out of memory", []() -> com::HRESULT { throw std::bad_alloc(); }, com::E_OUTOFMEMORY,
         "Orvix: Exec failed: out of memory"},
        {"standard exception",
         []() -> com::HRESULT { throw std::runtime_error("the list is broken"); },
         com::E_UNEXPECTED, "Orvix: Exec failed: the list is broken"},
        {"anything else", []() -> com::HRESULT { throw 42; }, com::E_UNEXPECTED,
         "Orvix: Exec failed: an unknown exception"},
    };
    // Each case gets its own pane, so a line from an earlier case cannot satisfy a later one.
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPane pane;
        EXPECT_EQ(GuardedEntry("Exec", c.body), c.expected);
        // Pushes out text that may still be held back; without it the pane could be read too
        // early.
        OutputServices::Flush();
        // A search for an empty text would succeed in any pane, so the case without a line needs a
        // comparison of its own. The others use a search, as the line may have more around it.
        if (*c.line)
            EXPECT_NE(pane.lines.find(c.line), std::string::npos) << pane.lines;
        else
            EXPECT_EQ(pane.lines, "");
    }
}

} // namespace
} // namespace orvix
