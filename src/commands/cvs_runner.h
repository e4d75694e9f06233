// What the executor needs from the CVS runner: its queue, whether a run is going, the start
// and the stop. CCvsGlue provides it (cvs_glue_runner.h); tests put a recorder behind it.
#pragma once

#include "engine/cvs_invocation.h"
#include "engine/run_tail.h"

#include <string>

namespace orvix {

class ICvsRunner {
public:
    virtual ~ICvsRunner() = default;
    // Index of the new entry, or negative when the queue is inconsistent. The run's
    // loginRoot: the pserver root to offer a login to when the run fails for want of one
    // (empty: none).
    virtual int AddEntry(const CvsInvocation& run) = 0;
    // Number of queued entries, or negative when the queue is inconsistent.
    virtual int GetEntryCount() = 0;
    virtual bool IsActive() = 0;
    // The number of queued commands when the run started; 0 when it could not start;
    // -1 when a run is going or nothing is queued.
    virtual int Start(bool useProtocol, int messages, bool dialUp, bool softWarnings, bool tty) = 0;
    virtual bool Stop() = 0;
    // The latest output of the runs, for a view that covers the pane; none by default.
    virtual RunOutput RecentOutput() { return {}; }
};

} // namespace orvix
