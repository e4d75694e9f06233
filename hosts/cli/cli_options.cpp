/*
 * Turns the argument vector of the command line into an Options value and holds the usage text.
 * ParseOptions walks the arguments once, passing each value-taking option to TakeValue, and runs
 * CheckOptionsFit only after the walk, because an option may come before the command it belongs
 * to. A false return from any of the three travels up with the message already in error, and
 * options may then be partly filled.
 */
#include "hosts/cli/cli_options.h"

#include <cstring>
#include <utility>

namespace orvix::cli {

namespace {
// "--name VALUE" or "--name=VALUE". An empty value is refused like a missing one: an
// empty --file would otherwise name the current folder and run on all of it.
bool TakeValue(const std::string& arg, const char* name, int& i, int argc, char** argv,
               std::optional<std::string>& out, std::string& error, bool& matched) {
    // The length of name splits the "=" form: "--file=a.c" has '=' at index 6 and yields "a.c",
    // while "--files" has 's' there and stays unmatched.
    const std::size_t n = std::strlen(name);
    std::optional<std::string> value;
    if (arg == name) {
        matched = true;
        // Advancing the caller's index consumes the value, so the main loop never sees it as an
        // argument. The value is taken as it stands, even when it begins with a dash.
        if (i + 1 < argc)
            value = argv[++i];
    } else if (arg.compare(0, n, name) == 0 && arg.size() > n && arg[n] == '=') {
        matched = true;
        value = arg.substr(n + 1);
    } else {
        // True with matched still false means "not this option", so the caller must test matched
        // before it treats the argument as used.
        return true;
    }
    if (!value || value->empty()) {
        error = std::string("option ") + name + " needs a value";
        return false;
    }
    out = std::move(value);
    return true;
}

// The options that only some commands take; false with a message naming the option.
bool CheckOptionsFit(const Options& o, std::string& error) {
    const std::string& c = o.subcommand;
    const bool known =
        c == "register" || c == "unregister" || c == "exec" || c == "commands" || c == "reg";
    // An empty subcommand also leaves here, so a lone --help passes.
    if (!known) // reported as an unknown command
        return true;
    if (o.module && c != "register" && c != "unregister" && c != "exec") {
        error = "option --module is for register, unregister and exec, not " + c;
        return false;
    }
    // std::pair deduces const char* from each literal, which gives the entries one common type
    // despite their different lengths.
    for (auto [name, given] : {std::pair{"--file", o.file.has_value()},
                               std::pair{"--workspace", o.workspace.has_value()},
                               std::pair{"--keys", o.keys.has_value()}}) {
        if (given && c != "exec") {
            error = std::string("option ") + name + " is for exec, not " + c;
            return false;
        }
    }
    return true;
}
} // namespace

// Flags and value options may repeat, and the last one wins: "--yes --no" leaves answer false.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        // A lone "-" is a plain argument because of the size test, which lets "reg import -" name
        // standard input. After "--", words with a leading dash are plain arguments too.
        if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h") {
                options.help = true;
                continue;
            }
            if (arg == "--version") {
                options.version = true;
                continue;
            }
            if (arg == "--show-status") {
                options.showStatus = true;
                continue;
            }
            if (arg == "--yes" || arg == "--no") {
                options.answer = arg == "--yes";
                continue;
            }
            bool matched = false;
            // Each name is paired with the address of its field, so TakeValue writes straight into
            // options. A new value option needs an entry here, a line in UsageText and, if only
            // some commands take it, a test in CheckOptionsFit.
            for (auto [name, slot] :
                 {std::pair{"--module", &options.module}, std::pair{"--file", &options.file},
                  std::pair{"--workspace", &options.workspace},
                  std::pair{"--registry", &options.registry},
                  std::pair{"--ui-script", &options.uiScript},
                  std::pair{"--keys", &options.keys}}) {
                if (!TakeValue(arg, name, i, argc, argv, *slot, error, matched))
                    return false;
                if (matched)
                    break;
            }
            if (!matched) {
                error = "unknown option " + arg;
                return false;
            }
            continue;
        }
        // The first plain argument becomes the command and later ones its arguments: "--registry r
        // exec OrvixUpdate --file a.c" gives subcommand "exec" and arguments {"OrvixUpdate"}.
        if (options.subcommand.empty())
            options.subcommand = arg;
        else
            options.arguments.push_back(arg);
    }
    return CheckOptionsFit(options, error);
}

std::string UsageText() {
    // The raw string opens right before "Usage" so that the output has no blank first line, and
    // its line breaks and indentation are printed as written.
    return R"(Usage: orvix [OPTIONS] COMMAND [ARGUMENTS]

Runs the Orvix CVS add-in from a terminal, the way the IDE loads it.

Commands:
  register [--module PATH]    register the add-in module (default: the one beside orvix)
  unregister [--module PATH]  unregister it; a running host loses its commands and toolbar
  exec COMMAND [--file PATH] [--workspace PATH] [--keys KEYS]
                              run an add-in command, e.g. OrvixUpdate or
                              OrvixVC8.Connect.OrvixUpdate, and wait for its CVS run;
                              KEYS (shift, ctrl or ctrl+shift) are held while it runs
  commands                    list the registered commands and the toolbars
  reg export [KEY]            write the registry (or one key) as REGEDIT4 text
  reg import FILE             apply REGEDIT4 text ("-" reads standard input)

Options (before or after the command):
  --registry FILE   use this registry file (also $ORVIX_REGISTRY)
  --show-status     write each status bar text to standard error as "status: TEXT"
  --yes, --no       answer Yes/No questions (otherwise asked on the terminal, else the
                    add-in's own on the display, else No)
  --ui-script FILE  show the questions as the add-in's Qt dialogs and message boxes and
                    answer them from FILE, a JSON list of steps used in order, e.g.
                    [{"dialog": "175", "set": {"1111": "secret"}, "click": "1"},
                     {"messagebox": "*", "answer": "yes"}]
                    Without a display Qt runs offscreen, and a dialog no step answers is
                    cancelled; unused steps are reported at exit. Not with --yes/--no.
  -h, --help, --version

Exit status: the last CVS run's exit code for exec (0 when nothing ran; 127 when the
client was not found, 126 when it could not be started), 1 for a failure (also a command
that ran nothing because of an error, such as no file to work on, and a run stopped because
its question was cancelled or could not be answered),
2 for a usage error or a ui script that cannot be read, 3 when the add-in module cannot be
loaded, 128 + N when signal N (Ctrl-C: 2) stopped exec; the CVS run is stopped first.
)";
}

} // namespace orvix::cli
