// The Options sheet on each of its pages and the About page's information dialogs, made
// with the current settings, for the screenshot tool and for tests that open each once.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

namespace orvix::settings::ui {

// The pages' resource ids (the sheet opened on that page) and the information dialogs'.
[[nodiscard]] std::vector<int> OptionsPreviewIds();
// Null for an unknown id. The dialog's controls are filled.
[[nodiscard]] std::unique_ptr<QDialog> CreateOptionsPreview(int id);

} // namespace orvix::settings::ui
