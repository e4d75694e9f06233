// Feeds arbitrary CVS/Entries and Entries.Log texts (split at the first NUL byte) to the
// snapshot, and checks that its index finds for every name exactly the line that walking
// the lines finds, in both path styles.
#include "workingcopy/entries_snapshot.h"
#include "workingcopy/entry_line.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

using namespace orvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string entries = input.substr(0, cut);
    std::optional<std::string> log;
    if (cut != std::string::npos)
        log = input.substr(cut + 1);
    for (auto style : {platform::PathStyle::Native, platform::PathStyle::Windows}) {
        FileStamp stamp;
        stamp.present = true;
        CEntriesSnapshot snapshot(entries, stamp, log, log ? stamp : FileStamp{}, style);
        // Every name that any line could describe, and a few that none does.
        std::set<std::string> names = {"", "a", "A", "a.c", "CVS"};
        for (const auto* lines : {&snapshot.EntriesLines(), &snapshot.LogLines()})
            for (std::string_view line : *lines)
                for (std::size_t at = line.find('/'); at != std::string_view::npos;
                     at = line.find('/', at + 1)) {
                    const std::size_t end = line.find('/', at + 1);
                    names.emplace(line.substr(at + 1, end == std::string_view::npos
                                                          ? std::string_view::npos
                                                          : end - at - 1));
                }
        for (const std::string& name : names) {
            const std::string_view indexed = snapshot.FindLine(name);
            const std::string_view walked =
                FindEntryLineIn(snapshot.EntriesLines(), snapshot.LogLines(), name, style);
            if (indexed != walked)
                std::abort();
        }
    }
    return 0;
}
