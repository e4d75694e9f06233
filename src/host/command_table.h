// The add-in's commands in their fixed order, the original add-in's 27 and then ours: the
// one table that declares each command once (index, name, button, bitmap, string id, and
// its command kind or action) and from which everything else is derived: the registration
// with the IDE and the toolbar's buttons, the answers to status queries, the dispatch of
// Exec and the executor's kind per row. Giving a command its action means filling in that
// one row. A row without an action is still registered and handled, and does nothing.
#pragma once

#include "base/command_kind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvix {

class CCommands;
struct CommandRow;

// The add-in's ProgID, the prefix of every full command name.
inline constexpr std::string_view kAddInProgId = "OrvixVC8.Connect";

// What executing a row does, on the IDE's thread (row_actions.h has the actions).
using CommandAction = void (*)(CCommands& commands, const CommandRow& row);

struct CommandRow {
    std::size_t index;       // the row's position, used by dispatch
    std::string_view name;   // without the add-in prefix, e.g. "OrvixUpdate"
    std::string_view second; // always empty
    std::int32_t hasButton;  // 1: a button on the add-in's toolbar
    std::int32_t bitmapId;   // button image; 0 without a button
    std::int32_t stringId;   // string resource with the texts
    std::optional<CommandKind> kind; // the executor's command kind, for the rows that run one
    CommandAction action;            // null: no action
};

// The original add-in's rows come first and keep their places; ours follow them.
inline constexpr std::size_t kOriginalCommandCount = 27;
inline constexpr std::size_t kCommandCount = 31;

std::span<const CommandRow> CommandRows();
std::size_t CommandCount();
const CommandRow& CommandAt(std::size_t index);

// "OrvixVC8.Connect." followed by the row's name.
std::string FullCommandName(const CommandRow& row);

// The first row whose full name equals the text without regard to case, or -1.
int FindCommand(std::string_view fullName);

// The three fields of a command's string resource ("\nButton\nDescription\nShort").
struct CommandTexts {
    std::string buttonText;
    std::string description;
    std::string shortName;
};
CommandTexts LoadCommandTexts(const CommandRow& row);
// Field n (from 1) of a string resource whose fields each begin with "\n"; empty if absent.
std::string ResourceField(std::string_view text, int field);

// Runs the row's action, if it has one. IDE thread.
void RunCommandRow(CCommands& commands, const CommandRow& row);

} // namespace orvix
