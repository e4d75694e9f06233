/*
 * Lets the user write the log message and choose the options of a commit, as a view on a borrowed
 * CCommitModel that must outlive it. Two editors share one place, one wrapping and one not;
 * m_wordWrap in the model says which is live, and code that needs the text goes through
 * ActiveEdit. Templates, earlier messages and the external editor all change m_message first, and
 * ShowMessage then brings it to the screen. OnOK saves the fields, repeats the model's checks
 * until they allow closing, and then has the model store its state.
 */
#include "dialogs/commit_dialog.h"

#include "dialogs/editor_monitor.h"
#include "dialogs/models/editor_session.h"
#include "dialogs/models/message_file.h"
#include "dialogs/view_helpers.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_strip.h"
#include "platform/ui/message_box.h"
#include "resources/images/bitmaps.h"
#include "settings/settings.h"
#include "settings/ui/mru_combo_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace orvix::dialogs {

using namespace platform::ui;
using platform::MessageAnswer;
using platform::MessageBoxRequest;
using platform::MessageButtons;
using platform::MessageIcon;
using settings::ui::CFilesComboBox;
using settings::ui::CMRUComboBox;
using settings::ui::CSmartComboBox;

namespace {
QPlainTextEdit* MakeMessageEdit(QWidget* parent, int id, bool wrap) {
    auto* edit = new QPlainTextEdit(parent);
    SetControlId(edit, id);
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Tab types a tab character into the message instead of moving to the next control.
    edit->setTabChangesFocus(false);
    // The size is taken from the font, 56 average characters by 10 lines, so it follows the user's
    // font settings.
    edit->setMinimumSize(edit->fontMetrics().averageCharWidth() * 56,
                         edit->fontMetrics().lineSpacing() * 10);
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(box, id);
    return box;
}

QIcon OfflineDiffIcon() {
    const auto* bitmap = resources::FindBitmap(CCommit::kOfflineDiffBitmap);
    // Without the bitmap an empty icon is returned, and the button shows its text alone.
    if (!bitmap)
        return {};
    const QByteArray data(reinterpret_cast<const char*>(bitmap->data),
                          static_cast<qsizetype>(bitmap->size));
    return QIcon(QPixmap::fromImage(RenderImage(data, QSize(16, 16))));
}
} // namespace

CCommit::CCommit(CCommitModel& model, QWidget* parent)
    : CResizableDialog(IDD, "Commit", parent), model_(model) {
    setWindowTitle(Q(CCommitModel::kCaption));

    auto* messageGroup = new QGroupBox(QStringLiteral("Log &message:"), this);
    SetControlId(messageGroup, IDC_MESSAGE_GROUP);
    message_ = MakeMessageEdit(messageGroup, IDC_MESSAGE, false);
    messageWrap_ = MakeMessageEdit(messageGroup, IDC_MESSAGE_WRAP, true);
    auto* messageLayout = new QGridLayout(messageGroup);
    // Both editors go into the same cell. ShowActiveEdit keeps one of them hidden, so switching
    // the wrap does not move the rest of the layout.
    messageLayout->addWidget(message_, 0, 0);
    messageLayout->addWidget(messageWrap_, 0, 0);

    previous_ =
        new CSmartComboBox(CSmartComboBox::AutoDropWidth | CSmartComboBox::DeleteItems, this);
    previous_->setEditable(false);
    SetControlId(previous_, IDC_PREVIOUS);
    previous_->setToolTip(QStringLiteral("Previous messages"));

    wordWrap_ = MakeCheck(this, IDC_WORD_WRAP, "&Word Wrap");
    auto* editor = MakeButton(IDC_EDITOR, QStringLiteral("&Editor..."));
    template_ = MakeButton(IDC_TEMPLATE, QStringLiteral("&Template"));
    line_ = new QLineEdit(this);
    SetControlId(line_, IDC_LINE);
    line_->setReadOnly(true);
    // The field only displays the cursor's place, so it is left out of the Tab order and does not
    // take the focus on a click.
    line_->setFocusPolicy(Qt::NoFocus);
    // Wide enough for four-digit numbers plus two characters of margin, which keeps the text from
    // being cut off as the counts grow.
    line_->setMinimumWidth(
        line_->fontMetrics().horizontalAdvance(QStringLiteral("Line 0000 (0000 chars)")) +
        line_->fontMetrics().averageCharWidth() * 2);

    preview_ = new QGroupBox(this);
    SetControlId(preview_, IDC_PREVIEW_GROUP);
    auto* fileLabel = new QLabel(QStringLiteral("&File:"), preview_);
    SetControlId(fileLabel, IDC_FILE_LABEL);
    files_ = new CFilesComboBox(preview_);
    SetControlId(files_, IDC_FILES);
    fileLabel->setBuddy(files_);
    offlineDiffButton_ = new QPushButton(QStringLiteral("Offline &Diff..."), preview_);
    SetControlId(offlineDiffButton_, IDC_OFFLINE_DIFF);
    offlineDiffButton_->setIcon(OfflineDiffIcon());
    // Qt would otherwise make this button the default while it has the focus, and Enter would run
    // the diff instead of OK.
    offlineDiffButton_->setAutoDefault(false);
    auto* previewLayout = new QHBoxLayout(preview_);
    previewLayout->addWidget(fileLabel);
    previewLayout->addWidget(files_, 1);
    previewLayout->addWidget(offlineDiffButton_);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    SetControlId(options, IDC_OPTIONS_GROUP);
    auto* checkValidEdits = MakeCheck(options, IDC_CHECK_VALID_EDITS, "Check &valid edits");
    auto* etched = new QFrame(options);
    SetControlId(etched, IDC_ETCHED);
    etched->setFrameShape(QFrame::HLine);
    etched->setFrameShadow(QFrame::Sunken);
    auto* forceCommit = MakeCheck(options, IDC_FORCE_COMMIT, "F&orce commit");
    useRevision_ = MakeCheck(options, IDC_USE_REVISION, "&Revision/branch:");
    revision_ = new CMRUComboBox(options);
    SetControlId(revision_, IDC_REVISION);
    auto* forceRecurse = MakeCheck(options, IDC_FORCE_RECURSE, "For&ce recurse");
    forceRecurse->setEnabled(CCommitModel::ForceRecurseEnabled());
    auto* noModuleProgram = MakeCheck(options, IDC_NO_MODULE_PROGRAM, "No module &program");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(checkValidEdits);
    optionsLayout->addWidget(etched);
    optionsLayout->addWidget(forceCommit);
    optionsLayout->addWidget(useRevision_);
    optionsLayout->addWidget(revision_);
    optionsLayout->addWidget(forceRecurse);
    optionsLayout->addWidget(noModuleProgram);

    auto* right = new QVBoxLayout;
    right->addWidget(MakeButton(IDOK, QStringLiteral("OK"), true));
    right->addWidget(MakeButton(IDCANCEL, QStringLiteral("Cancel")));
    right->addSpacing(8);
    right->addWidget(options);
    right->addStretch(1);

    auto* tools = new QHBoxLayout;
    tools->addWidget(wordWrap_);
    tools->addStretch(1);
    tools->addWidget(editor);
    tools->addWidget(template_);
    tools->addWidget(line_);

    // The message grows with the dialog; the buttons and options keep to the top right,
    // the history, the tools and the preview to the bottom.
    auto* grid = new QGridLayout(this);
    grid->addWidget(messageGroup, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(previous_, 1, 0, 1, 2);
    grid->addLayout(tools, 2, 0, 1, 2);
    grid->addWidget(preview_, 3, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    connect(wordWrap_, &QCheckBox::toggled, this, [this](bool wrap) { OnWordWrap(wrap); });
    // The flag is stored in the model first, because the model is then asked whether the revision
    // box is enabled.
    connect(useRevision_, &QCheckBox::toggled, this, [this](bool on) {
        model_.m_useRevision = on;
        revision_->setEnabled(model_.RevisionEnabled());
    });
    // The activated signal comes from a choice by the user only. Filling the list from code does
    // not send it, so loading the history cannot replace the message.
    connect(previous_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        model_.PickPreviousMessage(EntryText(*previous_, index));
        ShowMessage();
    });
    // This signal also comes when code changes the index, so the selection made in OnInitDialog
    // reaches the model the same way as the user's.
    connect(files_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        model_.SelectFile(index);
        UpdateFileState();
    });
    connect(template_, &QPushButton::clicked, this, [this] { OnTemplate(); });
    connect(editor, &QPushButton::clicked, this, [this] { OnEditor(); });
    connect(offlineDiffButton_, &QPushButton::clicked, this, [this] { model_.OfflineDiff(); });
    // Both editors are connected because either can be the live one; UpdateLineIndicator reads
    // ActiveEdit, whichever of them sent the signal.
    for (QPlainTextEdit* edit : {message_, messageWrap_}) {
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this,
                [this] { UpdateLineIndicator(); });
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { UpdateLineIndicator(); });
    }
}

QPlainTextEdit* CCommit::ActiveEdit() const {
    return model_.m_wordWrap ? messageWrap_ : message_;
}

void CCommit::ShowActiveEdit() {
    message_->setVisible(!model_.m_wordWrap);
    messageWrap_->setVisible(model_.m_wordWrap);
}

// Both editors get the text, so the hidden one starts from the same message as the visible one.
void CCommit::ShowMessage() {
    const QString text = QString::fromStdString(MessageToDisplay(model_.m_message));
    message_->setPlainText(text);
    messageWrap_->setPlainText(text);
    ActiveEdit()->setFocus();
}

// Only the live editor is read: typing does not reach the hidden one, whose text may be older.
void CCommit::ReadMessage() {
    model_.m_message = MessageFromDisplay(ActiveEdit()->toPlainText().toStdString());
}

void CCommit::OnInitDialog() {
    // Kept to see whether the model's OnInitDialog puts another text in place of the message. The
    // comparison has to wait until the base class has filled the editors, since setting their text
    // clears a selection.
    const std::string given = model_.m_message;
    model_.OnInitDialog();
    CResizableDialog::OnInitDialog();
    // The remembered message (the last commit's, or "no message") is selected, so that
    // typing replaces it instead of landing in front of it; a template loaded in its
    // place is a form to fill in and stays as it is.
    if (model_.m_message == given)
        for (QPlainTextEdit* edit : {message_, messageWrap_})
            edit->selectAll();
    ShowActiveEdit();
    files_->SetFiles(model_.m_files);
    files_->setCurrentIndex(model_.SelectedFile());
    // Called directly as well, because setCurrentIndex sends no signal when the index is already
    // the current one.
    UpdateFileState();
    offlineDiffButton_->setEnabled(model_.OfflineDiffEnabled());
    revision_->setEnabled(model_.RevisionEnabled());
    UpdateLineIndicator();
}

void CCommit::DoDataExchange(CDataExchange& dx) {
    if (!dx.saveAndValidate) {
        ShowMessage();
        // This can send toggled, but OnWordWrap then finds the value equal to the model's and
        // returns. For the same reason the saving branch has no word wrap line: OnWordWrap has
        // stored it already.
        wordWrap_->setChecked(model_.m_wordWrap);
        ShowMRUList(*previous_, model_.m_messageHistory);
        revision_->setEditText(QString::fromStdString(model_.m_revision));
        ShowMRUList(*revision_, model_.m_revisionHistory);
    } else {
        ReadMessage();
        model_.m_revision = revision_->currentText().toStdString();
        model_.m_messageHistory = MRUListOf(*previous_);
        model_.m_revisionHistory = MRUListOf(*revision_);
    }
    // DDX_Check is given the direction in dx, so these lines serve loading and saving alike and
    // stand outside the branches.
    dialogs::DDX_Check(dx, IDC_CHECK_VALID_EDITS, model_.m_checkValidEdits);
    dialogs::DDX_Check(dx, IDC_FORCE_COMMIT, model_.m_forceCommit);
    dialogs::DDX_Check(dx, IDC_USE_REVISION, model_.m_useRevision);
    dialogs::DDX_Check(dx, IDC_FORCE_RECURSE, model_.m_forceRecurse);
    dialogs::DDX_Check(dx, IDC_NO_MODULE_PROGRAM, model_.m_noModuleProgram);
}

void CCommit::UpdateLineIndicator() {
    const QPlainTextEdit* edit = ActiveEdit();
    const QString text = edit->toPlainText();
    const int position = edit->textCursor().position();
    // Qt counts the cursor position in UTF-16 units, while LineIndicator gets UTF-8 text and so
    // needs a byte offset. With the cursor at the end of "né" the position is 2 and the offset
    // passed is 3.
    const std::string shown = CCommitModel::LineIndicator(
        text.toStdString(), static_cast<std::size_t>(text.left(position).toUtf8().size()));
    // Cursor moves call this often, so the field is written only when its text differs.
    if (line_->text().toStdString() != shown)
        line_->setText(QString::fromStdString(shown));
}

void CCommit::UpdateFileState() {
    preview_->setTitle(QString::fromStdString(model_.PreviewCaption()));
    template_->setEnabled(model_.TemplateEnabled());
}

void CCommit::OnWordWrap(bool wrap) {
    if (wrap == model_.m_wordWrap)
        return;
    // ActiveEdit depends on the model's flag, so it is asked once before SetWordWrap for the
    // editor being left and once after it for the one coming up.
    QPlainTextEdit* hidden = ActiveEdit();
    const QString text = hidden->toPlainText();
    model_.SetWordWrap(wrap);
    QPlainTextEdit* shown = ActiveEdit();
    // Painting is held back while the text is copied and the editors change places, so the user
    // sees one change and no state in between.
    setUpdatesEnabled(false);
    shown->setPlainText(text);
    ShowActiveEdit();
    setUpdatesEnabled(true);
    shown->setFocus();
    UpdateLineIndicator();
}

void CCommit::ShowError(const std::string& text) {
    ShowErrorBox(text, this);
}

// The typed text is saved to the model before the template is loaded. On an error the editors are
// not refilled, so the user's text stays on the screen.
void CCommit::OnTemplate() {
    ReadMessage();
    const std::string error = model_.LoadTemplate();
    if (!error.empty())
        ShowError(error);
    else
        ShowMessage();
    ActiveEdit()->setFocus();
}

void CCommit::OnEditor() {
    ReadMessage();
    {
        CEditorSession session;
        switch (session.Start(settings::CVSEditorPath)) {
        case CEditorSession::StartResult::NoTempFile:
            break;
        case CEditorSession::StartResult::NotStarted:
            ShowError(std::string(CCommitModel::kCouldNotRun));
            break;
        case CEditorSession::StartResult::Started: {
            // Session, model and view are declared in this order so that each is destroyed before
            // the one it refers to.
            CEditorMonModel monitorModel(session);
            CEditorMon monitor(monitorModel, this);
            // OK takes the editor's file as the message; any other answer closes the editor and
            // leaves the message as it was.
            if (monitor.DoModal() == IDOK) {
                // A failing editor's file is no message, whatever it holds.
                std::string error = session.EndProblem();
                if (error.empty())
                    error = model_.LoadMessageFrom(session.FilePath());
                // An error from either step, the editor's end or the loading of its file, leaves
                // the text in the dialog unchanged.
                if (!error.empty())
                    ShowError(error);
                else
                    ShowMessage();
            } else {
                session.CloseEditor();
            }
            break;
        }
        }
    } // the temporary file goes with the session
    ActiveEdit()->setFocus();
}

void CCommit::OnOK() {
    if (!UpdateData(true))
        return;
    bool emptyConfirmed = false;
    // The first pass runs with emptyConfirmed false. A Yes to the empty message sets it and checks
    // again, so the other rules, such as a missing revision, can still stop the OK. Each refusal
    // returns with the dialog open and the focus on the field to correct.
    for (;;) {
        switch (model_.CheckOk(emptyConfirmed)) {
        case CCommitModel::OkStep::ConfirmEmptyMessage: {
            MessageBoxRequest request;
            request.text = std::string(CCommitModel::kConfirmEmptyText);
            request.buttons = MessageButtons::YesNo;
            request.icon = MessageIcon::Question;
            request.defaultButton = 1;
            if (ShowMessageBox(request, this) != MessageAnswer::Yes) {
                ActiveEdit()->setFocus();
                return;
            }
            emptyConfirmed = true;
            continue;
        }
        case CCommitModel::OkStep::MissingRevision:
            ShowError(std::string(CCommitModel::kMissingRevisionText));
            revision_->setFocus();
            return;
        case CCommitModel::OkStep::MessageTooLong:
            ShowError(model_.TooLongText());
            ActiveEdit()->setFocus();
            return;
        case CCommitModel::OkStep::MessageHasNul:
            ShowError(std::string(CCommitModel::kNulText));
            ActiveEdit()->setFocus();
            return;
        case CCommitModel::OkStep::Close:
            break;
        }
        // The break inside the Close case leaves only the switch; this one leaves the loop.
        break;
    }
    // Reached only once the checks have passed, so a refused OK does not run StoreOnOk.
    model_.StoreOnOk();
    QDialog::accept();
}

} // namespace orvix::dialogs
