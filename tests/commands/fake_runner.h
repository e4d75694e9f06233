// A runner that only records: the queued entries, the start and its arguments, the stops.
// The executor tests drive it from one thread.
#pragma once

#include "commands/cvs_runner.h"
#include "platform/command_line.h"

#include <string>
#include <utility>
#include <vector>

namespace orvix::test {

class FakeRunner final : public ICvsRunner {
public:
    struct StartCall {
        bool useProtocol;
        int messages;
        bool dialUp;
        bool softWarnings;
        bool tty;
    };

    int AddEntry(const CvsInvocation& run) override {
        if (refuseAfter >= 0 && static_cast<int>(entries.size()) >= refuseAfter)
            return -1;
        entries.emplace_back(EntryText(run), run.directory);
        invocations.push_back(run);
        loginRoots.push_back(run.loginRoot);
        return static_cast<int>(entries.size()) - 1;
    }
    int GetEntryCount() override { return inconsistent ? -1 : static_cast<int>(entries.size()); }
    bool IsActive() override { return active; }
    int Start(bool useProtocol, int messages, bool dialUp, bool softWarnings, bool tty) override {
        starts.push_back({useProtocol, messages, dialUp, softWarnings, tty});
        return entries.empty() ? -1 : static_cast<int>(entries.size());
    }
    bool Stop() override {
        ++stops;
        active = false;
        return true;
    }

    // The invocation as the line the tests compare: "*" for detached, " > FILE" after.
    static std::string EntryText(const CvsInvocation& run) {
        std::string text = (run.detached ? "*" : "") + run.commandLine;
        if (!run.outputFile.empty())
            text += " > " + platform::QuoteArgument(run.outputFile);
        return text;
    }

    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<CvsInvocation> invocations; // parallel to entries
    std::vector<std::string> loginRoots;    // parallel to entries
    std::vector<StartCall> starts;
    int stops = 0;
    bool active = false;
    int refuseAfter = -1;      // AddEntry fails once this many entries are queued
    bool inconsistent = false; // GetEntryCount reports a broken queue
};

} // namespace orvix::test
