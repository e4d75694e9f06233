// CCmdBatch collects the CVS invocations that one command composes, each a CCmdArgs, and
// holds the builders that decide each command's subcommand and options. A builder never
// runs anything; the executor queues the invocations folder by folder.
#pragma once

#include "commands/command_kind.h"
#include "engine/cmd_args.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

class CCmdBatch {
public:
    enum class EditType { Plain, Reserved, Forced };

    // Appends one invocation; returns its index. The targets text quotes every path so
    // that it reads back unchanged (see cmd_targets.h).
    int Append(const std::vector<std::string>& files, int isCvs, std::string_view command,
               std::string_view options = {}, std::string_view preOptions = {});

    std::size_t GetCount() const { return invocations_.size(); }
    const CCmdArgs& GetAt(std::size_t index) const { return invocations_.at(index); }

    // The builders: non-zero when an invocation was appended, 0 when the user cancelled.
    int Update(const std::vector<std::string>& files);
    int QueryUpdate(const std::vector<std::string>& files);
    int Log(const std::vector<std::string>& files);
    int Status(const std::vector<std::string>& files);
    int Edit(const std::vector<std::string>& files, EditType type = EditType::Plain);
    int Unedit(const std::vector<std::string>& files);
    int Watch(const std::vector<std::string>& files);
    int ReleaseWatch(const std::vector<std::string>& files);
    int Editors(const std::vector<std::string>& files);
    int Watchers(const std::vector<std::string>& files);
    int Unlock(const std::vector<std::string>& files);
    // Asks "Are you sure you want to (cvs)remove the selection?" first; only Yes goes on.
    int RemoveFiles(const std::vector<std::string>& files);

private:
    std::vector<CCmdArgs> invocations_;
};

// Whether a kind has a builder here: the kinds whose builders show a dialog, and Stop,
// Diff, OfflineDiff and Graph, have none.
bool HasBuilder(CommandKind kind);

// Calls the builder of the kind; 0 when the kind has none or the user cancelled.
int BuildCommand(CCmdBatch& batch, CommandKind kind, const std::vector<std::string>& files);

} // namespace orvix
