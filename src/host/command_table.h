// The add-in's 27 commands in their fixed order: the one table that drives their
// registration with the IDE, the answers to status queries and the dispatch of Exec.
// Each row's action is attached by the subsystem that owns it; a row without an action is
// still registered and handled, and does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvix {

class CCommands;

// The add-in's ProgID, the prefix of every full command name.
inline constexpr std::string_view kAddInProgId = "OrvixVC8.Connect";

struct CommandRow {
    std::string_view name;   // without the add-in prefix, e.g. "OrvixUpdate"
    std::string_view second; // always empty
    std::int32_t hasButton;  // 1: a button on the add-in's toolbar
    std::int32_t bitmapId;   // button image; 0 without a button
    std::int32_t stringId;   // string resource with the texts
};

inline constexpr std::size_t kCommandCount = 27;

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

// Row actions, called on the IDE's thread by Exec.
using CommandAction = std::function<void(CCommands&)>;
void SetCommandAction(std::size_t index, CommandAction action);
const CommandAction& CommandActionAt(std::size_t index);

} // namespace orvix
