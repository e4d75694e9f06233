/*
 * Maps numeric resource ids to text that is fixed at compile time. Strings come from a table
 * searched from the top, registration scripts from a switch, and the two sets of ids are looked up
 * separately: 393 yields a script from LoadScriptResource but an empty view from
 * LoadStringResource. Nothing is allocated or changed at run time, so lookups need no locking.
 */
#include "resources/string_table.h"

#include "resources/scripts.h"

namespace orvix::resources {

namespace {
// One row of the table. The rows are not in id order (428 comes after 432) and the ids have gaps,
// so neither a binary search nor indexing by id would work.
struct Entry {
    int id;
    // Views a string literal, so it stays valid for the life of the module and callers may keep it
    // without copying.
    std::string_view text;
};

// Command texts: "\nButton text\nDescription\nShort name".
constexpr Entry kStrings[] = {
    {397, "\n&Commit File\nCVS commit\nCVS commit"},
    {398, "\n&Diff File\nView the differences\nDiff"},
    {399, "\n&Edit File\nCVS edit\nCVS edit"},
    {400, "\n&Editors\nCVS editors\nCVS editors"},
    {401, "\n&Force Edit File\nForce Edit\nForce Edit"},
    {402, "\n&Fork File\nCVS fork\nCVS fork"},
    {403, "\n&Graph File\nShow the history graph\nGraph"},
    {405, "\nLo&g File\nCVS log\nCVS log"},
    {406, "\n&Offline Diff File\nView the differences offline\nOffline Diff"},
    {407, "\n&Query Update File\nQuery CVS update\nQuery CVS update"},
    {408, "\nUnwatch File\nCVS release watch\nCVS release watch"},
    {409, "\n&Reserved Edit File\nReserved Edit\nReserved Edit"},
    {410, "\nS&tatus File\nCVS status\nCVS status"},
    {411, "\n&Stop CVS\nStop running CVS command\nStop CVS"},
    {412, "\nTag File\nCVS tag\nCVS tag"},
    {413, "\nU&nEdit File\nCVS unedit\nCVS unedit"},
    {414, "\nUnlock File\nCVS unlock\nCVS unlock"},
    {415, "\nUntag File\nCVS untag\nCVS untag"},
    {416, "\n&Update File\nCVS update\nCVS update"},
    {417, "\n&Watch File\nCVS watch\nCVS watch"},
    {418, "\n&Watchers\nCVS watchers\nCVS watchers"},
    {419, "\nWi&zard\nDisplay the Orvix Wizard\nOrvix Wizard"},
    {420, "\n&Options\nDisplays an options dialog\nOrvix Options"},
    {421, "\n&Run WinCvs on File\nLaunch WinCvs and go to file (+Ctrl - display sessions; "
          "+Shift - RunWinCvs \"\"; +Ctrl+Shift - dump sessions)\nRun WinCvs"},
    {424, "\nSession &Dump\nDump WinCvs Sessions to the Output Window\nWinCvs Sessions Dump"},
    {425, "\nSession &Manager\nDisplay WinCvs Sessions Manager Dialog\nWinCvs Sessions Manager"},
    {429, "\nLog &In\nLog in to the CVS server of the file's repository\nCVS login"},
    {430, "\nLog O&ut\nLog out of the CVS server of the file's repository\nCVS logout"},
    {431, "\nChec&k Out...\nCheck out a module from a repository into a folder\nCVS checkout"},
    {432, "\n&Annotate File\nShow who last changed each line of the file\nCVS annotate"},
    {IDS_TOOLBAR_MISSING,
     "The contents of the Orvix toolbar are missing.  Most likely, this is because Visual "
     "Studio .NET crashed and did not properly save the contents of the toolbar.\n\nPress "
     "Yes to recreate the toolbar.  Press No to leave it as is."},
};
} // namespace

// Compares row by row and returns the first match, so a second row with the same id would never be
// reached.
std::string_view LoadStringResource(int id) {
    for (const Entry& e : kStrings)
        if (e.id == id)
            return e.text;
    // An empty view is the only sign of an unknown id; no row has an empty text.
    return {};
}

// Only the two script ids are known here; a new script needs its own case, or it comes back empty.
std::string_view LoadScriptResource(int id) {
    switch (id) {
    case IDR_CONNECT:
        return kConnectScript;
    case IDR_TYPELIB:
        return kTypeLibScript;
    default:
        return {};
    }
}

} // namespace orvix::resources
