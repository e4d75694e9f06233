// The view of the command template dialog (167) over its model (wizard/command_template.h):
// picking a template fills the edit with the first placeholder selected, a double click
// confirms, OK is enabled only while the edit holds text.
#pragma once

#include "platform/ui/dialog.h"
#include "wizard/command_template.h"

class QLineEdit;
class QPushButton;

namespace orvix::wizard::ui {

class CCommandTemplateView final : public platform::ui::CDialog {
public:
    CCommandTemplateView(CCommandTemplate& model, QWidget* parent = nullptr);

protected:
    void DoDataExchange(platform::ui::CDataExchange& dx) override;

private:
    void OnPicked(int row);

    CCommandTemplate& model_;
    QLineEdit* edit_;
    QPushButton* ok_;
};

// Puts the text into the edit with its first placeholder selected and the caret in view.
void SelectPlaceholder(QLineEdit& edit);

} // namespace orvix::wizard::ui
