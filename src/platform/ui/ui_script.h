// A script of answers for the dialogs and message boxes of one run: a JSON list of steps,
// used in order, each answering the next dialog or message box.
//
//   [{"dialog": "175", "set": {"1111": "secret"}, "click": "1"},
//    {"dialog": "178", "check": {"1046": false}, "pick": {"1090": "Quiet"}, "click": "1"},
//    {"messagebox": "*", "answer": "no"}]
//
// "dialog" is a resource id, a caption or "*"; "set" puts texts into edits and combo boxes
// ("path" names the path of a file or folder picker), "check" sets check boxes and radio
// buttons, "pick" selects a list item by text or "#index" (or a property sheet page), and
// "click" presses a button ("1" OK, "2" Cancel). "messagebox" is "*" or a text the box
// shows (part of it, or its caption); "answer" is "ok", "cancel", "yes" or "no".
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

struct UiScriptStep {
    bool isMessageBox = false;
    std::string match; // "*", a resource id or caption, or a message box text
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::pair<std::string, bool>> check;
    std::vector<std::pair<std::string, std::string>> pick;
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
