// The add-in's dialogs, shown without any Qt in the caller. The code that shows a dialog
// owns its model (the dialog's state, rules and texts), calls ShowDialog and reads the
// model afterwards; the Qt view registered for the model's resource id (see
// platform/ui/dialog_views.h) lives in the Qt UI part, which is loaded on first use.
//
//   CCommitModel model(...);
//   if (platform::ShowDialog(model) == platform::DialogResult::Ok) ... model.m_message ...
#pragma once

namespace orvix::platform {

// The state of one dialog, owned by the code that shows it. The dialog's view reads and
// writes it on the UI thread while the dialog is open; the caller reads it after.
class DialogModel {
public:
    virtual ~DialogModel() = default;
    [[nodiscard]] virtual int ResourceId() const = 0; // 164 for the Commit dialog ...
};

enum class DialogResult { Ok, Cancel };

// Any thread (a worker's call is marshalled to the UI thread and blocks until the
// dialog closes). Builds the view registered for model.ResourceId(), runs it modal (to
// the main window in orvix-ide; top level, or offscreen without a display, in orvix),
// lets the UI script (--ui-script) answer it. Cancel, with one line on standard error,
// when it cannot be shown: no view registered, no UI can be had, or no display and no
// script step answers it. Loads the Qt UI part on first use.
DialogResult ShowDialog(DialogModel& model);

// What shows the dialogs: installed by the Qt UI part when it starts (and by tests).
// Show is called on the thread that called ShowDialog and brings the dialog to the UI
// thread itself.
class IDialogHost {
public:
    virtual ~IDialogHost() = default;
    virtual DialogResult Show(DialogModel& model) = 0;
};

// Installs the dialog host (null: none) and returns the previous one. The caller keeps the
// object alive while it is installed. Any thread.
IDialogHost* SetDialogHost(IDialogHost* host);

// True while a dialog host is installed (a host with a user interface runs). Code that has
// a plain-text form of a dialog (a message box) may use it when none runs.
[[nodiscard]] bool DialogHostRunning();

} // namespace orvix::platform
