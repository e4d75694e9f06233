// The executor's view of the add-in's one CCvsGlue.
#pragma once

#include "commands/cvs_runner.h"
#include "engine/cvs_glue.h"

namespace orvix {

// Passes each ICvsRunner call straight to the CCvsGlue it was built with and returns that object's
// answer unchanged. It holds a reference without owning the object, so the CCvsGlue must outlive
// this adapter, which keeps no state of its own.
class CvsGlueRunner final : public ICvsRunner {
public:
    explicit CvsGlueRunner(CCvsGlue& glue) : glue_(glue) {}

    int AddEntry(const CvsInvocation& run) override { return glue_.AddEntry(run); }
    int GetEntryCount() override { return glue_.GetEntryCount(); }
    bool IsActive() override { return glue_.IsActive(); }
    int Start(bool useProtocol, int messages, bool dialUp, bool softWarnings, bool tty) override {
        return glue_.Start(useProtocol, messages, dialUp, softWarnings, tty);
    }
    bool Stop() override { return glue_.Stop(); }
    RunOutput RecentOutput() override { return glue_.RecentOutput(); }

private:
    CCvsGlue& glue_;
};

} // namespace orvix
