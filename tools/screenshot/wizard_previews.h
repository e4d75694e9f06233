// The Wizard's dialogs for the screenshot tool: the Wizard (188) on a real working copy made
// with the real cvs in a temporary folder, the progress dialog (103), the command templates
// (167) and the no-selection dialog (168).
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

namespace orvix::screenshot {

[[nodiscard]] std::vector<int> WizardPreviewIds();

// A dialog filled as a user sees it, with whatever it needs kept alive beside it.
class WizardPreview {
public:
    virtual ~WizardPreview() = default;
    virtual QWidget& Widget() = 0;
};

// Null for an id that is none of the Wizard's, or when the working copy cannot be made.
[[nodiscard]] std::unique_ptr<WizardPreview> CreateWizardPreview(int id);

} // namespace orvix::screenshot
