#include "dialogs/models/checkout_model.h"

#include "dialogs/models/mru_entry.h"
#include "platform/command_line.h"
#include "settings/settings.h"

#include <filesystem>
#include <system_error>

namespace orvix::dialogs {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool HoldsBlank(std::string_view text) {
    for (char c : text)
        if (IsBlank(c))
            return true;
    return false;
}

std::string FirstEntry(const std::string& list) {
    return list.substr(0, list.find('\a'));
}

// One argument of the command, whatever it holds: the runner splits the line back.
std::string Arg(const std::string& value) {
    return platform::QuoteArgument(value, value.empty() || value == ">");
}

// A folder without its trailing separators ("/" stays).
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string LastName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A module as cvs names it: a path inside the repository.
std::string ModulePath(std::string module) {
    while (module.size() > 1 && module.back() == '/')
        module.pop_back();
    return module;
}
} // namespace

CCheckoutModel::CCheckoutModel()
    : m_cvsRoot(FirstEntry(settings::MRUCheckoutCvsRoot)),
      m_rootHistory(settings::MRUCheckoutCvsRoot), m_revisionHistory(settings::MRUTagName),
      m_dateHistory(settings::MRUTagDate) {}

std::optional<CCheckoutModel::Problem> CCheckoutModel::Check() const {
    const std::string root = Trimmed(m_cvsRoot);
    if (root.empty())
        return Problem{Field::CvsRoot, "Enter the CVSROOT of the repository, such as "
                                       ":pserver:user@host:/cvsroot or /srv/cvs."};
    if (root.front() != ':' && root.front() != '/')
        return Problem{Field::CvsRoot,
                       "\"" + root +
                           "\" is not a CVSROOT: it should begin with an access method such as "
                           ":pserver: or :ext:, or be the absolute path of a local repository."};
    if (HoldsBlank(root))
        return Problem{Field::CvsRoot, "A CVSROOT cannot hold blanks."};

    const std::string module = ModulePath(Trimmed(m_module));
    if (module.empty())
        return Problem{Field::Module, "Enter the module to check out."};
    if (module.front() == '-')
        return Problem{Field::Module, "A module name cannot begin with \"-\"."};
    if (module.front() == '/')
        return Problem{Field::Module, "Give the module as a path inside the repository, without "
                                      "a leading \"/\"."};
    for (std::string_view rest = module; !rest.empty();) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..")
            return Problem{Field::Module, "A module path cannot go up with \"..\"."};
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }

    const std::string revision = Trimmed(m_revision);
    if (!revision.empty()) {
        if (revision.front() == '-')
            return Problem{Field::Revision, "A tag or branch name cannot begin with \"-\"."};
        for (char c : revision)
            if (IsBlank(c) || c == '$' || c == ',' || c == ':' || c == ';' || c == '@' || c == '"')
                return Problem{Field::Revision, "\"" + revision +
                                                    "\" is not a tag, branch or revision: use "
                                                    "letters, digits, \"-\", \"_\" and \".\"."};
    }
    const std::string date = Trimmed(m_date);
    if (!date.empty() && date.front() == '-')
        return Problem{Field::Date, "A date cannot begin with \"-\"."};

    const std::string destination = WithoutTrailingSlash(Trimmed(m_destination));
    if (destination.empty())
        return Problem{Field::Destination, "Enter the folder to check the module out into."};
    if (destination.front() != '/')
        return Problem{Field::Destination,
                       "The destination folder must be an absolute path, such as /home/user/src/" +
                           LastName(module) + "."};
    if (destination == "/")
        return Problem{Field::Destination, "Choose a folder below \"/\" as the destination."};
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(destination);
    const fs::path parent = target.parent_path();
    if (!fs::is_directory(parent, ec))
        return Problem{Field::Destination, "The folder " + parent.string() + " does not exist."};
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (!fs::is_directory(target, ec))
            return Problem{Field::Destination, destination + " exists and is not a folder."};
        if (!fs::is_empty(target, ec) || ec)
            return Problem{Field::Destination,
                           destination + " is not empty: choose a new or an empty folder."};
    }
    return std::nullopt;
}

std::optional<CCheckoutModel::Problem> CCheckoutModel::OnOK() {
    if (auto problem = Check())
        return problem;
    m_cvsRoot = Trimmed(m_cvsRoot);
    m_module = ModulePath(Trimmed(m_module));
    m_revision = Trimmed(m_revision);
    m_date = Trimmed(m_date);
    m_destination = WithoutTrailingSlash(Trimmed(m_destination));
    m_rootHistory = PutOnTop(m_rootHistory, m_cvsRoot);
    m_revisionHistory = PutOnTop(m_revisionHistory, m_revision);
    m_dateHistory = PutOnTop(m_dateHistory, m_date);
    settings::MRUCheckoutCvsRoot = m_rootHistory;
    settings::MRUTagName = m_revisionHistory;
    settings::MRUTagDate = m_dateHistory;
    return std::nullopt;
}

std::string CCheckoutModel::RunFolder() const {
    const std::string parent = std::filesystem::path(m_destination).parent_path().string();
    return parent.empty() ? "/" : parent;
}

std::string CCheckoutModel::ResultFolder() const {
    return m_destination;
}

std::string CCheckoutModel::Command() const {
    std::string command = "cvs -d " + Arg(m_cvsRoot) + " checkout ";
    if (!m_revision.empty())
        command += "-r " + Arg(m_revision) + " ";
    if (!m_date.empty())
        command += "-D " + Arg(m_date) + " ";
    // Without -d the module lands in a folder named like it, below the run's folder.
    const std::string name = LastName(m_destination);
    if (name != m_module)
        command += "-d " + Arg(name) + " ";
    return command + Arg(m_module);
}

} // namespace orvix::dialogs
