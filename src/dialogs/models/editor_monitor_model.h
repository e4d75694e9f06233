// The editor monitor's state (dialog 171, "Entering log message..."): the running editor
// and the file it edits. The view asks OnTick every 200 ms whether the editor has ended,
// which closes the monitor with OK; Cancel closes it with Cancel. Owned by the Commit
// dialog's "&Editor..." action; UI thread only.
#pragma once

#include "dialogs/models/editor_session.h"
#include "platform/dialog_host.h"

#include <chrono>
#include <string>
#include <string_view>

namespace orvix::dialogs {

class CEditorMonModel : public platform::DialogModel {
public:
    static constexpr int IDD = 171;
    static constexpr int kTimerId = 1024;
    static constexpr std::chrono::milliseconds kTick{200};
    static constexpr std::string_view kCaption = "Entering log message...";
    static constexpr std::string_view kIntro = "You run external editor to enter the log message.";
    static constexpr std::string_view kInstructions =
        "Please complete the message and close the editor\nsaving the file and it will be "
        "inserted into log dialog.";
    static constexpr std::string_view kCancelHint = "To terminate the editor click Cancel button.";

    explicit CEditorMonModel(const CEditorSession& session) : session_(session) {}
    [[nodiscard]] int ResourceId() const override { return IDD; }

    // The name shown in "&Editor's file:".
    [[nodiscard]] std::string FileName() const { return session_.FileName(); }
    // A timer tick: true when the editor has ended and the monitor closes with OK.
    [[nodiscard]] bool OnTick() const { return session_.HasEnded(); }

private:
    const CEditorSession& session_;
};

} // namespace orvix::dialogs
