// The registrations of the command dialogs' views (Commit 164, editor monitor 171, add
// warnings 172, Tag 182, Update settings 184, Check Out 195, the checks before a commit 196) and
// their previews with sample contents.
#include "dialogs/checkout_dialog.h"
#include "dialogs/commit_checks.h"
#include "dialogs/commit_dialog.h"
#include "dialogs/dialog_catalog.h"
#include "dialogs/editor_monitor.h"
#include "dialogs/files_warning.h"
#include "dialogs/tag_dialog.h"
#include "dialogs/update_settings.h"
#include "platform/ui/dialog_views.h"

#include <QLineEdit>

namespace orvix::dialogs {

namespace {
using platform::DialogModel;
using platform::ui::CDialog;
using platform::ui::DialogViewRegistration;

// The cast checks at run time that the model is of the type this view needs. For another model
// type the result is a null pointer, and no view is built on it.
template <class View, class Model>
std::unique_ptr<CDialog> MakeView(DialogModel& model, QWidget* parent) {
    auto* typed = dynamic_cast<Model*>(&model);
    return typed ? std::make_unique<View>(*typed, parent) : nullptr;
}

// Each registration ties a dialog id to a MakeView instance; the id, view and model type must
// belong to the same dialog, or MakeView's cast fails and yields null. Only the function's address
// is stored, so a view is built when that function is called, not at registration.
const DialogViewRegistration kCommitView{CCommitModel::IDD, &MakeView<CCommit, CCommitModel>};
const DialogViewRegistration kTagView{CTagModel::IDD, &MakeView<CTag, CTagModel>};
const DialogViewRegistration kCheckoutView{CCheckoutModel::IDD,
                                           &MakeView<CCheckout, CCheckoutModel>};
const DialogViewRegistration kFilesWarningView{CFilesWarningModel::IDD,
                                               &MakeView<CFilesWarning, CFilesWarningModel>};
const DialogViewRegistration kCommitChecksView{CCommitChecksModel::IDD,
                                               &MakeView<CCommitChecks, CCommitChecksModel>};
const DialogViewRegistration kUpdateSettingsView{
    CUpdateSettingsModel::IDD, &MakeView<CUpdateSettingsSheet, CUpdateSettingsModel>};

// Previews: the sample state lives in the preview, before the view that uses it.
template <class Model> struct Sample {
    explicit Sample(Model m) : model(std::move(m)) {}
    // Bases are constructed in the order they are listed, so with Sample first the model exists
    // when the view's constructor takes a reference to it, and it is destroyed after the view. As
    // a member of the preview class it would be built too late.
    Model model;
};

const std::vector<std::string> kSampleFiles = {"/home/user/work/proj/src/parser.c",
                                               "/home/user/work/proj/src/parser.h",
                                               "/home/user/work/proj/README"};

CCommitModel SampleCommit() {
    CCommitModel model(kSampleFiles);
    // The model's text has CR LF line breaks here; CCommit passes it through MessageToDisplay
    // before putting it in the editors.
    model.m_message = "Read \"quoted\" words as one token\r\n\r\nThe tests cover blanks and tabs.";
    return model;
}

class CommitPreview final : private Sample<CCommitModel>, public CCommit {
public:
    // OnInitDialog is called by hand to fill the widgets. In this body the CCommit base is
    // complete, so virtual calls reach its overrides.
    CommitPreview() : Sample(SampleCommit()), CCommit(model) { OnInitDialog(); }
};

// Holds the session in a base of its own, because CEditorMonModel is constructed from it: the
// order has to be session, then model, then view.
class CEditorSessionSample {
protected:
    CEditorSession session;
};

class EditorMonitorPreview final : private CEditorSessionSample,
                                   private Sample<CEditorMonModel>,
                                   public CEditorMon {
public:
    EditorMonitorPreview() : Sample(CEditorMonModel(session)), CEditorMon(model) {
        OnInitDialog();
        // This preview does not start the session, so the file field is given a sample name; if
        // the control is not found the step is skipped.
        if (auto* file = platform::ui::FindControl<QLineEdit>(*this, IDC_FILE))
            file->setText(QStringLiteral("OrvA1b2C3.tmp"));
    }
};

// One row for each of three remarks. The last name follows the pattern cvs uses for its backups,
// ".#" + file + "." + revision, so it stands for parser.c at revision 1.4.
CFilesWarningModel SampleWarning() {
    CFilesListModel list;
    list.AddRow(-1, "/home/user/work/proj/doc/logo.png", "Binary");
    list.AddRow(-1, "/home/user/work/proj/win/setup.bat", "Bad line endings");
    list.AddRow(-1, "/home/user/work/proj/src/.#parser.c.1.4", "CVS backup copy");
    return CFilesWarningModel(AddMode::Text, kSampleFiles, std::move(list));
}

class FilesWarningPreview final : private Sample<CFilesWarningModel>, public CFilesWarning {
public:
    FilesWarningPreview() : Sample(SampleWarning()), CFilesWarning(model) { OnInitDialog(); }
};

// parser.c is listed twice on purpose of the sample: a file with two findings takes two rows, not
// one row with a joined remark.
CCommitChecksModel SampleChecks() {
    return CCommitChecksModel({
        {"/home/user/work/proj/src/parser.c", "in conflict: not edited since the merge"},
        {"/home/user/work/proj/src/parser.c", "conflict markers (line 42)"},
        {"/home/user/work/proj/src/lexer.c", "sticky tag REL_1 is not a branch"},
        {"/home/user/work/proj/win/setup.bat", "CR LF line ends without -kb"},
        {"/home/user/work/proj/doc/logo.png", "binary bytes without -kb"},
    });
}

class CommitChecksPreview final : private Sample<CCommitChecksModel>, public CCommitChecks {
public:
    CommitChecksPreview() : Sample(SampleChecks()), CCommitChecks(model) { OnInitDialog(); }
};

class TagPreview final : private Sample<CTagModel>, public CTag {
public:
    TagPreview() : Sample(CTagModel(TagMode::CreateTag, kSampleFiles)), CTag(model) {
        OnInitDialog();
    }
};

CCheckoutModel SampleCheckout() {
    CCheckoutModel model;
    model.m_cvsRoot = ":pserver:anna@cvs.example.org:/cvsroot";
    // In the history string each entry ends with \a, so this one holds two roots: the pserver one
    // and /srv/cvs.
    model.m_rootHistory = ":pserver:anna@cvs.example.org:/cvsroot\a/srv/cvs\a";
    model.m_module = "proj";
    model.m_revision = "release-1-0-branch";
    model.m_destination = "/home/user/work/proj-1.0";
    return model;
}

class CheckoutPreview final : private Sample<CCheckoutModel>, public CCheckout {
public:
    CheckoutPreview() : Sample(SampleCheckout()), CCheckout(model) { OnInitDialog(); }
};

// The sheet opened on one of its pages, named by that page's id.
template <int PageId, int PageIndex>
class UpdateSettingsPreview final : private Sample<CUpdateSettingsModel>,
                                    public CUpdateSettingsSheet {
public:
    // PageIndex selects the page to show, while PageId only goes into the object name, which tells
    // the previews of this one sheet class apart.
    UpdateSettingsPreview() : Sample(CUpdateSettingsModel()), CUpdateSettingsSheet(model) {
        OnInitDialog();
        SetActivePage(PageIndex);
        setObjectName(QString::number(PageId));
    }
};

// Unlike MakeView this takes no model, as the preview owns its sample. Deleting through the
// QDialog pointer is enough to release both, since Qt's destructor is virtual.
template <class Preview> std::unique_ptr<QDialog> MakePreview() {
    return std::make_unique<Preview>();
}

const DialogPreviewRegistration kCommitPreview{CCommitModel::IDD, &MakePreview<CommitPreview>};
// The editor monitor has a preview but is not among the views above: CCommit::OnEditor constructs
// CEditorMon itself.
const DialogPreviewRegistration kMonitorPreview{CEditorMonModel::IDD,
                                                &MakePreview<EditorMonitorPreview>};
const DialogPreviewRegistration kWarningPreview{CFilesWarningModel::IDD,
                                                &MakePreview<FilesWarningPreview>};
const DialogPreviewRegistration kChecksPreview{CCommitChecksModel::IDD,
                                               &MakePreview<CommitChecksPreview>};
const DialogPreviewRegistration kTagPreview{CTagModel::IDD, &MakePreview<TagPreview>};
const DialogPreviewRegistration kCheckoutPreview{CCheckoutModel::IDD,
                                                 &MakePreview<CheckoutPreview>};
// Three previews of one sheet, each under its page's own id. The second argument must follow the
// sheet's page order: main 0, sticky 1, merge 2.
const DialogPreviewRegistration kUpdateMainPreview{
    CUpdateMainModel::IDD, &MakePreview<UpdateSettingsPreview<CUpdateMainModel::IDD, 0>>};
const DialogPreviewRegistration kUpdateStickyPreview{
    CUpdateStickyModel::IDD, &MakePreview<UpdateSettingsPreview<CUpdateStickyModel::IDD, 1>>};
const DialogPreviewRegistration kUpdateMergePreview{
    CUpdateMergeModel::IDD, &MakePreview<UpdateSettingsPreview<CUpdateMergeModel::IDD, 2>>};
} // namespace

} // namespace orvix::dialogs
