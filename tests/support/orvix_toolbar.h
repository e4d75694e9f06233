// What the tests expect of the add-in's toolbar: the table rows that carry a button, in
// table order, written out independently of the add-in's own table.
#pragma once

#include <string>
#include <vector>

namespace orvix::test {

inline const std::vector<std::string> kToolbarButtons = {
    "OrvixOptions",     "OrvixRunWinCvs", "OrvixStopCVS",     "OrvixUpdate",       "OrvixCommit",
    "OrvixQueryUpdate", "OrvixDiff",      "OrvixOfflineDiff", "OrvixLog",          "OrvixStatus",
    "OrvixEdit",        "OrvixUnedit",    "OrvixWatch",       "OrvixReleasewatch", "OrvixEditors",
    "OrvixWatchers",    "OrvixTag",       "OrvixUntag",       "OrvixFork",         "OrvixUnlock",
    "OrvixGraph",       "OrvixWizard",    "OrvixLogin",       "OrvixLogout",       "OrvixCheckout",
    "OrvixAnnotate"};

} // namespace orvix::test
