/*
 * Builds the page for the CVS client in four groups: home folder, client command line, global
 * options and external programs. Controls are found again by their ids, so few pointers are kept
 * after construction. Three check boxes decide which other controls are enabled: a click copies
 * their states into the model, which then works out the enabling. The browse buttons put a chosen
 * folder or program into the edit text of a box, from where the normal data exchange picks it up.
 */
#include "platform/ui/controls.h"
#include "platform/ui/spin_button.h"
#include "settings/options/program_path.h"
#include "settings/ui/options/option_pages.h"
#include "settings/ui/options/page_controls.h"
#include "settings/ui/options/program_picker.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvix::settings::ui {

using options::ControlChange;
using options::COptCVS;
namespace pui = platform::ui;

COptCVSPage::COptCVSPage(COptCVS& model) : COptionPage(model), page_(model) {
    auto* layout = new QVBoxLayout(this);

    auto* homeGroup = new QGroupBox(QStringLiteral("&HOME folder:"), this);
    auto* homeLayout = new QGridLayout(homeGroup);
    auto* home = MakeHistoryCombo(homeGroup, COptCVS::IDC_HOME);
    auto* browseHome = MakeBrowseButton(homeGroup, COptCVS::IDC_BROWSE_HOME);
    homeLayout->addWidget(home, 0, 0);
    homeLayout->addWidget(browseHome, 0, 1);
    auto* useEnvHome = MakeCheck(homeGroup, COptCVS::IDC_USE_ENV_HOME, "Use env. var. \"HOME\"");
    homeLayout->addWidget(useEnvHome, 1, 0, 1, 2);
    homeLayout->setColumnStretch(0, 1);
    layout->addWidget(homeGroup);

    auto* clientGroup = new QGroupBox(QStringLiteral("CVS client command &line:"), this);
    auto* clientLayout = new QGridLayout(clientGroup);
    auto* client = MakeHistoryCombo(clientGroup, COptCVS::IDC_CLIENT);
    // The box spans two columns so that the two check boxes can share the row below it, with the
    // browse button in the third column.
    clientLayout->addWidget(client, 0, 0, 1, 2);
    clientLayout->addWidget(MakeBrowseButton(clientGroup, COptCVS::IDC_BROWSE_CLIENT), 0, 2);
    auto* protocol = MakeCheck(clientGroup, COptCVS::IDC_PROTOCOL, "Use cvsgui &protocol");
    clientLayout->addWidget(protocol, 1, 0);
    clientLayout->addWidget(MakeCheck(clientGroup, COptCVS::IDC_TTY, "&TTY"), 1, 1);
    clientLayout->setColumnStretch(0, 1);
    layout->addWidget(clientGroup);

    auto* global = new QGroupBox(QStringLiteral("CVS commands global options"), this);
    auto* globalLayout = new QGridLayout(global);
    globalLayout->addWidget(MakeCheck(global, COptCVS::IDC_READ_ONLY, "&Checkout Read-only"), 0, 0);
    auto* messagesRow = new QHBoxLayout;
    // The position in this list is the value exchanged with page_.messages: Full is 0, Quiet 1 and
    // Really quiet 2. Reordering the texts would change the meaning of stored values.
    auto* messages = MakeDropList(
        global, COptCVS::IDC_MESSAGES,
        {QStringLiteral("Full"), QStringLiteral("Quiet"), QStringLiteral("Really quiet")});
    messagesRow->addWidget(MakeLabel(global, "&Messages:", messages));
    messagesRow->addWidget(messages);
    messagesRow->addStretch(1);
    globalLayout->addLayout(messagesRow, 0, 1);
    auto* compressionRow = new QHBoxLayout;
    auto* compression = MakeCheck(global, COptCVS::IDC_COMPRESSION, "&TCP/IP compression");
    auto* level = MakeNumberEdit(global, COptCVS::IDC_LEVEL, 1);
    // The spin button uses the same limits as the check in DoDataExchange, so stepping cannot
    // reach a level that the exchange would then reject.
    auto* spin = new pui::CSpinButton(level, COptCVS::kLevelMin, COptCVS::kLevelMax, global);
    pui::SetControlId(spin, COptCVS::IDC_LEVEL_SPIN);
    compressionRow->addWidget(compression);
    compressionRow->addWidget(level);
    compressionRow->addWidget(spin);
    compressionRow->addWidget(MakeLabel(global, "(9==best)"));
    compressionRow->addStretch(1);
    globalLayout->addLayout(compressionRow, 1, 0, 1, 2);
    auto* otherRow = new QHBoxLayout;
    auto* other = MakeEdit(global, COptCVS::IDC_OTHER_OPTIONS);
    otherRow->addWidget(MakeLabel(global, "&Other options:", other));
    otherRow->addWidget(other, 1);
    globalLayout->addLayout(otherRow, 2, 0, 1, 2);
    layout->addWidget(global);

    auto* programs = new QGroupBox(QStringLiteral("&External programs"), this);
    auto* programsLayout = new QGridLayout(programs);
    auto* diff = MakeHistoryCombo(programs, COptCVS::IDC_DIFF);
    programsLayout->addWidget(MakeLabel(programs, "&Diff:", diff), 0, 0);
    programsLayout->addWidget(diff, 0, 1);
    programsLayout->addWidget(MakeBrowseButton(programs, COptCVS::IDC_BROWSE_DIFF), 0, 2);
    auto* editor = MakeHistoryCombo(programs, COptCVS::IDC_EDITOR);
    programsLayout->addWidget(MakeLabel(programs, "&Editor:", editor), 1, 0);
    programsLayout->addWidget(editor, 1, 1);
    programsLayout->addWidget(MakeBrowseButton(programs, COptCVS::IDC_BROWSE_EDITOR), 1, 2);
    programsLayout->setColumnStretch(1, 1);
    layout->addWidget(programs);
    layout->addStretch(1);

    // clicked is emitted for the user's clicks, not when the exchange sets a box. After a fill,
    // the base class calls UpdateControls itself.
    for (QCheckBox* check : {useEnvHome, protocol, compression})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(browseHome, &QToolButton::clicked, this, [this] { BrowseHome(); });
    // These three buttons were created without keeping a pointer, so they are looked up by id,
    // which works only once the groups above are built. They share one handler, and the captured
    // id tells it which box to fill.
    for (int button :
         {COptCVS::IDC_BROWSE_CLIENT, COptCVS::IDC_BROWSE_DIFF, COptCVS::IDC_BROWSE_EDITOR})
        connect(pui::FindControl<QToolButton>(*this, button), &QToolButton::clicked, this,
                [this, button] { BrowseProgram(button); });
}

void COptCVSPage::DoDataExchange(pui::CDataExchange& dx) {
    pui::DDX_Check(dx, COptCVS::IDC_USE_ENV_HOME, page_.useEnvHome);
    pui::DDX_Check(dx, COptCVS::IDC_PROTOCOL, page_.protocol);
    pui::DDX_Check(dx, COptCVS::IDC_TTY, page_.tty);
    pui::DDX_Check(dx, COptCVS::IDC_READ_ONLY, page_.readOnly);
    pui::DDX_CBIndex(dx, COptCVS::IDC_MESSAGES, page_.messages);
    pui::DDX_Check(dx, COptCVS::IDC_COMPRESSION, page_.compression);
    // Text typed into the edit does not pass through the spin button, so the range is checked here
    // again.
    pui::DDX_Text(dx, COptCVS::IDC_LEVEL, page_.level, COptCVS::kLevelMin, COptCVS::kLevelMax);
    pui::DDX_Text(dx, COptCVS::IDC_OTHER_OPTIONS, page_.otherOptions);
    // The remembering boxes are not listed here: the model names them, and each one exchanges its
    // text and its list together.
    ExchangeHistory(dx);
}

// Copies just the three deciding boxes into the model and applies its answer. A full
// ControlsToFields would also check the compression level, so a click on a check box could fail
// over a half-typed number. The three fields thus follow the screen before any Apply.
void COptCVSPage::UpdateControls() {
    // The rules read the three check boxes as they are now.
    auto checked = [this](int id) {
        return pui::FindControl<QCheckBox>(*this, id)->isChecked() ? 1 : 0;
    };
    page_.useEnvHome = checked(COptCVS::IDC_USE_ENV_HOME);
    page_.protocol = checked(COptCVS::IDC_PROTOCOL);
    page_.compression = checked(COptCVS::IDC_COMPRESSION);
    const COptCVS::Enabling enabling = page_.GetEnabling();
    // The folder box and its browse button share one flag, so the folder cannot be browsed for
    // while the box is disabled.
    pui::FindControl<QWidget>(*this, COptCVS::IDC_HOME)->setEnabled(enabling.home);
    pui::FindControl<QWidget>(*this, COptCVS::IDC_BROWSE_HOME)->setEnabled(enabling.home);
    pui::FindControl<QWidget>(*this, COptCVS::IDC_TTY)->setEnabled(enabling.tty);
    pui::FindControl<QWidget>(*this, COptCVS::IDC_LEVEL)->setEnabled(enabling.level);
}

void COptCVSPage::BrowseHome() {
    auto* home = pui::FindControl<QComboBox>(*this, COptCVS::IDC_HOME);
    // The same string goes in as the current folder and comes back as the chosen one. If the user
    // cancels, the box is left alone.
    std::string folder = home->currentText().toStdString();
    if (!pui::BrowseForFolder(this, COptCVS::kHomeTitle, folder))
        return;
    home->setEditText(QString::fromStdString(folder));
    home->setFocus();
}

// Serves the three program buttons. BrowseTarget maps the button to its box and a default program
// name, and the picker's start name is worked out from that name and the box's current text. If
// nothing is chosen, neither the box nor the modified mark changes.
void COptCVSPage::BrowseProgram(int buttonId) {
    const COptCVS::ProgramBrowse target = COptCVS::BrowseTarget(buttonId);
    auto* box = pui::FindControl<QComboBox>(*this, target.box);
    std::string chosen;
    if (!ChooseProgram(this, options::PickerStartName(pui::GetComboText(*box), target.defaultName),
                       chosen))
        return;
    // The picked path is turned into the entry to show before it goes into the box, so the text
    // may differ from the path itself.
    box->setEditText(QString::fromStdString(options::EntryForChosenProgram(chosen)));
    box->setFocus();
    // Text set by code does not emit textEdited, so the Typing rule misses it. The choice is
    // reported here under the button's id, not the box's, and a FileChosen rule must name that id.
    Changed(buttonId, ControlChange::FileChosen);
}

} // namespace orvix::settings::ui
