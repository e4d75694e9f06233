/*
 * Builds an option page of four groups of controls and ties them to the fields of its page model.
 * The constructor creates the controls under their ids; the data exchange and the enabling rule
 * then find them by those ids, so an id has to agree in both places. Check boxes and the diff
 * limit travel through DoDataExchange in either direction, at the moments the base class chooses.
 * The two connected buttons work outside that exchange: they act at once when clicked and report
 * in a message box.
 */
#include "platform/ui/message_box.h"
#include "platform/ui/spin_button.h"
#include "settings/ui/options/option_pages.h"
#include "settings/ui/options/page_controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvix::settings::ui {

using options::COptOrvix;
namespace pui = platform::ui;

namespace {
// Shows a plain message over parent. The buttons stay at the request's default and the answer is
// dropped, so this suits messages that leave nothing to decide.
void Inform(QWidget* parent, const std::string& text, platform::MessageIcon icon) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.icon = icon;
    pui::ShowMessageBox(request, parent);
}
} // namespace

// The base class gets the same model as a general page model, while page_ keeps its concrete type
// so that the exchange can reach the fields. Both refer to one object that the page does not own.
// Qt's parent links own the widgets and layouts made here, which is why none is deleted by hand.
COptOrvixPage::COptOrvixPage(COptOrvix& model) : COptionPage(model), page_(model) {
    auto* layout = new QGridLayout(this);

    auto* output = new QGroupBox(QStringLiteral("Output"), this);
    auto* outputLayout = new QVBoxLayout(output);
    outputLayout->addWidget(MakeCheck(output, COptOrvix::IDC_USE_OUTPUT, "Use &Output window"));
    outputLayout->addWidget(MakeCheck(output, COptOrvix::IDC_USE_STATUS_BAR, "Use &Status Bar"));
    // The box is disabled but still takes part in DoDataExchange, so it shows the stored choice
    // and hands the same value back when the page is applied.
    auto* logFile = MakeCheck(output, COptOrvix::IDC_USE_LOG_FILE, "Use log file");
    logFile->setEnabled(false);
    outputLayout->addWidget(logFile);
    // The stretch takes up spare height below the boxes, keeping them together at the top when the
    // neighbouring group is taller.
    outputLayout->addStretch(1);
    layout->addWidget(output, 0, 0);

    auto* tools = new QGroupBox(QStringLiteral("Tools"), this);
    auto* toolsLayout = new QGridLayout(tools);
    auto* viewLog = MakePushButton(tools, COptOrvix::IDC_VIEW_LOG, "&View log file");
    auto* clearLog = MakePushButton(tools, COptOrvix::IDC_CLEAR_LOG, "&Clear log");
    viewLog->setEnabled(false);
    clearLog->setEnabled(false);
    auto* createToolbar =
        MakePushButton(tools, COptOrvix::IDC_CREATE_TOOLBAR, "&Create toolbar...");
    auto* mruInfo = MakePushButton(tools, COptOrvix::IDC_MRU_INFO, "&MRU Info...");
    toolsLayout->addWidget(viewLog, 0, 0);
    toolsLayout->addWidget(clearLog, 0, 1);
    toolsLayout->addWidget(createToolbar, 1, 0);
    toolsLayout->addWidget(mruInfo, 1, 1);
    layout->addWidget(tools, 0, 1);

    auto* warnings = new QGroupBox(QStringLiteral("Warnings/Prompts"), this);
    auto* warningsLayout = new QVBoxLayout(warnings);
    warningsLayout->addWidget(
        MakeCheck(warnings, COptOrvix::IDC_SOFT_WARNINGS, "So&ft Warnings (use status bar)"));
    warningsLayout->addWidget(
        MakeCheck(warnings, COptOrvix::IDC_WARN_BASE, "&Activate file in /Cvs/Base/"));
    warningsLayout->addWidget(
        MakeCheck(warnings, COptOrvix::IDC_WARN_BACKUP, "Ac&tivate CVS backup file (.#*)"));
    warningsLayout->addWidget(
        MakeCheck(warnings, COptOrvix::IDC_WARN_RESOURCES, "&Resource files Read-only"));
    // The row has no parent at first; addLayout below hands it to the group's layout, which owns
    // it from then on.
    auto* limitRow = new QHBoxLayout;
    auto* limit = MakeNumberEdit(warnings, COptOrvix::IDC_DIFF_LIMIT, 3);
    // The spin button works on the edit box, so the edit has to exist first. Its bounds are the
    // constants that DoDataExchange passes for the typed number; change them together, or the
    // arrows could reach a value that the exchange refuses.
    auto* spin = new pui::CSpinButton(limit, COptOrvix::kLimitMin, COptOrvix::kLimitMax, warnings);
    // This control is constructed directly rather than by one of the Make helpers, so its id has
    // to be set separately.
    pui::SetControlId(spin, COptOrvix::IDC_DIFF_LIMIT_SPIN);
    limitRow->addWidget(limit);
    limitRow->addWidget(spin);
    // The label comes after the edit because it names it as its buddy: the mnemonic D moves the
    // focus to the number. Its own id is what lets UpdateControls find it.
    limitRow->addWidget(MakeLabel(warnings, "Wizard's &diff files confirm", limit,
                                  COptOrvix::IDC_DIFF_LIMIT_LABEL));
    limitRow->addStretch(1);
    warningsLayout->addLayout(limitRow);
    layout->addWidget(warnings, 1, 0);

    auto* misc = new QGroupBox(QStringLiteral("Misc"), this);
    auto* miscLayout = new QVBoxLayout(misc);
    miscLayout->addWidget(MakeCheck(misc, COptOrvix::IDC_DIAL_UP, "Dial-&Up connection"));
    miscLayout->addWidget(MakeCheck(misc, COptOrvix::IDC_SAVE_BEFORE, "Save &before CVS command"));
    miscLayout->addWidget(
        MakeCheck(misc, COptOrvix::IDC_COMMIT_CHECKS, "C&heck files before commit"));
    miscLayout->addWidget(
        MakeCheck(misc, COptOrvix::IDC_EDIT_WATCHED, "Ask to cvs &edit watched files"));
    miscLayout->addStretch(1);
    layout->addWidget(misc, 1, 1);
    // Row 2 holds no widget. As the one row with a stretch factor it absorbs extra height, so the
    // groups in rows 0 and 1 stay at the top when the sheet grows.
    layout->setRowStretch(2, 1);

    // textChanged also fires when code sets the text, unlike textEdited, so the label follows the
    // spin button and the filling of the page as well as typing. Connected once both controls
    // exist, since UpdateControls looks them up and uses them without a null check.
    connect(limit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(createToolbar, &QPushButton::clicked, this, [this] { CreateToolbar(); });
    connect(mruInfo, &QPushButton::clicked, this, [this] { ShowMRUInfo(); });
}

// One list serves both directions, with dx deciding whether fields go to controls or controls to
// fields. A new setting needs its line here as well as its control in the constructor; without it
// the control would neither show the field nor change it.
void COptOrvixPage::DoDataExchange(pui::CDataExchange& dx) {
    pui::DDX_Check(dx, COptOrvix::IDC_USE_OUTPUT, page_.useOutputWindow);
    pui::DDX_Check(dx, COptOrvix::IDC_USE_STATUS_BAR, page_.useStatusBar);
    pui::DDX_Check(dx, COptOrvix::IDC_USE_LOG_FILE, page_.useLogFile);
    pui::DDX_Check(dx, COptOrvix::IDC_SOFT_WARNINGS, page_.softWarnings);
    pui::DDX_Check(dx, COptOrvix::IDC_WARN_BASE, page_.warnBaseFile);
    pui::DDX_Check(dx, COptOrvix::IDC_WARN_BACKUP, page_.warnBackupFile);
    pui::DDX_Check(dx, COptOrvix::IDC_WARN_RESOURCES, page_.warnResourcesReadOnly);
    // The only number on the page, and so the only exchange that carries a range.
    pui::DDX_Text(dx, COptOrvix::IDC_DIFF_LIMIT, page_.diffWarningLimit, COptOrvix::kLimitMin,
                  COptOrvix::kLimitMax);
    pui::DDX_Check(dx, COptOrvix::IDC_DIAL_UP, page_.useDialUp);
    pui::DDX_Check(dx, COptOrvix::IDC_SAVE_BEFORE, page_.saveBeforeRun);
    pui::DDX_Check(dx, COptOrvix::IDC_COMMIT_CHECKS, page_.commitChecks);
    pui::DDX_Check(dx, COptOrvix::IDC_EDIT_WATCHED, page_.editWatchedFiles);
}

// Enables or greys the limit's label according to the model's rule for the text now in the edit
// box.
void COptOrvixPage::UpdateControls() {
    // Reads the control and not page_.diffWarningLimit, because the field changes only when an
    // exchange runs and would lag behind the typing. The rule therefore receives raw text, which
    // may be empty or half typed.
    const auto* limit = pui::FindControl<QLineEdit>(*this, COptOrvix::IDC_DIFF_LIMIT);
    pui::FindControl<QLabel>(*this, COptOrvix::IDC_DIFF_LIMIT_LABEL)
        ->setEnabled(COptOrvix::LimitLabelEnabled(limit->text().toStdString()));
}

// Asks first, then lets the model do the work. This happens on the click, without waiting for OK
// or Apply, and without an exchange beforehand: boxes changed since the last exchange are not yet
// in the model's fields.
void COptOrvixPage::CreateToolbar() {
    platform::MessageBoxRequest question;
    question.text = COptOrvix::kCreateToolbarQuestion;
    question.buttons = platform::MessageButtons::YesNo;
    question.icon = platform::MessageIcon::Question;
    // Any answer other than Yes leaves the model untouched.
    if (pui::ShowMessageBox(question, this) != platform::MessageAnswer::Yes)
        return;
    std::string message;
    // The model supplies the text for either outcome; the result only picks the icon.
    const bool made = page_.CreateToolbar(message);
    Inform(this, message, made ? platform::MessageIcon::Information : platform::MessageIcon::Error);
}

void COptOrvixPage::ShowMRUInfo() {
    Inform(this, COptOrvix::kMRUInfo, platform::MessageIcon::Information);
}

} // namespace orvix::settings::ui
