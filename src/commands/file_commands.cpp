#include "commands/file_commands.h"

#include "settings/settings.h"

#include <array>

namespace orvix {

namespace {
constexpr std::array<FileCommandRow, 15> kRows = {{
    {"OrvixStopCVS", CommandKind::Stop},
    {"OrvixUpdate", CommandKind::Update},
    {"OrvixQueryUpdate", CommandKind::QueryUpdate},
    {"OrvixDiff", CommandKind::Diff},
    {"OrvixOfflineDiff", CommandKind::OfflineDiff},
    {"OrvixLog", CommandKind::Log},
    {"OrvixStatus", CommandKind::Status},
    {"OrvixEdit", CommandKind::Edit},
    {"OrvixUnedit", CommandKind::Unedit},
    {"OrvixWatch", CommandKind::Watch},
    {"OrvixReleasewatch", CommandKind::ReleaseWatch},
    {"OrvixEditors", CommandKind::Editors},
    {"OrvixWatchers", CommandKind::Watchers},
    {"OrvixUnlock", CommandKind::Unlock},
    {"OrvixGraph", CommandKind::Graph},
}};
} // namespace

std::span<const FileCommandRow> FileCommandRows() {
    return kRows;
}

void RunFileCommand(CCmdExec& exec, CommandKind kind, const std::string& currentFile) {
    exec.Execute(kind, kind == CommandKind::Stop ? std::string() : currentFile,
                 settings::CVSShowTTY);
}

} // namespace orvix
