/*
 * Connects the CVS page's fields to the process-wide settings and answers questions about its
 * controls. The constructor hands field and variable pairs to the binding core. The modified rules
 * and browse targets are fixed, but the enabling is computed from the fields, so these must be
 * current before it is asked for.
 */
#include "settings/options/opt_cvs.h"

#include "settings/settings.h"

#include <array>

namespace orvix::settings::options {

namespace {
using C = ControlChange;
// MarksModified looks for an exact pair, so a control that reacts to two kinds of change needs two
// rows, as IDC_CLIENT has for Typing and Pick.
constexpr std::array<ModifiedRule, 16> kRules = {{
    {COptCVS::IDC_HOME, C::Typing},
    {COptCVS::IDC_USE_ENV_HOME, C::Click},
    {COptCVS::IDC_CLIENT, C::Typing},
    {COptCVS::IDC_CLIENT, C::Pick},
    {COptCVS::IDC_BROWSE_CLIENT, C::FileChosen},
    {COptCVS::IDC_PROTOCOL, C::Click},
    {COptCVS::IDC_TTY, C::Click},
    {COptCVS::IDC_READ_ONLY, C::Click},
    {COptCVS::IDC_MESSAGES, C::Pick},
    {COptCVS::IDC_COMPRESSION, C::Click},
    {COptCVS::IDC_LEVEL, C::Edit},
    {COptCVS::IDC_OTHER_OPTIONS, C::Edit},
    {COptCVS::IDC_DIFF, C::Typing},
    {COptCVS::IDC_BROWSE_DIFF, C::FileChosen},
    {COptCVS::IDC_EDITOR, C::Pick},
    {COptCVS::IDC_BROWSE_EDITOR, C::FileChosen},
}};
} // namespace

COptCVS::COptCVS() : COptionPageModel(IDD, "CVS") {
    // The compression switch is kept in CVSTCP_IP. Registry value names are made from the variable
    // names, so renaming that variable would leave stored values unread.
    BindInts({{&useEnvHome, &CVSCvsUseEnvHome},
              {&protocol, &CVSUseCvsguiProtocol},
              {&tty, &CVSShowTTY},
              {&readOnly, &CVSCheckoutReadOnly},
              {&messages, &CVSMessages},
              {&compression, &CVSTCP_IP},
              {&level, &CVSCompressionLevel}});
    BindStrings({{&home, &CVSCvsHome},
                 {&homeHistory, &MRUCVSCvsHome},
                 {&client, &CVSCvsCommandLine},
                 {&clientHistory, &MRUCVSCvsCommandLine},
                 {&otherOptions, &CVSOtherOptions},
                 {&diff, &CVSExternalDiffPath},
                 {&diffHistory, &MRUCVSExternalDiffPath},
                 {&editor, &CVSEditorPath},
                 {&editorHistory, &MRUCVSEditorPath}});
}

std::span<const ModifiedRule> COptCVS::ModifiedRules() const {
    return kRules;
}

std::vector<HistoryBox> COptCVS::HistoryBoxes() {
    return {{IDC_HOME, &home, &homeHistory},
            {IDC_CLIENT, &client, &clientHistory},
            {IDC_DIFF, &diff, &diffHistory},
            {IDC_EDITOR, &editor, &editorHistory}};
}

COptCVS::Enabling COptCVS::GetEnabling() const {
    // With useEnvHome 0, protocol 1 and compression 0 the result is home on, tty on, level off.
    return {useEnvHome == 0, protocol != 0, compression != 0};
}

COptCVS::ProgramBrowse COptCVS::BrowseTarget(int buttonId) {
    switch (buttonId) {
    case IDC_BROWSE_CLIENT:
        return {IDC_CLIENT, kDefaultClientName};
    case IDC_BROWSE_DIFF:
        return {IDC_DIFF, kDefaultDiffName};
    case IDC_BROWSE_EDITOR:
        return {IDC_EDITOR, kDefaultEditorName};
    default:
        // IDC_BROWSE_HOME ends here too, because its box takes a folder and not a program.
        return {0, ""};
    }
}

} // namespace orvix::settings::options
