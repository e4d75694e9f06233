#include "settings/options/opt_orvix.h"

#include "settings/settings.h"

#include <array>
#include <cctype>

namespace orvix::settings::options {

namespace {
using C = ControlChange;
constexpr std::array<ModifiedRule, 12> kRules = {{
    {COptOrvix::IDC_USE_OUTPUT, C::Click},
    {COptOrvix::IDC_USE_STATUS_BAR, C::Click},
    {COptOrvix::IDC_USE_LOG_FILE, C::Click},
    {COptOrvix::IDC_SOFT_WARNINGS, C::Click},
    {COptOrvix::IDC_WARN_BASE, C::Click},
    {COptOrvix::IDC_WARN_BACKUP, C::Click},
    {COptOrvix::IDC_WARN_RESOURCES, C::Click},
    {COptOrvix::IDC_DIFF_LIMIT, C::Edit},
    {COptOrvix::IDC_DIAL_UP, C::Click},
    {COptOrvix::IDC_SAVE_BEFORE, C::Click},
    {COptOrvix::IDC_COMMIT_CHECKS, C::Click},
    {COptOrvix::IDC_EDIT_WATCHED, C::Click},
}};
} // namespace

COptOrvix::COptOrvix(ToolbarMaker makeToolbar)
    : COptionPageModel(IDD, "Orvix"), makeToolbar_(std::move(makeToolbar)) {
    BindInts({{&useOutputWindow, &OrvixUseOutputWindow},
              {&useStatusBar, &OrvixUseStatusBar},
              {&useLogFile, &OrvixUseLogFile},
              {&softWarnings, &OrvixSoftWarnings},
              {&warnBaseFile, &OrvixWarningCvsBaseFile},
              {&warnBackupFile, &OrvixWarningCvsBackupFile},
              {&warnResourcesReadOnly, &OrvixWarningResFilesReadOnly},
              {&diffWarningLimit, &OrvixWizardDiffWarningLimit},
              {&useDialUp, &OrvixUseDialUp},
              {&saveBeforeRun, &OrvixSaveB4RunCVS},
              {&commitChecks, &OrvixCommitChecks},
              {&editWatchedFiles, &OrvixEditWatchedFiles}});
}

std::span<const ModifiedRule> COptOrvix::ModifiedRules() const {
    return kRules;
}

// Works on the text because the field may not yet hold what is being typed. No number is built, so
// a long row of digits cannot overflow. For "  050x" the blanks are skipped, the 5 sets the flag
// and the x ends the scan: true. For "000" or an empty text it stays false.
bool COptOrvix::LimitLabelEnabled(std::string_view limitText) {
    // The edit's number as the edit reads it: leading digits, nothing else counts.
    std::size_t i = 0;
    while (i < limitText.size() && limitText[i] == ' ')
        ++i;
    bool nonZero = false;
    // The cast is needed because isdigit is undefined for negative char values.
    for (; i < limitText.size() && std::isdigit(static_cast<unsigned char>(limitText[i])); ++i)
        nonZero = nonZero || limitText[i] != '0';
    return nonZero;
}

bool COptOrvix::CreateToolbar(std::string& message) {
    // Calling an empty std::function would throw, so this case becomes a message and a false
    // result.
    if (!makeToolbar_) {
        message = "The toolbar can only be created while the add-in is connected to an IDE.";
        return false;
    }
    return makeToolbar_(message);
}

} // namespace orvix::settings::options
