/*
 * Supplies the fixed contents of the About page and maps its buttons to information dialogs. A
 * button id goes through kButtons to a dialog id, which is then looked up in the list that
 * InfoDialogs builds once and keeps. The version, addresses and contact come from build macros
 * that are pasted into the texts as string literals. Apart from the AIC opener, the page's
 * functions here are static and need no page object.
 */
#include "settings/options/opt_about.h"

#include <array>

#ifndef ORVIX_VERSION_TEXT
#error "the build defines ORVIX_VERSION_TEXT (the project's version)"
#endif
#ifndef ORVIX_HOME_URL
#error "the build defines ORVIX_HOME_URL"
#endif
#ifndef ORVIX_BUGS_URL
#error "the build defines ORVIX_BUGS_URL"
#endif
#ifndef ORVIX_CONTACT
#error "the build defines ORVIX_CONTACT"
#endif

namespace orvix::settings::options {

namespace {
// MakeInfoDialogs copies these two links, so InfoDialogs must not first be called from another
// source file's static initializer, when they may not be constructed yet.
const Link kHome{"Orvix home page", ORVIX_HOME_URL};
const Link kBugs{"Orvix bug tracker", ORVIX_BUGS_URL};

// The macros are joined with the neighbouring literals at compile time, so each must expand to a
// quoted string; the checks above only ensure that they are defined.
std::vector<InfoDialogText> MakeInfoDialogs() {
    return {
        {COptAbout::IDD_BUG_REPORTS,
         "Bug reports",
         "Please report problems in Orvix's bug tracker, one problem per report.\n\n"
         "Say what you did, what you expected and what happened instead, and add:\n"
         "- the version shown on the About page (" ORVIX_VERSION_TEXT ");\n"
         "- the lines of the \"Orvix\" output pane around the problem;\n"
         "- the output of \"cvs --version\" for the client in Options > CVS;\n"
         "- your settings, from: orvix reg export 'HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8'"
         " (remove anything private first).",
         {kBugs}},
        {COptAbout::IDD_CONTACTS,
         "Contacts",
         "Orvix is developed in the open. Questions, ideas and patches are welcome.\n\n"
         "Contact: " ORVIX_CONTACT,
         {kHome, kBugs}},
        {COptAbout::IDD_LICENSE,
         "License",
         "Orvix " ORVIX_VERSION_TEXT ".\nCopyright (C) 2026 the Orvix developers.\n\n"
         "Orvix is distributed under the terms its authors publish with it on the project's "
         "home page; a copy comes with every release.\n\n"
         "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.\n\n"
         "The libraries Orvix uses keep their own licenses: see Acknowledgments.",
         {kHome}},
        {COptAbout::IDD_CREDITS,
         "Credits",
         "Orvix is written by the Orvix developers.\n\n"
         "It works with the programs of other projects, which it starts as they are:\n"
         "- CVS, the Concurrent Versions System, the client that does the work;\n"
         "- tkdiff, the default external diff program;\n"
         "- TkCVS, the default graphical client;\n"
         "- xterm and your editor, for commit messages.\n\n"
         "Thanks to everyone who reports problems and suggests improvements.",
         {}},
        {COptAbout::IDD_ACKNOWLEDGMENTS,
         "Acknowledgments",
         "Orvix is built on these libraries, each under its own license:\n\n"
         "- Qt 6 (the dialogs and the IDE shell): GNU Lesser General Public License v3 "
         "(LGPL-3.0), The Qt Company Ltd. and other contributors;\n"
         "- SQLite (the registry file): public domain;\n"
         "- pugixml (reading Visual Studio solutions): MIT License, Arseny Kapoulkine;\n"
         "- xcb, libxcb and its EWMH and resource extensions (window handling): MIT/X11 "
         "License, the X.Org Foundation and the XCB developers.",
         {{"Qt", "https://www.qt.io/"},
          {"SQLite", "https://www.sqlite.org/copyright.html"},
          {"pugixml", "https://pugixml.org/"},
          {"xcb", "https://xcb.freedesktop.org/"}}},
    };
}

// A new information dialog needs a row here and an entry in MakeInfoDialogs; with either one
// absent, InfoDialogFor returns null for its button.
constexpr std::array<std::pair<int, int>, 5> kButtons = {{
    {COptAbout::IDC_BUG_REPORTS, COptAbout::IDD_BUG_REPORTS},
    {COptAbout::IDC_CONTACTS, COptAbout::IDD_CONTACTS},
    {COptAbout::IDC_LICENSE, COptAbout::IDD_LICENSE},
    {COptAbout::IDC_CREDITS, COptAbout::IDD_CREDITS},
    {COptAbout::IDC_ACKNOWLEDGMENTS, COptAbout::IDD_ACKNOWLEDGMENTS},
}};
} // namespace

COptAbout::COptAbout(AicOpener openAic)
    : COptionPageModel(IDD, "About"), openAic_(std::move(openAic)) {}

std::string COptAbout::VersionText() {
    return "Orvix " ORVIX_VERSION_TEXT;
}

std::vector<Link> COptAbout::ProjectLinks() {
    return {kHome, kBugs};
}

// The list is built on the first call, which C++ makes thread-safe for a local static, and is
// never changed afterwards. Pointers into it from InfoDialogFor therefore stay valid until the
// program's static objects are destroyed.
const std::vector<InfoDialogText>& COptAbout::InfoDialogs() {
    static const std::vector<InfoDialogText> dialogs = MakeInfoDialogs();
    return dialogs;
}

// For example, button 1203 leads to dialog 192 and so to the "License" entry, while 1206 (IDC_AIC)
// has no row and gives null.
const InfoDialogText* COptAbout::InfoDialogFor(int buttonId) {
    for (const auto& [button, dialog] : kButtons) {
        if (button != buttonId)
            continue;
        for (const InfoDialogText& info : InfoDialogs())
            if (info.resourceId == dialog)
                return &info;
    }
    return nullptr;
}

void COptAbout::OpenAicIntegration() const {
    // Calling an empty std::function throws std::bad_function_call, so without an opener this does
    // nothing.
    if (openAic_)
        openAic_();
}

} // namespace orvix::settings::options
