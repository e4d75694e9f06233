/*
 * Lays out the WinCvs settings page and moves values between its controls and the model page_. The
 * constructor gives each input control an id, and the other methods find controls again by that id
 * instead of through stored pointers. DoDataExchange is the general path between controls and
 * model. The browse buttons and a pick from the path list act between exchanges, so their handlers
 * must mind text that is typed but not yet in the model.
 */
#include "platform/ui/controls.h"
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
using options::COptWinCvs;
namespace pui = platform::ui;

COptWinCvsPage::COptWinCvsPage(COptWinCvs& model) : COptionPage(model), page_(model) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Each control here is made before its label, because MakeLabel needs it as the buddy. Qt also
    // takes the tab order from the order of creation, so Tab goes from the path box to its browse
    // button, then to Start in.
    auto* path = MakeHistoryCombo(this, COptWinCvs::IDC_WINCVS_PATH);
    grid->addWidget(MakeLabel(this, "&WinCvs path:", path), 0, 0);
    grid->addWidget(path, 0, 1);
    auto* browsePath = MakeBrowseButton(this, COptWinCvs::IDC_BROWSE_WINCVS);
    grid->addWidget(browsePath, 0, 2);
    auto* startIn = MakeEdit(this, COptWinCvs::IDC_START_IN);
    grid->addWidget(MakeLabel(this, "&Start in:", startIn), 1, 0);
    grid->addWidget(startIn, 1, 1);
    auto* browseStart = MakeBrowseButton(this, COptWinCvs::IDC_BROWSE_START_IN);
    grid->addWidget(browseStart, 1, 2);
    // The order of the entries is the stored value: DDX_CBIndex exchanges the list index with
    // runStyle, so Minimized is 1 and Maximized is 2. Reordering them changes what a stored
    // runStyle means.
    auto* runAs = MakeDropList(this, COptWinCvs::IDC_RUN_AS,
                               {QStringLiteral("Normal Window"), QStringLiteral("Minimized"),
                                QStringLiteral("Maximized")});
    grid->addWidget(MakeLabel(this, "&Run as:", runAs), 2, 0);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(runAs);
    runRow->addStretch(1);
    grid->addLayout(runRow, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    layout->addWidget(
        MakeCheck(this, COptWinCvs::IDC_CLOSE_ON_EXIT, "&Close all on DevStudio exit"));
    layout->addWidget(
        MakeCheck(this, COptWinCvs::IDC_SAVE_BEFORE, "Save &all documents before running WinCvs"));
    layout->addWidget(
        MakeCheck(this, COptWinCvs::IDC_REUSE, "Re&use WinCvs if still active for the same file"));
    auto* groupsRow = new QHBoxLayout;
    groupsRow->addWidget(MakeCheck(this, COptWinCvs::IDC_REUSE_GROUPS,
                                   "Atte&mpt to reuse WinCvs for file groups -->"),
                         0, Qt::AlignVCenter);
    auto* delimiter = new QGroupBox(QStringLiteral("Extension delimiter (period)"), this);
    auto* delimiterLayout = new QVBoxLayout(delimiter);
    // Both radio buttons have the group box as parent; Qt makes radio buttons with the same parent
    // exclude each other.
    delimiterLayout->addWidget(MakeRadio(delimiter, COptWinCvs::IDC_LEFT_MOST, "&Left-most"));
    delimiterLayout->addWidget(MakeRadio(delimiter, COptWinCvs::IDC_RIGHT_MOST, "&Right-most"));
    groupsRow->addWidget(delimiter);
    groupsRow->addStretch(1);
    layout->addLayout(groupsRow);

    auto* signatureRow = new QHBoxLayout;
    auto* signature = MakeHistoryCombo(this, COptWinCvs::IDC_SIGNATURE);
    signatureRow->addWidget(MakeLabel(this, "S&ignature:", signature));
    signatureRow->addWidget(signature, 1);
    layout->addLayout(signatureRow);
    layout->addStretch(1);

    connect(browsePath, &QToolButton::clicked, this, [this] { BrowseProgram(); });
    connect(browseStart, &QToolButton::clicked, this, [this] { BrowseStartIn(); });
    // QComboBox sends activated only for a choice by the user, so filling the combo from code does
    // not run PathPicked.
    connect(path, &QComboBox::activated, this, [this] { PathPicked(); });
}

void COptWinCvsPage::DoDataExchange(pui::CDataExchange& dx) {
    pui::DDX_CBIndex(dx, COptWinCvs::IDC_RUN_AS, page_.runStyle);
    pui::DDX_Check(dx, COptWinCvs::IDC_CLOSE_ON_EXIT, page_.closeOnExit);
    pui::DDX_Check(dx, COptWinCvs::IDC_SAVE_BEFORE, page_.saveBeforeRun);
    pui::DDX_Check(dx, COptWinCvs::IDC_REUSE, page_.reuse);
    pui::DDX_Check(dx, COptWinCvs::IDC_REUSE_GROUPS, page_.reuseForGroups);
    pui::DDX_Radio(dx, COptWinCvs::IDC_LEFT_MOST, 2, page_.delimiter);
    pui::DDX_Text(dx, COptWinCvs::IDC_START_IN, page_.startIn);
    // The path and signature combos have no line above; they are left to this call.
    ExchangeHistory(dx);
}

void COptWinCvsPage::BrowseProgram() {
    std::string chosen;
    const std::string start = options::PickerStartName(
        pui::GetComboText(*pui::FindControl<QComboBox>(*this, COptWinCvs::IDC_WINCVS_PATH)),
        COptWinCvs::kDefaultProgramName);
    if (!ChooseProgram(this, start, chosen))
        return;
    // Typed values go into the model first; otherwise FieldsToControls below would put the model's
    // older values back over them.
    ControlsToFields();
    page_.OnProgramChosen(chosen);
    FieldsToControls();
    Changed(COptWinCvs::IDC_BROWSE_WINCVS, ControlChange::FileChosen);
    pui::FindControl<QWidget>(*this, COptWinCvs::IDC_WINCVS_PATH)->setFocus();
}

// The folder in the edit is the picker's starting point and also receives the result. The choice
// is written to the edit only, so page_.startIn gets it at the next exchange; a cancelled picker
// leaves both untouched.
void COptWinCvsPage::BrowseStartIn() {
    auto* edit = pui::FindControl<QLineEdit>(*this, COptWinCvs::IDC_START_IN);
    std::string folder = edit->text().toStdString();
    if (!pui::BrowseForFolder(this, COptWinCvs::kStartInTitle, folder))
        return;
    edit->setText(QString::fromStdString(folder));
    edit->setFocus();
}

void COptWinCvsPage::PathPicked() {
    auto* edit = pui::FindControl<QLineEdit>(*this, COptWinCvs::IDC_START_IN);
    // OnPathPicked works on page_.startIn, so the edit's current text is stored there first and
    // the result is shown afterwards. The other controls are not exchanged, so what was typed in
    // them stays as it is.
    page_.startIn = edit->text().toStdString();
    page_.OnPathPicked(
        pui::GetComboText(*pui::FindControl<QComboBox>(*this, COptWinCvs::IDC_WINCVS_PATH)));
    edit->setText(QString::fromStdString(page_.startIn));
}

} // namespace orvix::settings::ui
