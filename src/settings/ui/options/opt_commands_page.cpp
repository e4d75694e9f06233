/*
 * Offers the choice of commands that skip their dialog, at present a single check box. The
 * constructor gives the box its control id, and DoDataExchange uses the same id to move its state
 * to or from the model's field, in the direction that dx carries.
 */
#include "settings/ui/options/option_pages.h"
#include "settings/ui/options/page_controls.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace orvix::settings::ui {

using options::COptCommands;
namespace pui = platform::ui;

COptCommandsPage::COptCommandsPage(COptCommands& model) : COptionPage(model), page_(model) {
    auto* layout = new QVBoxLayout(this);
    auto* text = MakeLabel(this, COptCommands::kExplanation);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* skip = new QGroupBox(QStringLiteral("Skip dialogs"), this);
    auto* skipLayout = new QVBoxLayout(skip);
    skipLayout->addWidget(MakeCheck(skip, COptCommands::IDC_SKIP_DIFF, "&Diff"));
    layout->addWidget(skip);
    layout->addStretch(1);
}

void COptCommandsPage::DoDataExchange(pui::CDataExchange& dx) {
    pui::DDX_Check(dx, COptCommands::IDC_SKIP_DIFF, page_.skipDiff);
}

} // namespace orvix::settings::ui
