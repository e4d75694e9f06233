/*
 * Binds the WinCvs page to its settings and keeps the Start in folder in step with the program
 * path. Both path handlers change only the page's fields; they neither move values to the controls
 * nor write the settings variables themselves.
 */
#include "settings/options/opt_wincvs.h"

#include "settings/options/program_path.h"
#include "settings/settings.h"

#include <array>

namespace orvix::settings::options {

namespace {
using C = ControlChange;
constexpr std::array<ModifiedRule, 13> kRules = {{
    {COptWinCvs::IDC_WINCVS_PATH, C::Typing},
    {COptWinCvs::IDC_WINCVS_PATH, C::Pick},
    {COptWinCvs::IDC_BROWSE_WINCVS, C::FileChosen},
    {COptWinCvs::IDC_START_IN, C::Edit},
    {COptWinCvs::IDC_RUN_AS, C::Pick},
    {COptWinCvs::IDC_CLOSE_ON_EXIT, C::Click},
    {COptWinCvs::IDC_SAVE_BEFORE, C::Click},
    {COptWinCvs::IDC_REUSE, C::Click},
    {COptWinCvs::IDC_REUSE_GROUPS, C::Click},
    {COptWinCvs::IDC_LEFT_MOST, C::Click},
    {COptWinCvs::IDC_RIGHT_MOST, C::Click},
    {COptWinCvs::IDC_SIGNATURE, C::Typing},
    {COptWinCvs::IDC_SIGNATURE, C::Pick},
}};
} // namespace

COptWinCvs::COptWinCvs() : COptionPageModel(IDD, "WinCvs") {
    // The save-before-run field here has its own setting, OrvixSaveB4RunWinCvs, apart from the
    // OrvixSaveB4RunCVS of the Orvix page.
    BindInts({{&runStyle, &WinCvsRunStyle},
              {&closeOnExit, &WinCvsCloseOnExit},
              {&saveBeforeRun, &OrvixSaveB4RunWinCvs},
              {&reuse, &OrvixReuseWinCvs},
              {&reuseForGroups, &OrvixReuseWinCvs4Groups},
              {&delimiter, &OrvixFileGroupsDelimiter}});
    BindStrings({{&path, &WinCvsPath},
                 {&pathHistory, &MRUWinCvsPath},
                 {&startIn, &WinCvsWorkingDir},
                 {&signature, &WinCvsSignature},
                 {&signatureHistory, &MRUWinCvsSignature}});
}

std::span<const ModifiedRule> COptWinCvs::ModifiedRules() const {
    return kRules;
}

std::vector<HistoryBox> COptWinCvs::HistoryBoxes() {
    return {{IDC_WINCVS_PATH, &path, &pathHistory}, {IDC_SIGNATURE, &signature, &signatureHistory}};
}

void COptWinCvs::OnProgramChosen(const std::string& chosen) {
    // The path must be quoted before its folder is taken, because ProgramFolder splits its
    // argument as a command line. "/opt/my tools/tkcvs" gives the folder "/opt/my tools/";
    // unquoted, it would be cut at the blank and give "/opt/".
    path = EntryForChosenProgram(chosen);
    if (auto folder = ProgramFolder(path))
        startIn = *folder;
}

// Leaves the path field alone and derives the folder from the entry passed in. A bare name such as
// "tkcvs" has no folder, so startIn keeps its text.
void COptWinCvs::OnPathPicked(const std::string& entry) {
    if (auto folder = ProgramFolder(entry))
        startIn = *folder;
}

} // namespace orvix::settings::options
