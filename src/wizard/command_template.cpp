/*
 * Offers a fixed table of command lines and copies a chosen one into the wizard's state. An index
 * into CommandTemplates is also the index PickTemplate takes, so a list filled from the span in
 * order can pass its position straight on.
 */
#include "wizard/command_template.h"

#include <array>

namespace orvix::wizard {

namespace {
// The order is part of the interface, since entries are picked by position. The size is spelled
// out: adding an entry means raising 26, and removing one without lowering it leaves an empty
// entry at the end.
constexpr std::array<CWizCmd, 26> kTemplates = {{
    {"commit", "cvs commit -m \"<message>\""},
    {"update", "cvs update"},
    {"update -C (get a clean copy)", "cvs update -C"},
    {"update -A (reset any sticky tag/date/'-k' options)", "cvs update -A"},
    {"update -r (retrieve revision/tag)", "cvs update -r<revision>"},
    {"update -j (merge with another revision)", "cvs update -j<revision>"},
    {"update -j -j (merge with another revisions)", "cvs update -j<rev1> -j<rev2>"},
    {"update -n (query update)", "cvs update -n"},
    {"editors", "cvs editors"},
    {"watchers", "cvs watchers"},
    {"add", "cvs add"},
    {"add -kb (binary)", "cvs add -kb"},
    {"add -ko (no keywords expansion)", "cvs add -ko"},
    {"remove", "cvs remove"},
    {"edit", "cvs edit"},
    {"unedit", "cvs unedit"},
    {"edit -c (reserved edit)", "cvs edit -c"},
    {"edit -f (reserved edit override)", "cvs edit -f"},
    {"tag (add a tag)", "cvs tag <tag>"},
    {"tag -b (add a branch tag)", "cvs tag -b <branch>"},
    {"tag -d (delete a tag)", "cvs tag -d <tag>"},
    {"status", "cvs status"},
    {"log", "cvs log"},
    {"Unidiff", "cvs diff -kk -u"},
    {"tags diff", "cvs diff -r <tag1> -r <tag2>"},
    {"login", "cvs -d <CVSROOT> login"},
}};
} // namespace

// The span views a static table and stays valid for the whole run.
std::span<const CWizCmd> CommandTemplates() {
    return kTemplates;
}

bool CCommandTemplate::PickTemplate(int index) {
    // Index 26 is rejected like -1, and both leave command and selection as they were.
    if (index < 0 || index >= static_cast<int>(kTemplates.size()))
        return false;
    m_command = std::string(kTemplates[static_cast<std::size_t>(index)].command);
    // Computed from m_command, so the new text must be stored first.
    m_selection = PlaceholderRange(m_command);
    return true;
}

} // namespace orvix::wizard
