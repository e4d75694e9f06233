/*
 * Shows a DiffModel in a dialog, moves its fields to and from the controls, and lets the model
 * decide which controls are enabled. The constructor builds the controls and connects their
 * signals, OnInitDialog sets the files, and DoDataExchange carries the other fields in both
 * directions. Changes of type, compare type and date boxes go to the model at once, because
 * enabling or the revision lists depend on them; the remaining fields are collected at OK.
 * Handlers that the exchange holds back while it fills the controls are made up for by explicit
 * calls in OnInitDialog.
 */
#include "dialogs/diff_dialog.h"

#include "dialogs/diff_options_dialog.h"
#include "platform/ui/dialog_views.h"
#include "settings/ui/mru_combo_box.h"
#include "settings/ui/smart_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;
using settings::mru::MRUBoxState;
using settings::ui::CFilesComboBox;
using settings::ui::CSmartComboBox;

namespace {
// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The buddy receives the focus when the user presses the shortcut marked by & in the label's text.
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Returns the widget, so that creating it and giving it an id fit in one expression. The exchange
// and the handlers find controls by this id, not through members.
template <class T> T* Named(T* widget, int id) {
    SetControlId(widget, id);
    return widget;
}

QComboBox* ListBox(QWidget* parent, int id) {
    auto* box = Named(new CSmartComboBox(CSmartComboBox::AutoDropWidth, parent), id);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QComboBox* HistoryBox(QWidget* parent, int id) {
    auto* box = Named(
        new CSmartComboBox(CSmartComboBox::AutoDropWidth | CSmartComboBox::DeleteItems, parent),
        id);
    box->setMinimumContentsLength(24);
    return box;
}

// The entries and text of a history box to and from its state.
void ExchangeHistory(CDataExchange& dx, int id, std::string& text, MRUBoxState& history) {
    auto* box = FindControl<QComboBox>(dx.root, id);
    // A missing box or an exchange that has already failed leaves both the text and the history as
    // they were.
    if (!box || dx.failed)
        return;
    if (dx.saveAndValidate) {
        // The entries are rebuilt from the box, so one that was removed there also leaves the
        // history. The typed text is stored separately and is not added to the entries here.
        history.entries.clear();
        for (int i = 0; i < box->count(); ++i)
            history.entries.push_back(box->itemText(i).toStdString());
        text = box->currentText().toStdString();
        history.text = text;
        return;
    }
    // Filling the box changes its current index, as the first item added to an empty combo box
    // becomes current. The index therefore goes back to -1 before the text is set; in the other
    // order the reset would wipe the text.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& entry : history.entries)
        box->addItem(QString::fromStdString(entry));
    box->setCurrentIndex(-1);
    box->setEditText(QString::fromStdString(text));
}

// Exchanges an enum through the int that DDX_CBIndex works on. A box without a selection yields
// -1, which matches no entry, so it is saved as 0, the first one. When loading, the value is left
// untouched.
void ExchangeIndex(CDataExchange& dx, int id, auto& value) {
    int index = static_cast<int>(value);
    DDX_CBIndex(dx, id, index);
    if (dx.saveAndValidate)
        value = static_cast<std::remove_reference_t<decltype(value)>>(index < 0 ? 0 : index);
}

// DDX_Check works on an int, so the flag is copied out and back; any nonzero state counts as
// ticked.
void ExchangeCheck(CDataExchange& dx, int id, bool& value) {
    int checked = value ? 1 : 0;
    DDX_Check(dx, id, checked);
    value = checked != 0;
}

std::unique_ptr<CDialog> MakeDiffView(platform::DialogModel& model, QWidget* parent) {
    return std::make_unique<CDiff>(static_cast<DiffModel&>(model), parent);
}
// Constructing this object during static initialisation ties the dialog's id to its factory.
const DialogViewRegistration kView{CDiff::IDD, &MakeDiffView};
} // namespace

CDiff::CDiff(DiffModel& model, QWidget* parent) : CDialog(IDD, parent), model_(model) {
    setWindowTitle(QStringLiteral("Diff"));

    auto* files = Named(new CFilesComboBox(this), IDC_FILES);
    files->setMinimumContentsLength(36);
    auto* type = ListBox(this, IDC_TYPE);
    // Entries are added in the order of the enum values, so an entry's index is its value.
    // ExchangeIndex and OnTypeChanged cast between the two, so sorting or skipping entries would
    // select the wrong mode; the compare types below follow the same rule.
    for (int i = 0; i < kDiffModeCount; ++i)
        type->addItem(Text(DiffModeText(static_cast<DiffMode>(i))));
    auto* compare = ListBox(this, IDC_COMPARE_TYPE);
    for (int i = 0; i < kCompareTypeCount; ++i)
        compare->addItem(Text(CompareTypeText(static_cast<CompareType>(i))));
    auto* revision1 = HistoryBox(this, IDC_REVISION1);
    auto* isDate1 = Named(new QCheckBox(QStringLiteral("Is a date"), this), IDC_IS_DATE1);
    auto* revision2 = HistoryBox(this, IDC_REVISION2);
    auto* isDate2 = Named(new QCheckBox(QStringLiteral("Is a date"), this), IDC_IS_DATE2);

    auto* top = new QGridLayout;
    top->addWidget(Label(QStringLiteral("&Files:"), files, this), 0, 0);
    top->addWidget(files, 0, 1, 1, 2);
    top->addWidget(Label(QStringLiteral("&Type:"), type, this), 1, 0);
    top->addWidget(type, 1, 1, 1, 2);
    top->addWidget(Label(QStringLiteral("Compare t&ype:"), compare, this), 2, 0);
    top->addWidget(compare, 2, 1, 1, 2);
    top->addWidget(Label(QStringLiteral("Revision or date #&1:"), revision1, this), 3, 0);
    top->addWidget(revision1, 3, 1);
    top->addWidget(isDate1, 3, 2);
    top->addWidget(Label(QStringLiteral("Revision or date #&2:"), revision2, this), 4, 0);
    top->addWidget(revision2, 4, 1);
    top->addWidget(isDate2, 4, 2);
    top->setColumnStretch(1, 1);

    auto* group = new QGroupBox(QStringLiteral("\"cvs diff\" options"), this);
    auto* keyword = ListBox(group, IDC_KEYWORD);
    for (const KeywordRow& row : kKeywordRows)
        keyword->addItem(Text(row.option));
    keyword->setMinimumContentsLength(6);
    auto* description = Named(new QLabel(group), IDC_KEYWORD_DESCRIPTION);
    // The label is still empty here and its text changes with the keyword, so its minimum width
    // comes from the description of row 2 plus 8 pixels.
    description->setMinimumWidth(
        description->fontMetrics().horizontalAdvance(Text(kKeywordRows[2].description)) + 8);
    auto* other = HistoryBox(group, IDC_OTHER_OPTIONS);
    auto* add = Named(new QPushButton(QStringLiteral("&Add..."), group), IDC_ADD);
    auto* noRecurse = Named(new QCheckBox(QStringLiteral("No &recurse"), group), IDC_NO_RECURSE);

    auto* options = new QGridLayout(group);
    options->addWidget(Named(new QCheckBox(QStringLiteral("&Unified"), group), IDC_UNIFIED), 0, 0);
    options->addWidget(Named(new QCheckBox(QStringLiteral("Ignore &case"), group), IDC_IGNORE_CASE),
                       0, 1);
    options->addWidget(
        Named(new QCheckBox(QStringLiteral("Ignore &whitespace"), group), IDC_IGNORE_WHITESPACE), 1,
        0);
    options->addWidget(noRecurse, 1, 1);
    auto* keywordRow = new QHBoxLayout;
    keywordRow->addWidget(Label(QStringLiteral("&Keyword substitution:"), keyword, group));
    keywordRow->addWidget(keyword);
    keywordRow->addWidget(description, 1);
    options->addLayout(keywordRow, 2, 0, 1, 2);
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(Label(QStringLiteral("&Other options:"), other, group));
    otherRow->addWidget(other, 1);
    otherRow->addWidget(add);
    options->addLayout(otherRow, 3, 0, 1, 2);

    auto* skip =
        Named(new QCheckBox(QStringLiteral("&Show this dialog only if Shift key is pressed"), this),
              IDC_SKIP_UNLESS_SHIFT);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(group);
    left->addWidget(skip);
    LayOutBesideOkCancel(left);

    // Connected only after the lists are filled. The first addItem makes entry 0 current, and with
    // the connection already in place OnTypeChanged would write 0 over the model's modes before
    // they had been shown.
    connect(type, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    connect(compare, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    connect(isDate1, &QCheckBox::toggled, this, [this] { OnIsDateToggled(1); });
    connect(isDate2, &QCheckBox::toggled, this, [this] { OnIsDateToggled(2); });
    connect(keyword, &QComboBox::currentIndexChanged, this, [this] { OnKeywordChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
}

void CDiff::OnInitDialog() {
    // DoDataExchange does not touch the files box, so it is filled separately.
    FindControl<CFilesComboBox>(*this, IDC_FILES)->SetFiles(model_.m_files);
    CDialog::OnInitDialog();
    // The keyword list emits nothing if its index does not change. With m_keywordIndex at 0 it
    // already stands on entry 0, and the description would stay empty without this call.
    // ApplyEnabling is needed because the exchange blocks the signals that would otherwise lead to
    // it.
    OnKeywordChanged();
    ApplyEnabling();
}

void CDiff::DoDataExchange(CDataExchange& dx) {
    // The lists follow the enabling rules while they change, and the date boxes reload the
    // revision lists: neither may happen while the fields are being filled.
    const QSignalBlocker typeBlocker(FindControl<QWidget>(*this, IDC_TYPE));
    const QSignalBlocker compareBlocker(FindControl<QWidget>(*this, IDC_COMPARE_TYPE));
    const QSignalBlocker date1Blocker(FindControl<QWidget>(*this, IDC_IS_DATE1));
    const QSignalBlocker date2Blocker(FindControl<QWidget>(*this, IDC_IS_DATE2));
    ExchangeIndex(dx, IDC_TYPE, model_.m_diffMode);
    ExchangeIndex(dx, IDC_COMPARE_TYPE, model_.m_compareType);
    ExchangeHistory(dx, IDC_REVISION1, model_.m_revision1, model_.m_revision1History);
    ExchangeCheck(dx, IDC_IS_DATE1, model_.m_isDate1);
    ExchangeHistory(dx, IDC_REVISION2, model_.m_revision2, model_.m_revision2History);
    ExchangeCheck(dx, IDC_IS_DATE2, model_.m_isDate2);
    ExchangeCheck(dx, IDC_UNIFIED, model_.m_unified);
    ExchangeCheck(dx, IDC_IGNORE_CASE, model_.m_ignoreCase);
    ExchangeCheck(dx, IDC_IGNORE_WHITESPACE, model_.m_ignoreWhitespace);
    ExchangeCheck(dx, IDC_NO_RECURSE, model_.m_noRecurse);
    // This list's signals are not blocked: its handler only rewrites the description and leaves
    // the model alone.
    DDX_CBIndex(dx, IDC_KEYWORD, model_.m_keywordIndex);
    ExchangeHistory(dx, IDC_OTHER_OPTIONS, model_.m_otherOptions, model_.m_otherOptionsHistory);
    ExchangeCheck(dx, IDC_SKIP_UNLESS_SHIFT, model_.m_skipUnlessShift);
}

void CDiff::OnOK() {
    // The controls are copied into the model first, so that Ok works on what the user sees. If
    // that fails, the dialog stays open and Ok is not run.
    if (!UpdateData(true))
        return;
    model_.Ok();
    QDialog::accept();
}

void CDiff::OnTypeChanged() {
    // Both choices are stored before ApplyEnabling, since the model answers from its own fields
    // and not from the controls. An index of -1 counts as 0.
    model_.m_diffMode =
        static_cast<DiffMode>(std::max(0, FindControl<QComboBox>(*this, IDC_TYPE)->currentIndex()));
    model_.m_compareType = static_cast<CompareType>(
        std::max(0, FindControl<QComboBox>(*this, IDC_COMPARE_TYPE)->currentIndex()));
    ApplyEnabling();
}

void CDiff::OnIsDateToggled(int which) {
    const int box = which == 1 ? IDC_REVISION1 : IDC_REVISION2;
    const int check = which == 1 ? IDC_IS_DATE1 : IDC_IS_DATE2;
    std::string& text = which == 1 ? model_.m_revision1 : model_.m_revision2;
    MRUBoxState& history = which == 1 ? model_.m_revision1History : model_.m_revision2History;
    // The typed text is saved first because the exchange at the end overwrites the box with what
    // the model then holds. text and history are references, so they show whatever SetIsDate1 or
    // SetIsDate2 changed.
    text = FindControl<QComboBox>(*this, box)->currentText().toStdString();
    const bool isDate = FindControl<QCheckBox>(*this, check)->isChecked();
    if (which == 1)
        model_.SetIsDate1(isDate);
    else
        model_.SetIsDate2(isDate);
    // Loads this one box only; a full load would discard edits in other controls that have not
    // been saved yet.
    CDataExchange dx{*this, false};
    ExchangeHistory(dx, box, text, history);
}

void CDiff::OnKeywordChanged() {
    const int index = FindControl<QComboBox>(*this, IDC_KEYWORD)->currentIndex();
    FindControl<QLabel>(*this, IDC_KEYWORD_DESCRIPTION)->setText(Text(KeywordDescription(index)));
}

void CDiff::OnAdd() {
    auto* other = FindControl<QComboBox>(*this, IDC_OTHER_OPTIONS);
    // What was typed in the box has not reached the model yet, and both the nested dialog and
    // AddOptions start from the model's text.
    model_.m_otherOptions = other->currentText().toStdString();
    DiffOptionsModel options;
    options.m_currentOptions = model_.m_otherOptions;
    CDiffOptions dialog(options, this);
    if (dialog.DoModal() != IDOK)
        return;
    model_.AddOptions(options.m_selectedOptions);
    // Only the text is replaced, so the box keeps its history entries.
    other->setEditText(QString::fromStdString(model_.m_otherOptions));
}

void CDiff::ApplyEnabling() {
    const bool options = model_.CommandLineOptionsEnabled();
    for (int id : {IDC_UNIFIED, IDC_IGNORE_CASE, IDC_IGNORE_WHITESPACE, IDC_KEYWORD,
                   IDC_KEYWORD_DESCRIPTION, IDC_OTHER_OPTIONS, IDC_ADD})
        FindControl<QWidget>(*this, id)->setEnabled(options);
    // Disabled whatever the type, yet DoDataExchange still carries its value, so a setting already
    // in the model is kept at OK.
    FindControl<QWidget>(*this, IDC_NO_RECURSE)->setEnabled(false);
    FindControl<QWidget>(*this, IDC_COMPARE_TYPE)->setEnabled(model_.CompareTypeEnabled());
    for (int id : {IDC_REVISION1, IDC_IS_DATE1})
        FindControl<QWidget>(*this, id)->setEnabled(model_.Revision1Enabled());
    for (int id : {IDC_REVISION2, IDC_IS_DATE2})
        FindControl<QWidget>(*this, id)->setEnabled(model_.Revision2Enabled());
}

} // namespace orvix::dialogs
