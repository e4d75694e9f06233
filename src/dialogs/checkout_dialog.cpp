/*
 * Builds the form for a checkout and moves its values between the widgets and the caller's
 * CCheckoutModel. DoDataExchange does the copying in both directions, so a new field has to be
 * added to both of its branches. OnOK saves the fields first and then lets the model judge them; a
 * problem keeps the dialog open and FieldControl turns the named field into the widget to focus.
 * The model is held by reference and must outlive the dialog.
 */
#include "dialogs/checkout_dialog.h"

#include "dialogs/view_helpers.h"
#include "platform/ui/controls.h"
#include "settings/ui/mru_combo_box.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvix::dialogs {

using namespace platform::ui;

namespace {
// The buddy is what makes the "&" letter work: Alt+R for "CVS&ROOT:" moves the focus to the root
// box.
QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

CCheckout::CCheckout(CCheckoutModel& model, QWidget* parent) : CDialog(IDD, parent), model_(model) {
    setWindowTitle(Q(CCheckoutModel::kCaption));
    auto* group = new QGroupBox(QStringLiteral("Module to check out"), this);
    const int chars = fontMetrics().averageCharWidth();

    root_ = new settings::ui::CMRUComboBox(group);
    SetControlId(root_, IDC_CVSROOT);
    root_->setMinimumWidth(chars * 52);
    root_->setToolTip(QStringLiteral(":pserver:user@host:/cvsroot, :ext:user@host:/cvsroot or "
                                     "the path of a local repository"));
    module_ = new QLineEdit(group);
    SetControlId(module_, IDC_MODULE);
    revision_ = new settings::ui::CMRUComboBox(group);
    SetControlId(revision_, IDC_REVISION);
    revision_->setToolTip(QStringLiteral("Empty: the head of the main line"));
    date_ = new settings::ui::CMRUComboBox(group);
    SetControlId(date_, IDC_DATE);
    date_->setToolTip(QStringLiteral("Empty: the latest; else a date cvs reads, such as "
                                     "2027-01-02 or \"2 days ago\""));
    destination_ = new QLineEdit(group);
    SetControlId(destination_, IDC_DESTINATION);
    destination_->setToolTip(
        QStringLiteral("A new or empty folder; the module's files land in it"));
    auto* browse = new QPushButton(QStringLiteral("..."), group);
    SetControlId(browse, IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });

    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(QStringLiteral("CVS&ROOT:"), root_, group), 0, 0);
    // The field spans columns 1 and 2 to end level with the last row, where column 2 holds the
    // "..." button.
    grid->addWidget(root_, 0, 1, 1, 2);
    grid->addWidget(Label(QStringLiteral("&Module:"), module_, group), 1, 0);
    grid->addWidget(module_, 1, 1, 1, 2);
    grid->addWidget(Label(QStringLiteral("&Tag or branch:"), revision_, group), 2, 0);
    grid->addWidget(revision_, 2, 1, 1, 2);
    grid->addWidget(Label(QStringLiteral("D&ate:"), date_, group), 3, 0);
    grid->addWidget(date_, 3, 1, 1, 2);
    grid->addWidget(Label(QStringLiteral("&Into folder:"), destination_, group), 4, 0);
    grid->addWidget(destination_, 4, 1);
    grid->addWidget(browse, 4, 2);
    grid->setColumnStretch(1, 1);

    LayOutBesideOkCancel(group);
}

// Focus starts at the root while none is known, otherwise at the module. The cast gives the two
// branches of the conditional one pointer type.
void CCheckout::OnInitDialog() {
    CDialog::OnInitDialog();
    (model_.m_cvsRoot.empty() ? static_cast<QWidget*>(root_) : module_)->setFocus();
}

void CCheckout::DoDataExchange(CDataExchange& dx) {
    struct Box {
        settings::ui::CMRUComboBox* box;
        std::string& text;
        std::string& history;
    };
    const Box boxes[] = {{root_, model_.m_cvsRoot, model_.m_rootHistory},
                         {revision_, model_.m_revision, model_.m_revisionHistory},
                         {date_, model_.m_date, model_.m_dateHistory}};
    // On saving, the history is read back from the box as well as the text, so the model ends with
    // the list the box then holds.
    for (const Box& b : boxes) {
        if (!dx.saveAndValidate) {
            b.box->setEditText(Q(b.text));
            ShowMRUList(*b.box, b.history);
        } else {
            b.text = b.box->currentText().toStdString();
            b.history = MRUListOf(*b.box);
        }
    }
    if (!dx.saveAndValidate) {
        module_->setText(Q(model_.m_module));
        destination_->setText(Q(model_.m_destination));
    } else {
        model_.m_module = module_->text().toStdString();
        model_.m_destination = destination_->text().toStdString();
    }
}

// The picker starts from the typed folder, or from the home folder when the field is empty. The
// field is written only when BrowseForFolder returns true, otherwise the typed path stays.
void CCheckout::Browse() {
    std::string folder = destination_->text().toStdString();
    if (folder.empty())
        folder = QDir::homePath().toStdString();
    if (BrowseForFolder(this, "Check the module out into", folder))
        destination_->setText(Q(folder));
}

QWidget* CCheckout::FieldControl(CCheckoutModel::Field field) const {
    switch (field) {
    case CCheckoutModel::Field::CvsRoot:
        return root_;
    case CCheckoutModel::Field::Module:
        return module_;
    case CCheckoutModel::Field::Revision:
        return revision_;
    case CCheckoutModel::Field::Date:
        return date_;
    case CCheckoutModel::Field::Destination:
        break;
    }
    // Reached for Destination, which breaks out of the switch so that there is a return on every
    // path.
    return destination_;
}

void CCheckout::OnOK() {
    if (!UpdateData(true))
        return;
    // The model already holds the typed values here, so a refused OK leaves them in it.
    if (const auto problem = model_.OnOK()) {
        ShowErrorBox(problem->text, this);
        FieldControl(problem->field)->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace orvix::dialogs
