// The rules for the program boxes of the Options sheet (client, diff program, editor,
// WinCvs): a box holds a command line, a program and perhaps its arguments; the pickers
// start from the box's program and put a chosen path back so that the line still starts it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvix::settings::options {

// The program a box's text starts: its first argument as the command-line splitter reads
// it ("xterm -e editor" -> "xterm"; "\"/opt/my tools/cvs\"" -> "/opt/my tools/cvs").
[[nodiscard]] std::string ProgramOfEntry(std::string_view entry);

// Where a file picker starts: the box's program, or defaultName when the box is empty.
[[nodiscard]] std::string PickerStartName(std::string_view boxText, std::string_view defaultName);

// The box text for a chosen program: the path, in double quotes when it holds a blank or a
// quote, so that the command line splits back to exactly that program.
[[nodiscard]] std::string EntryForChosenProgram(std::string_view path);

// The folder of the program an entry starts, with its trailing separator; nothing when the
// program is a bare name (found on PATH) without a folder.
[[nodiscard]] std::optional<std::string> ProgramFolder(std::string_view entry);

// Why a chosen file cannot be a program: a message naming it, or nothing when it is an
// executable regular file.
[[nodiscard]] std::optional<std::string> RefuseNonProgram(const std::string& path);

// The pickers' filter: "Programs" (executable files) and "All Files".
inline constexpr const char* kProgramsFilter = "Programs|*|All Files|*||";
inline constexpr const char* kProgramsFilterName = "Programs";

} // namespace orvix::settings::options
