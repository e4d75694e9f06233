/*
 * Builds the three update pages and moves their fields to and from one shared
 * CUpdateSettingsModel. Each page's constructor makes its controls and fills them with
 * Exchange(false); OnApply reads them back with Exchange(true). Fields and controls are tied by
 * control id, looked up within the page. Boxes and radio buttons that switch other controls also
 * write to the model at once, because the enabling rules are asked of the model.
 */
#include "dialogs/update_settings.h"

#include "dialogs/view_helpers.h"
#include "settings/ui/mru_combo_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;
using settings::ui::CMRUComboBox;

namespace {
QCheckBox* MakeCheck(QWidget* parent, int id, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(box, id);
    return box;
}

CMRUComboBox* MakeCombo(QWidget* parent, int id) {
    auto* combo = new CMRUComboBox(parent);
    SetControlId(combo, id);
    combo->setMinimumWidth(combo->fontMetrics().averageCharWidth() * 28);
    return combo;
}

// Handles both directions, so a page names each field once in its Exchange. Without such a control
// the value stays as it was.
void Check(QWidget& page, int id, bool& value, bool save) {
    auto* box = FindControl<QCheckBox>(page, id);
    if (!box)
        return;
    if (save)
        value = box->isChecked();
    else
        box->setChecked(value);
}

// Here text is the edit field and list the remembered entries joined into one string. Both are
// left alone if the page has no such combo box.
void Combo(QWidget& page, int id, std::string& text, std::string& list, bool save) {
    auto* combo = FindControl<QComboBox>(page, id);
    if (!combo)
        return;
    if (save) {
        text = combo->currentText().toStdString();
        list = MRUListOf(*combo);
    } else {
        // The text goes in before the list, since ShowMRUList preserves the edit text present when
        // it is called.
        combo->setEditText(QString::fromStdString(text));
        ShowMRUList(*combo, list);
    }
}
} // namespace

// The pages all work on the same model by reference, so it must outlive the sheet.
CUpdateSettingsSheet::CUpdateSettingsSheet(CUpdateSettingsModel& model, QWidget* parent)
    : CPropertySheet(Q(CUpdateSettingsModel::kCaption), false, parent), model_(model) {
    AddPage(new CUpdateMain(model));
    AddPage(new CUpdateSticky(model));
    AddPage(new CUpdateMerge(model));
}

void CUpdateSettingsSheet::OnOK() {
    // The order matters: the model acts on the shown pages only after Apply has succeeded. If
    // either step returns false, the sheet stays open.
    if (Apply() && model_.ApplyShownPages())
        QDialog::accept();
}

CUpdatePage::CUpdatePage(CUpdateSettingsModel& model, CUpdateSettingsModel::Page page,
                         int resourceId, const QString& title)
    : CPropertyPage(resourceId, title), model_(model), page_(page) {}

void CUpdatePage::OnInitDialog() {
    // Being made does not count as being shown: the mark is set here, not in the constructor.
    model_.MarkShown(page_);
}

bool CUpdatePage::OnApply() {
    Exchange(true);
    return true;
}

CUpdateMain::CUpdateMain(CUpdateSettingsModel& model)
    : CUpdatePage(model, CUpdateSettingsModel::MainPage, IDD, QStringLiteral("Update settings")) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeCheck(this, IDC_TO_STDOUT,
                                "Checkout files to standard output (&avoids stickiness)"));
    QCheckBox* noRecurse = MakeCheck(this, IDC_NO_RECURSE, "Do not recurse into &sub-folders");
    // A disabled box still takes part in Exchange, so its field is shown and read back unchanged.
    noRecurse->setEnabled(CUpdateMainModel::NoRecurseEnabled());
    layout->addWidget(noRecurse);
    layout->addWidget(MakeCheck(this, IDC_RESET_STICKY, "&Reset any sticky date/tag/'-k' options"));
    QCheckBox* createDirs =
        MakeCheck(this, IDC_CREATE_DIRS, "Create &missing directories that exist in the repository");
    createDirs->setEnabled(CUpdateMainModel::CreateDirsEnabled());
    layout->addWidget(createDirs);
    layout->addWidget(MakeCheck(this, IDC_CLEAN_COPY, "Get the &clean copy"));
    layout->addStretch(1);
    // Comes last, as Check skips a control that does not exist yet. Each page makes this call
    // itself because a virtual call from the base constructor would not reach its override.
    Exchange(false);
}

void CUpdateMain::Exchange(bool save) {
    CUpdateMainModel& m = model_.main;
    Check(*this, IDC_TO_STDOUT, m.m_toStdout, save);
    Check(*this, IDC_NO_RECURSE, m.m_noRecurse, save);
    Check(*this, IDC_RESET_STICKY, m.m_resetSticky, save);
    Check(*this, IDC_CREATE_DIRS, m.m_createDirs, save);
    Check(*this, IDC_CLEAN_COPY, m.m_cleanCopy, save);
}

CUpdateSticky::CUpdateSticky(CUpdateSettingsModel& model)
    : CUpdatePage(model, CUpdateSettingsModel::StickyPage, IDD, QStringLiteral("Sticky options")) {
    auto* group = new QGroupBox(QStringLiteral("Sticky (persistents) options :"), this);
    auto* grid = new QGridLayout(group);
    QCheckBox* useDate = MakeCheck(group, IDC_USE_DATE, "Before &date :");
    QCheckBox* useRevision = MakeCheck(group, IDC_USE_REVISION, "Retrieve &rev./tag/branch :");
    grid->addWidget(useDate, 0, 0);
    grid->addWidget(MakeCombo(group, IDC_DATE), 0, 1);
    grid->addWidget(useRevision, 1, 0);
    grid->addWidget(MakeCombo(group, IDC_REVISION), 1, 1);
    grid->addWidget(MakeCheck(group, IDC_MOST_RECENT,
                              "If no &matching revision is found, use the most recent one"),
                    2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    // Runs before the signals are connected, so filling the boxes does not trigger the handlers
    // below.
    Exchange(false);
    connect(useDate, &QCheckBox::toggled, this, [this](bool on) {
        // The field is set first, because UpdateEnabling asks the model and not the check box.
        model_.sticky.m_useDate = on;
        UpdateEnabling();
    });
    connect(useRevision, &QCheckBox::toggled, this, [this](bool on) {
        model_.sticky.m_useRevision = on;
        UpdateEnabling();
    });
}

void CUpdateSticky::UpdateEnabling() {
    // The result is used without a null test, unlike in Check, so both combo boxes must exist
    // before the first Exchange(false).
    FindControl<QWidget>(*this, IDC_DATE)->setEnabled(model_.sticky.DateEnabled());
    FindControl<QWidget>(*this, IDC_REVISION)->setEnabled(model_.sticky.RevisionEnabled());
}

void CUpdateSticky::Exchange(bool save) {
    CUpdateStickyModel& m = model_.sticky;
    Check(*this, IDC_USE_DATE, m.m_useDate, save);
    Combo(*this, IDC_DATE, m.m_date, m.m_dateHistory, save);
    Check(*this, IDC_USE_REVISION, m.m_useRevision, save);
    // The merge page uses the same number, 1093, for its first combo box. The two do not clash
    // because each lookup starts from its own page.
    Combo(*this, IDC_REVISION, m.m_revision, m.m_revisionHistory, save);
    Check(*this, IDC_MOST_RECENT, m.m_mostRecent, save);
    if (!save)
        UpdateEnabling();
}

CUpdateMerge::CUpdateMerge(CUpdateSettingsModel& model)
    : CUpdatePage(model, CUpdateSettingsModel::MergePage, IDD, QStringLiteral("Merge options")) {
    auto* group = new QGroupBox(QStringLiteral("Merge options :"), this);
    auto* grid = new QGridLayout(group);
    auto* kinds = new QButtonGroup(this);
    const char* texts[] = {"&None", "&Only this rev./tag :", "&Plus with this rev./tag :"};
    // The index serves as merge kind, id offset and grid row. Kind 2, for example, gets control id
    // 1070 + 2 = 1072 and row 2, beside the second combo box.
    for (int kind = 0; kind < 3; ++kind) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[kind]), group);
        SetControlId(radio, IDC_NONE + kind);
        kinds->addButton(radio, kind);
        grid->addWidget(radio, kind, 0);
    }
    grid->addWidget(MakeCombo(group, IDC_MERGE1), 1, 1);
    grid->addWidget(MakeCombo(group, IDC_MERGE2), 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    Exchange(false);
    connect(kinds, &QButtonGroup::idToggled, this, [this](int kind, bool on) {
        // A change of choice reports two buttons: going from kind 0 to 2 gives (0, off) and (2,
        // on). Only the one switched on sets the kind.
        if (!on)
            return;
        model_.merge.m_mergeKind = kind;
        UpdateEnabling();
    });
}

void CUpdateMerge::UpdateEnabling() {
    FindControl<QWidget>(*this, IDC_MERGE1)->setEnabled(model_.merge.Merge1Enabled());
    FindControl<QWidget>(*this, IDC_MERGE2)->setEnabled(model_.merge.Merge2Enabled());
}

void CUpdateMerge::Exchange(bool save) {
    CUpdateMergeModel& m = model_.merge;
    if (save) {
        // Only a checked button writes the kind, so the stored value is 0, 1 or 2; with none
        // checked the old one stays.
        for (int kind = 0; kind < 3; ++kind)
            if (FindControl<QRadioButton>(*this, IDC_NONE + kind)->isChecked())
                m.m_mergeKind = kind;
    } else {
        // Needs a kind from 0 to 2, as other values have no radio button made for them.
        FindControl<QRadioButton>(*this, IDC_NONE + m.m_mergeKind)->setChecked(true);
    }
    Combo(*this, IDC_MERGE1, m.m_merge1, m.m_merge1History, save);
    Combo(*this, IDC_MERGE2, m.m_merge2, m.m_merge2History, save);
    if (!save)
        UpdateEnabling();
}

} // namespace orvix::dialogs
