// The Check Out dialog's state and rules: the repository (CVSROOT, remembered in
// MRUCheckoutCvsRoot), the module, an optional tag or branch (MRUTagName) and date
// (MRUTagDate), and the folder the module lands in. OK checks the fields and says what is
// wrong in plain words; the model then gives the run: the client's command and the folder
// it runs in, -d only when the destination's name is not the module's own. Owned by the
// Check Out command; used on the UI thread.
#pragma once

#include "platform/dialog_host.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvix::dialogs {

class CCheckoutModel : public platform::DialogModel {
public:
    static constexpr int IDD = 195;
    static constexpr std::string_view kCaption = "Check Out";

    // The fields the problems point at, in the dialog's order.
    enum class Field { CvsRoot, Module, Revision, Date, Destination };
    struct Problem {
        Field field;
        std::string text;
    };

    // Takes the remembered lists from the settings; the CVSROOT starts as the newest one.
    CCheckoutModel();

    [[nodiscard]] int ResourceId() const override { return IDD; }

    std::string m_cvsRoot;
    std::string m_module;
    std::string m_revision; // tag, branch or revision number; empty: the head
    std::string m_date;     // any date cvs reads; empty: none
    std::string m_destination;
    std::string m_rootHistory;     // MRUCheckoutCvsRoot
    std::string m_revisionHistory; // MRUTagName
    std::string m_dateHistory;     // MRUTagDate

    // The first field that stops the check out, with what to say; none when all is well.
    // Fields are taken trimmed. The destination must be absolute, its parent must exist,
    // and it must not hold anything yet.
    [[nodiscard]] std::optional<Problem> Check() const;
    // OK: the problem when there is one; else the fields are trimmed and the three texts
    // become the newest entries of their lists, which go to the settings.
    [[nodiscard]] std::optional<Problem> OnOK();

    // After OK: the folder the client runs in (the destination's parent), the command
    // ("cvs -d ROOT checkout [-r REV] [-D DATE] [-d NAME] MODULE"), each typed value one
    // argument, and the folder the module ends up in.
    [[nodiscard]] std::string RunFolder() const;
    [[nodiscard]] std::string Command() const;
    [[nodiscard]] std::string ResultFolder() const;
};

} // namespace orvix::dialogs
