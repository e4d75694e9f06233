/*
 * Turns the text of a solution into a list of projects with resolved paths, collecting complaints
 * on the way. ReadSolution loads the file within the size limit and hands the bytes to
 * ParseSolutionText, which brings them to UTF-8, insists on the header line and then walks the
 * remaining lines as a small state machine. Each project line goes through a ProjectLineParser of
 * its own. Damage after the header is reported and reading goes on, so false means a failed read
 * or a missing header.
 */
#include "solution_reader.h"

#include "platform/read_file.h"

#include "path_util.h"
#include "text_encoding.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace orvix::wwhiz {
namespace {

constexpr const char* kHeader = "Microsoft Visual Studio Solution File, Format Version ";

// Dropping '\r' matters: getline splits at '\n' only, so a CRLF file leaves one at the end of each
// line, and exact comparisons such as line == "EndProject" would fail. A text of blanks alone
// gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the line is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// A cursor over one line of the form
//   Project("{TYPE}") = "Name", "Path", "{GUID}"
class ProjectLineParser {
public:
    explicit ProjectLineParser(const std::string& line) : line_(line) {}

    // The chain consumes the line from left to right and stops at the first piece that does not
    // fit. The third quoted value must be present but is dropped. The path is returned as written,
    // backslashes included, and the line number is left for the caller to set.
    std::optional<SolutionProject> Parse() {
        SolutionProject project;
        std::string guid;
        if (!Literal("Project(") || !Quoted(project.typeGuid) || !Literal(")") || !Literal("=") ||
            !Quoted(project.name) || !Literal(",") || !Quoted(project.path) || !Literal(",") ||
            !Quoted(guid)) {
            return std::nullopt;
        }
        SkipBlanks();
        // Anything but blanks after the last quote makes the whole entry malformed.
        if (pos_ != line_.size()) {
            return std::nullopt;
        }
        return project;
    }

private:
    void SkipBlanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) {
            ++pos_;
        }
    }
    // pos_ never passes the end of the line, so compare cannot throw; a remainder that is too
    // short just compares unequal.
    bool Literal(const char* text) {
        SkipBlanks();
        const std::string expected(text);
        if (line_.compare(pos_, expected.size(), expected) != 0) {
            return false;
        }
        pos_ += expected.size();
        return true;
    }
    // There is no escape for a quote: the value ends at the next one. An empty pair of quotes
    // succeeds with an empty value, which is how an entry without a path reaches the check in
    // ParseSolutionText.
    bool Quoted(std::string& value) {
        SkipBlanks();
        if (pos_ >= line_.size() || line_[pos_] != '"') {
            return false;
        }
        const auto close = line_.find('"', pos_ + 1);
        if (close == std::string::npos) {
            return false;
        }
        // With the opening quote at 4 and the closing one at 9, this takes the 4 characters from 5
        // to 8.
        value = line_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return true;
    }

    // Held by reference, so the line must outlive the parser.
    const std::string& line_;
    std::size_t pos_ = 0;
};

} // namespace

// Both output vectors are appended to and not cleared, so results add up over several calls.
// Problems found inside a block are reported at their own line, a missing end at the line that
// opened the block.
bool ParseSolutionText(const std::string& text, const std::string& path,
                       std::vector<SolutionProject>& projects, std::vector<std::string>& messages) {
    auto report = [&](int line, const std::string& what) {
        messages.push_back(path + ":" + std::to_string(line) + ": " + what);
    };
    const std::string folder = DirectoryOf(path);

    // Visual Studio writes solutions in UTF-8 or, with a byte order mark, in UTF-16.
    std::string utf8;
    // A UTF-8 byte order mark is cut off because Trim would not remove it: the first line would
    // then neither be blank nor start with the header.
    if (!Utf16WithBomToUtf8(text, utf8))
        utf8 = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
    std::istringstream in(utf8);
    std::string raw;
    int lineNo = 0;
    bool headerSeen = false;
    // SkippedProject is a malformed entry whose body is still read through, so its EndProject and
    // sections cause no further complaints.
    enum class Where { Top, Project, SkippedProject, Global } where = Where::Top;
    int openedAt = 0;       // line of the Project entry or Global section being read
    bool inSection = false; // inside a ProjectSection

    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        // Blank lines may precede the header, but a '#' line may not, since comments are skipped
        // only after this check.
        if (!headerSeen) {
            if (line.empty()) {
                continue;
            }
            if (!StartsWith(line, kHeader)) {
                report(lineNo, "not a Visual Studio solution file (the first line must read \"" +
                                   std::string(kHeader) + "...\")");
                return false;
            }
            headerSeen = true;
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (StartsWith(line, "Project(")) {
            if (where == Where::Project || where == Where::SkippedProject) {
                report(openedAt, "\"EndProject\" is missing before line " + std::to_string(lineNo));
            } else if (where == Where::Global) {
                report(openedAt, "\"EndGlobal\" is missing before line " + std::to_string(lineNo));
            }
            inSection = false;
            openedAt = lineNo;
            std::optional<SolutionProject> project = ProjectLineParser(line).Parse();
            if (!project) {
                report(lineNo, "malformed project entry (expected Project(\"{kind}\") = \"name\", "
                               "\"path\", \"{id}\")");
                where = Where::SkippedProject;
                continue;
            }
            where = Where::Project;
            // The state is already Project here, so the folder's own EndProject is matched
            // although nothing is listed. The comparison is case-sensitive.
            if (project->typeGuid == kSolutionFolderGuid) {
                continue;
            }
            if (project->path.empty()) {
                report(lineNo, "project \"" + project->name + "\" names no project file");
                continue;
            }
            // For /w/app/app.sln, "..\lib\lib.vcproj" becomes /w/lib/lib.vcproj. The empty path
            // had to be caught before, as ResolvePath would leave it empty.
            project->path = ResolvePath(folder, project->path);
            project->line = lineNo;
            projects.push_back(std::move(*project));
            continue;
        }
        if (line == "EndProject") {
            if (where != Where::Project && where != Where::SkippedProject) {
                report(lineNo, "\"EndProject\" without a project entry");
            }
            if (inSection) {
                report(lineNo, "\"EndProjectSection\" is missing");
            }
            where = Where::Top;
            inSection = false;
            continue;
        }
        // Until the project ends, other lines are dropped here, before the Global tests below can
        // see them; only the section markers are noted, for the check at EndProject.
        if (where == Where::Project || where == Where::SkippedProject) {
            if (StartsWith(line, "ProjectSection(")) {
                inSection = true;
            } else if (line == "EndProjectSection") {
                inSection = false;
            }
            continue;
        }
        if (line == "Global") {
            if (where == Where::Global) {
                report(openedAt, "\"EndGlobal\" is missing before line " + std::to_string(lineNo));
            }
            where = Where::Global;
            openedAt = lineNo;
            continue;
        }
        if (line == "EndGlobal") {
            if (where != Where::Global) {
                report(lineNo, "\"EndGlobal\" without \"Global\"");
            }
            where = Where::Top;
            continue;
        }
        // Lines inside Global are not checked at all.
        if (where == Where::Top && line.find('=') == std::string::npos) {
            // Top-level lines are entries "Name = Value" (VisualStudioVersion and the like).
            report(lineNo, "unexpected text \"" + line + "\"");
        }
    }
    if (!headerSeen) {
        // An empty text yields no line, so lineNo is still 0 and the message uses 1.
        report(lineNo == 0 ? 1 : lineNo, "not a Visual Studio solution file (it is empty)");
        return false;
    }
    // A block left open at the end is only reported; the projects collected so far still count.
    if (where == Where::Project || where == Where::SkippedProject) {
        report(openedAt, "\"EndProject\" is missing at the end of the file");
    } else if (where == Where::Global) {
        report(openedAt, "\"EndGlobal\" is missing at the end of the file");
    }
    return true;
}

bool ReadSolution(const std::string& path, std::vector<SolutionProject>& projects,
                  std::vector<std::string>& messages) {
    std::string content, error;
    if (!platform::ReadPlainFile(path, kMaxWorkspaceFileBytes, content, error)) {
        messages.push_back(error);
        return false;
    }
    return ParseSolutionText(content, path, projects, messages);
}

} // namespace orvix::wwhiz
