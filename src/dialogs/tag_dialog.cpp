/*
 * Builds the tag dialog's controls in code and moves their values to and from a CTagModel. The
 * constructor makes the controls, OnInitDialog fills in the files, and DoDataExchange copies the
 * other fields in either direction. On OK the controls are read first, then the model decides
 * whether the dialog may close. The model is held by reference and must outlive the dialog.
 */
#include "dialogs/tag_dialog.h"

#include "dialogs/view_helpers.h"
#include "settings/ui/mru_combo_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace orvix::dialogs {

using namespace platform::ui;

CTag::CTag(CTagModel& model, QWidget* parent) : CDialog(IDD, parent), model_(model) {
    setWindowTitle(Q(model_.Caption()));
    auto* group = new QGroupBox(QStringLiteral("Tag settings"), this);
    name_ = new settings::ui::CMRUComboBox(group);
    SetControlId(name_, IDC_NAME);
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * 40);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), group);
    nameLabel->setBuddy(name_);
    auto* checkUnmodified = new QCheckBox(QStringLiteral("&Check that the files are unmodified"), group);
    SetControlId(checkUnmodified, IDC_CHECK_UNMODIFIED);
    checkUnmodified->setVisible(model_.CheckUnmodifiedVisible());
    auto* overwrite = new QCheckBox(QStringLiteral("&Overwrite existing tags with the same name"), group);
    SetControlId(overwrite, IDC_OVERWRITE);
    overwrite->setVisible(model_.OverwriteVisible());
    files_ = new settings::ui::CFilesComboBox(group);
    SetControlId(files_, IDC_FILES);
    auto* filesLabel = new QLabel(QStringLiteral("&Files:"), group);
    filesLabel->setBuddy(files_);

    auto* form = new QGridLayout(group);
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(name_, 0, 1);
    form->addWidget(checkUnmodified, 1, 1);
    form->addWidget(overwrite, 2, 1);
    form->addWidget(filesLabel, 3, 0);
    form->addWidget(files_, 3, 1);
    form->setColumnStretch(1, 1);

    LayOutBesideOkCancel(group);
}

void CTag::OnInitDialog() {
    CDialog::OnInitDialog();
    files_->SetFiles(model_.m_files);
    name_->setFocus();
}

void CTag::DoDataExchange(CDataExchange& dx) {
    if (!dx.saveAndValidate) {
        // Set before the list, because ShowMRUList keeps the edit text it finds while it refills
        // the box.
        name_->setEditText(QString::fromStdString(model_.m_tagName));
        ShowMRUList(*name_, model_.m_nameHistory);
    } else {
        model_.m_tagName = name_->currentText().toStdString();
        model_.m_nameHistory = MRUListOf(*name_);
    }
    // Both options are exchanged even when hidden; a hidden box hands back the value it was given.
    dialogs::DDX_Check(dx, IDC_CHECK_UNMODIFIED, model_.m_checkUnmodified);
    dialogs::DDX_Check(dx, IDC_OVERWRITE, model_.m_overwrite);
}

void CTag::OnOK() {
    if (!UpdateData(true))
        return;
    // The model checks its own fields, so UpdateData has to store them first. A refusal keeps the
    // dialog open.
    if (!model_.OnOK()) {
        ShowErrorBox(std::string(CTagModel::kMissingNameText), this);
        name_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace orvix::dialogs
