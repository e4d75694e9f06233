// The kinds of command the executor carries out, in their fixed order. The IDE's file
// commands use most of them; ReservedEdit, ForceEdit, Add, AddBinary and Remove are
// reached from the Wizard.
#pragma once

namespace orvix {

enum class CommandKind {
    Stop,
    Update,
    UpdateWithSettings,
    Commit,
    QueryUpdate,
    Diff,
    OfflineDiff,
    Log,
    Status,
    Edit,
    ReservedEdit,
    ForceEdit,
    Unedit,
    Watch,
    ReleaseWatch,
    Editors,
    Watchers,
    Tag,
    Untag,
    Fork,
    Unlock,
    Add,
    AddBinary,
    Remove,
    Graph,
    // Ours, after the original add-in's kinds.
    Login,
    Logout,
    Annotate,
};

} // namespace orvix
