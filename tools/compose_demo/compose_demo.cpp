// orvix-compose: shows the client command lines that the add-in composes for a command on
// a set of files, one run per folder, and runs them with the real client.
//
//   orvix-compose [--dry-run] update|query-update|log FILE...
#include "engine/cmd_args.h"
#include "engine/text_utils.h"
#include "platform/command_line.h"
#include "platform/spawn.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace orvix;

namespace {

struct Kind {
    const char* name;
    const char* command;
    const char* preOptions;
};

// query-update runs the same client command as update; only the -n option in front tells them
// apart.
const Kind kKinds[] = {
    {"update", "update ", ""},
    {"query-update", "update ", "-n "},
    {"log", "log ", ""},
};

int Usage() {
    std::fprintf(stderr, "usage: orvix-compose [--dry-run] update|query-update|log FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool dryRun = false;
    int i = 1;
    // The flag counts only as the first argument; anywhere later it is taken as a kind or a file.
    if (i < argc && std::strcmp(argv[i], "--dry-run") == 0) {
        dryRun = true;
        ++i;
    }
    if (i >= argc)
        return Usage();
    const Kind* kind = nullptr;
    for (const auto& k : kKinds)
        if (std::strcmp(argv[i], k.name) == 0)
            kind = &k;
    if (!kind)
        return Usage();
    ++i;
    // A kind without files is a usage error too, so the loop below has at least one file.
    if (i >= argc)
        return Usage();

    // One run per folder, in folder order, each with the names of its files.
    std::map<std::string, std::vector<std::string>> byFolder;
    for (; i < argc; ++i) {
        std::string name, folder = ".";
        // For a/x.c b/y.c a/z.c this gives two runs: a with x.c and z.c, then b with y.c.
        SplitPath(argv[i], name, folder, false);
        byFolder[folder].push_back(name);
    }

    CaptureHome();
    ApplyHome();
    int worst = 0;
    for (const auto& [folder, names] : byFolder) {
        CCmdArgs args(names, 1, kind->command, "", kind->preOptions);
        std::string line = ExpandCvsPrefix(args.GetCommand(), settings::CVSCvsCommandLine);
        std::string file;
        SplitRedirection(line, file);
        line += " " + args.GetTargets();
        // Drops trailing blanks, such as the separator added above when there are no targets.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("\n$ %s    (in directory \"%s\")\n", line.c_str(), folder.c_str());
        // Flushed before the child starts, so the heading does not sit in the buffer while the
        // client runs.
        std::fflush(stdout);
        if (dryRun)
            continue;
        platform::SpawnRequest request;
        request.argv = platform::SplitCommandLine(line);
        // The child starts in the folder, because the targets were composed from names split off
        // their folders.
        request.directory = folder;
        platform::ProcessHandle child;
        // A nonzero result means that no child was started; the other folders still get their run.
        if (int err = platform::Spawn(request, child)) {
            std::printf("%s\n", FormatSystemError(err, "CreateProcess").c_str());
            worst = 1;
            continue;
        }
        // Waiting here keeps the runs one after another.
        int code = child.Wait();
        std::printf("[cvs exited with code %d]\n", code);
        // A later success does not clear an earlier failure: codes 0, 1, 0 make the tool exit with
        // 1.
        if (code > worst)
            worst = code;
    }
    return worst;
}
