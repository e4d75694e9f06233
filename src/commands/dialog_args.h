// The options that the dialog-driven builders compose from their dialogs' fields. Every
// value the user typed (message, revision, tag name, date) becomes exactly one argument of
// the client, byte for byte: it is quoted for platform::SplitCommandLine, which splits the
// runner's lines in both protocol settings, never for a shell.
#pragma once

#include "dialogs/models/commit_model.h"
#include "dialogs/models/tag_model.h"
#include "dialogs/models/update_settings_model.h"

#include <string>

namespace orvix {

// "-m MESSAGE " (always: without -m the client would start an editor of its own), then
// "-c ", "-f ", "-r REVISION " and "-n " by the check boxes.
std::string CommitOptions(const dialogs::CCommitModel& commit);

// "-c " and "-F " (create tag), "-d " (delete tag) or "-b " and "-c " (create branch), then
// the tag name and one blank. A name that begins with "-" follows "-- ", so that cvs takes
// it for a name (and refuses it) rather than for an option.
std::string TagOptions(const dialogs::CTagModel& tag);

// The update switches, the sticky date and revision, "-f " and the one or two merges, each
// part only when its page set it.
std::string UpdateOptions(const dialogs::CUpdateSettingsModel& update);

} // namespace orvix
