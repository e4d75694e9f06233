/*
 * One pass over the arguments separates options from positional arguments; afterwards the first
 * positional one becomes the workspace if it qualifies, and the rest become files. Help and
 * version only set flags, so parsing goes on and a later bad argument still fails. On failure
 * error is set and options may be partly filled.
 */
#include "ide_options.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace orvix::ide {

namespace {

// Compares backwards from the last characters; the length check keeps the reverse walk inside
// text. The casts matter because std::tolower is undefined for negative char values.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// "--registry" or "--ui-script" when the argument is that option, alone or with "=VALUE".
const char* OptionWithValue(const std::string& arg) {
    for (const char* name : {"--registry", "--ui-script"}) {
        const std::size_t n = std::strlen(name);
        // The character after the name decides: "--registry=x" matches because position 10 holds
        // '=', while "--registryx" does not and ends up as an unknown option.
        if (arg.compare(0, n, name) == 0 && (arg.size() == n || arg[n] == '='))
            return name;
    }
    return nullptr;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool IsSolutionFileName(const std::string& path) {
    return EndsWithNoCase(path, ".sln") || EndsWithNoCase(path, ".vcproj");
}

bool ParseIdeOptions(const std::vector<std::string>& args, IdeOptions& options,
                     std::string& error) {
    options = {};
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument and a lone "-" count as positional. After "--" everything does, so "--
        // -a.txt" names the file "-a.txt".
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            positional.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (const char* name = OptionWithValue(a)) {
            std::string value;
            if (a == name) {
                if (i + 1 >= args.size()) {
                    error = std::string(name) + " needs a FILE";
                    return false;
                }
                // The next argument is taken whatever it looks like: "--registry --help" makes
                // "--help" the file name and shows no help.
                value = args[++i];
            } else {
                // For "--registry=a.db" the name has 10 characters, so substr(11) yields "a.db";
                // "--registry=" yields an empty value, which is refused below.
                value = a.substr(std::strlen(name) + 1);
            }
            if (value.empty()) {
                error = std::string(name) + " needs a FILE";
                return false;
            }
            (std::strcmp(name, "--registry") == 0 ? options.registry : options.uiScript) = value;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    std::size_t first = 0;
    // Only the first positional argument can be the workspace: "a.cpp my.sln" leaves it empty and
    // puts both into files. A solution is judged by its name alone, but a folder must exist.
    if (!positional.empty() && (IsSolutionFileName(positional[0]) || IsFolder(positional[0]))) {
        options.workspace = positional[0];
        first = 1;
    }
    options.files.assign(positional.begin() + static_cast<std::ptrdiff_t>(first), positional.end());
    return true;
}

std::string IdeUsageText() {
    return "Usage: orvix-ide [OPTIONS] [SOLUTION|FOLDER] [FILE...]\n"
           "\n"
           "The Orvix IDE shell: loads the registered IDE add-ins (Orvix, the CVS add-in) the\n"
           "way the IDE does and shows their tool bars, commands, output panes and status bar.\n"
           "\n"
           "  SOLUTION          a .sln or .vcproj file to open as the workspace\n"
           "  FOLDER            a folder to open as the workspace\n"
           "  FILE              files to open in the editor; the last one is the current file\n"
           "\n"
           "Options:\n"
           "  --registry FILE   use FILE as the registry (default: $ORVIX_REGISTRY, else\n"
           "                    $XDG_CONFIG_HOME/orvix/registry.db, else\n"
           "                    ~/.config/orvix/registry.db)\n"
           "  --ui-script FILE  answer dialogs and message boxes from FILE (a JSON list of\n"
           "                    steps) instead of asking\n"
           "  -h, --help        show this text and exit\n"
           "      --version     show the version and exit\n"
           "\n"
           "Only one window runs per user: unregistering an add-in (orvix unregister) removes\n"
           "its commands and tool bar from the running window.\n";
}

} // namespace orvix::ide
