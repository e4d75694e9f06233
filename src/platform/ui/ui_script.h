// A script of answers for the dialogs and message boxes of one run: a JSON list of steps,
// used in order, each answering the next dialog or message box.
//
//   [{"dialog": "175", "set": {"1111": "secret"}, "click": "1"},
//    {"dialog": "178", "check": {"1046": false}, "pick": {"1090": "Quiet"}, "click": "1"},
//    {"messagebox": "*", "answer": "no"}]
//
// A step's actions run in that order; one whose control is still disabled (a field that a
// choice of the same step enables) is tried again after the others while that gets any
// further, so the order of the keys does not matter.
// "dialog" is a resource id, a caption or "*"; "set" puts texts into edits and combo boxes
// ("path" names the path of a file or folder picker), "check" sets check boxes and radio
// buttons, "pick" selects a list item by text or "#index" (or a property sheet page), and
// "click" presses a button ("1" OK, "2" Cancel). A property sheet's page is picked first, so
// that the step's texts and checks go to the page as it is shown. "messagebox" is "*" or a
// text the box shows (part of it, or its caption); "answer" is "ok", "cancel", "yes" or "no".
//
// A dialog that stays open while the user works in it (the Wizard) takes "do": a list of
// actions carried out in order, after "set", "check" and "pick" and before "click". Each
// action is an object with one key:
//   {"select": {"1127": ["main.c", "util.c"]}}   select exactly these rows of a list (a row
//                                                 matches when one of its columns shows the
//                                                 text; "#3" is row 3; several at once)
//   {"click": "32831"}                            press a button or toolbar button by id
//   {"pick": {"1097": "<Workspace>"}}             pick an entry (a scope), as "pick" does
//   {"set": {"1082": "cvs status"}}, {"check": {"1052": true}}
//   {"key": "F5"}                                 press and release a key in the focused
//                                                 control (Qt's key names: "F5", "Return")
//   {"menu": {"1028": "Open With &WinCvs..."}}    choose from a button's drop-down menu, by
//                                                 entry text (with or without "&") or id
//   {"report": "1127"}                            write what the control shows to standard
//                                                 error: "ui script: 1127: TEXT" per line, a
//                                                 list's rows with "*" in front of the
//                                                 selected ones and tabs between columns
//   {"wait": {"1211": "CVS password:"}}           let the dialog work (events delivered, a
//                                                 run going on) until the control shows the
//                                                 text; at most a minute
//   {"grab": "wizard.png"}                        save a picture of the dialog (PNG)
// Dialogs and message boxes that an action opens take the next steps, as any other would.
// Each message box a step answers is written to standard error with its text.
// A dialog that sets the busy property (dialog.h) is acted on once it is done loading.
// A dialog or box that does not match the next step is left to a person; with no display
// it is cancelled with a line on standard error.
#pragma once

#include "platform/ui/automation.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvix::platform::ui {

// One action of a dialog step's "do" list.
struct UiScriptAction {
    std::string verb;    // "set", "check", "pick", "select", "click", "key", "menu", "report",
                         // "wait", "grab"
    std::string control; // the control id (the key name for "key")
    std::vector<std::string> items; // the texts: one, or the rows of "select"
    bool checked = false;           // for "check"
};

struct UiScriptStep {
    bool isMessageBox = false;
    std::string match; // "*", a resource id or caption, or a message box text
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::pair<std::string, bool>> check;
    std::vector<std::pair<std::string, std::string>> pick;
    std::vector<UiScriptAction> actions;
    std::string click;
    MessageAnswer answer = MessageAnswer::Cancel;
};

// Parses the script text. False with a message naming the step on an error.
[[nodiscard]] bool ParseUiScript(const std::string& json, std::vector<UiScriptStep>& steps,
                                 std::string& error);

// The automation that plays the steps in order. Thread-safe.
class UiScriptAutomation final : public IUiAutomation {
public:
    explicit UiScriptAutomation(std::vector<UiScriptStep> steps);
    ~UiScriptAutomation() override;
    bool OnDialogShown(QDialog& dialog) override;
    std::optional<MessageAnswer> OnMessageBox(const MessageBoxRequest& request) override;
    [[nodiscard]] std::size_t RemainingSteps() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads the file and installs its steps as the process-wide automation (replacing an
// earlier script). False with a message naming the file on an error; nothing changes then.
[[nodiscard]] bool LoadUiScript(const std::string& path, std::string& error);
// The steps of the installed script that no dialog used (for a closing warning).
[[nodiscard]] std::size_t UnusedUiScriptSteps();
// Removes the installed script.
void UnloadUiScript();

} // namespace orvix::platform::ui
