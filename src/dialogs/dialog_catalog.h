// Every dialog by resource id, made with sample contents, for the screenshot tool and for
// tests that open each dialog once.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

namespace orvix::dialogs {

[[nodiscard]] std::vector<int> PreviewDialogIds();
// Null for an unknown id. The dialog's controls are filled (its initialisation ran).
[[nodiscard]] std::unique_ptr<QDialog> CreatePreviewDialog(int id);

} // namespace orvix::dialogs
