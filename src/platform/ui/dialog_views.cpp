/*
 * Keeps a process-wide table of view factories by resource id and shows a dialog model through the
 * view registered for it. DialogViewRegistration objects fill the table, and RunDialogView looks
 * the factory up, builds the view and runs it modally. ScopedQtDialogHost installs itself as the
 * dialog host and brings each Show call to the UI thread. Every path that cannot show a dialog
 * reports it and answers Cancel.
 */
#include "platform/ui/dialog_views.h"

#include "platform/key_modifiers.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_thread.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace orvix::platform::ui {

namespace {
struct ViewTable {
    std::mutex mutex;
    std::map<int, DialogViewFactory> factories;
};

// Filled by static objects of the view files, so it must exist before any of them runs.
ViewTable& Views() {
    static ViewTable table;
    return table;
}

void ReportNotShown(const DialogModel& model, const char* why) {
    std::fprintf(stderr, "orvix: dialog %d cannot be shown: %s\n", model.ResourceId(), why);
    std::fflush(stderr);
}

// Reads the keys on the UI thread and copies them into the platform's own type. If the call cannot
// be run there, the result is a default KeyModifiers.
platform::KeyModifiers ReadKeyboard() {
    platform::KeyModifiers keys;
    const auto read = [&keys] {
        const KeyModifiers held = GetKeyModifiers();
        keys = {held.shift, held.control};
    };
    if (!CallOnUiThread(read))
        return {};
    return keys;
}
} // namespace

DialogViewRegistration::DialogViewRegistration(int resourceId, DialogViewFactory factory) {
    ViewTable& views = Views();
    std::lock_guard lock(views.mutex);
    views.factories[resourceId] = factory;
}

DialogViewFactory FindDialogView(int resourceId) {
    ViewTable& views = Views();
    // The lock covers the lookup alone; the factory runs later without it, so a view may itself
    // look up another dialog.
    std::lock_guard lock(views.mutex);
    const auto found = views.factories.find(resourceId);
    return found == views.factories.end() ? nullptr : found->second;
}

DialogResult RunDialogView(DialogModel& model, QWidget* owner) {
    const DialogViewFactory factory = FindDialogView(model.ResourceId());
    if (!factory) {
        ReportNotShown(model, "no view is registered for it");
        return DialogResult::Cancel;
    }
    std::unique_ptr<CDialog> view = factory(model, owner);
    if (!view) {
        ReportNotShown(model, "its view could not be made");
        return DialogResult::Cancel;
    }
    return view->DoModal() == IDOK ? DialogResult::Ok : DialogResult::Cancel;
}

ScopedQtDialogHost::ScopedQtDialogHost(std::function<QWidget*()> owner)
    : owner_(std::move(owner)), previous_(SetDialogHost(this)) {
    SetKeyModifiersReader(&ReadKeyboard);
}

// Puts back the host that was there before, whereas the key reader is simply cleared.
ScopedQtDialogHost::~ScopedQtDialogHost() {
    SetKeyModifiersReader(nullptr);
    SetDialogHost(previous_);
}

DialogResult ScopedQtDialogHost::Show(DialogModel& model) {
    DialogResult result = DialogResult::Cancel;
    // The owner is asked for inside the call, on the UI thread, just before the view is built. If
    // the call does not run, result keeps its initial Cancel.
    const bool ran = CallOnUiThread([&] { result = RunDialogView(model, owner_ ? owner_() : nullptr); });
    if (!ran)
        ReportNotShown(model, "the user interface is gone");
    return result;
}

} // namespace orvix::platform::ui
