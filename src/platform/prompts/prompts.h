// Questions to the user that code outside the dialogs needs: message boxes and the CVS
// password. The hosts install the implementation that fits them (Qt dialogs, a terminal,
// a script in tests); without one, every question is answered Cancel.
// Calls may come from worker threads; an implementation must cope with that.
#pragma once

#include <memory>
#include <string>

namespace orvix::platform {

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string caption = "Orvix";
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // The default button, counted from 0 in the order of the button set.
    int defaultButton = 0;
};

class IPrompts {
public:
    virtual ~IPrompts() = default;
    // A closed box answers Cancel (or No for a Yes/No box without Cancel).
    virtual MessageAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
    // The CVS password prompt for the requested name. True with the typed password on OK,
    // false on Cancel. The implementation never logs or echoes the password.
    virtual bool AskPassword(const std::string& name, std::string& password) = 0;
    // True when the questions are asked on the terminal the process runs on. A client that
    // talks to a terminal then gets that one; otherwise it runs on a pseudo-terminal whose
    // questions come here.
    virtual bool UsesTerminal() const { return false; }
};

// Installs the process-wide prompts (null: the built-in Cancel answers). Returns the
// previous one. The caller keeps the object alive while it is installed.
IPrompts* SetPrompts(IPrompts* prompts);
IPrompts& Prompts();

// Shorthand for ShowMessageBox.
MessageAnswer MessageBox(const std::string& text, MessageButtons buttons, MessageIcon icon,
                         const std::string& caption = "Orvix");

} // namespace orvix::platform
