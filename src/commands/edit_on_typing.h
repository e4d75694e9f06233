// The cvs edit offered when the user starts typing into a read-only file of a working copy
// (a file checked out under "cvs watch on" stays read-only until cvs edit): the question,
// and on Yes the Edit command on that file. Turned off by OrvixEditWatchedFiles 0.
// IDE thread.
#pragma once

#include "commands/cmd_exec.h"

#include <string>

namespace orvix {

// "main.c is read-only: it is watched in CVS. Run cvs edit?" for the file's name.
std::string EditQuestion(const std::string& path);

// Whether the file is one to ask about: present, read-only, listed in its folder's
// CVS/Entries, and not a copy cvs keeps for itself.
bool IsWatchedReadOnly(const std::string& path);

enum class EditOffer {
    NotOffered, // the setting is off or the file is not one to ask about
    Declined,   // the user answered No, or the run could not be started
    Started,    // the edit run was started
};

// Asks, when the setting is on and the file is one to ask about, and on Yes starts Edit on
// it.
EditOffer OfferEditBeforeTyping(CCmdExec& exec, const std::string& path);

} // namespace orvix
