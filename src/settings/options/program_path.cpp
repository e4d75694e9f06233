/*
 * Translates between the command line in a program box and the plain path a file picker works
 * with. The other readers of a box go through ProgramOfEntry, so they agree on where the program
 * ends and its arguments begin.
 */
#include "settings/options/program_path.h"

#include "platform/command_line.h"
#include "platform/program_file.h"

namespace orvix::settings::options {

std::string ProgramOfEntry(std::string_view entry) {
    const auto arguments = platform::SplitCommandLine(entry);
    return arguments.empty() ? std::string() : arguments.front();
}

std::string PickerStartName(std::string_view boxText, std::string_view defaultName) {
    std::string program = ProgramOfEntry(boxText);
    // An empty first argument leads to the default name just as an empty box does.
    return program.empty() ? std::string(defaultName) : program;
}

std::string EntryForChosenProgram(std::string_view path) {
    return platform::QuoteArgument(path);
}

std::optional<std::string> ProgramFolder(std::string_view entry) {
    const std::string program = ProgramOfEntry(entry);
    const auto slash = program.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    // The slash is kept: "/opt/bin/cvs -q" gives "/opt/bin/", and a program directly under the
    // root gives "/" rather than an empty text.
    return program.substr(0, slash + 1);
}

std::optional<std::string> RefuseNonProgram(const std::string& path) {
    switch (platform::GetProgramFileKind(path)) {
    case platform::ProgramFileKind::Executable:
        return std::nullopt;
    case platform::ProgramFileKind::Missing:
        return "The file \"" + path + "\" does not exist.";
    case platform::ProgramFileKind::NotExecutable:
        // Leaves the switch for the message below; the other two kinds have already returned.
        break;
    }
    return "\"" + path +
           "\" is not a program: it is not an executable file.\nChoose a program, or "
           "make the file executable first.";
}

} // namespace orvix::settings::options
