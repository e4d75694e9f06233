// Every dialog by resource id, made with sample contents, for the screenshot tool and for
// tests that open each dialog once.
#pragma once

#include "platform/prompts/prompts.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace orvix::dialogs {

[[nodiscard]] std::vector<int> PreviewDialogIds();
// Null for an unknown id. The dialog's controls are filled (its initialisation ran).
[[nodiscard]] std::unique_ptr<QDialog> CreatePreviewDialog(int id);
// The password prompt (175) as it shows one request.
[[nodiscard]] std::unique_ptr<QDialog> CreatePasswordPreview(
    const platform::PasswordRequest& request);

// A view library adds its dialogs' previews with one static object per preview; the
// dialog's object name must be the id. The dialog owns its sample state.
using DialogPreviewFactory = std::unique_ptr<QDialog> (*)();
struct DialogPreviewRegistration {
    DialogPreviewRegistration(int id, DialogPreviewFactory factory);
};

} // namespace orvix::dialogs
