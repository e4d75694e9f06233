/*
 * Carries the client's rows and the Wizard's file list to the executor, which starts the client,
 * or to the sessions functions, which work on that executor's process manager. RunWinCvsRow is the
 * one place that reads the keyboard; the others take what they need as arguments.
 */
#include "commands/wincvs_commands.h"

#include "platform/prompts/prompts.h"
#include "wincvs/sessions_dialog_model.h"
#include "wincvs/wincvs_launcher.h"


namespace orvix {

void RunWinCvsCommand(CCmdExec& exec, const std::string& currentFile, platform::KeyModifiers keys) {
    // Both keys are tested first, because the Ctrl test below would also take Ctrl+Shift.
    if (keys.ctrl && keys.shift)
        DumpWinCvsSessions(exec);
    else if (keys.ctrl)
        ShowWinCvsSessions(exec);
    else
        exec.RunWinCvs(keys.shift ? std::string() : currentFile, true);
}

void ShowWinCvsSessions(CCmdExec& exec) {
    CWinCvsSessionsModel model(&exec.ProcessManager(),
                               [&exec](const std::string& file) { exec.RunWinCvs(file, true, false); });
    if (model.Start() == CWinCvsSessionsModel::Next::Stay) {
        platform::ShowDialog(model);
        return;
    }
    // Reached when the model wants no dialog; an empty message then means that nothing is shown.
    const std::string message = model.TakeMessage();
    if (!message.empty())
        platform::MessageBox(message, platform::MessageButtons::Ok,
                             platform::MessageIcon::Information);
}

void DumpWinCvsSessions(CCmdExec& exec) {
    DumpSessions(exec.ProcessManager());
}

void OpenWithWinCvs(CCmdExec& exec, std::span<const std::string> files) {
    bool first = true;
    for (const std::string& file : files) {
        // Three files give true, false, false.
        exec.RunWinCvs(file, first);
        first = false;
    }
}

void RunWinCvsRow(CCmdExec& exec, WinCvsRow row, const std::string& currentFile) {
    switch (row) {
    case WinCvsRow::RunWinCvs:
        RunWinCvsCommand(exec, currentFile, platform::GetKeyModifiers());
        break;
    case WinCvsRow::SessionsManager:
        ShowWinCvsSessions(exec);
        break;
    case WinCvsRow::SessionsDump:
        DumpWinCvsSessions(exec);
        break;
    case WinCvsRow::RunWinCvsNoFile:
        exec.RunWinCvs(std::string(), true);
        break;
    }
}

} // namespace orvix
