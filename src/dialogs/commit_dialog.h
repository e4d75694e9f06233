// The Commit dialog's view (CCommit, dialog 164): the controls of a CCommitModel, named by
// their control ids, resizable, its placement kept as "CommitDlgSize". The model holds the
// rules; the view shows them, asks its questions and runs the editor monitor. UI thread.
#pragma once

#include "dialogs/models/commit_model.h"
#include "platform/ui/resizable_dialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvix::settings::ui {
class CFilesComboBox;
class CMRUComboBox;
class CSmartComboBox;
} // namespace orvix::settings::ui

namespace orvix::dialogs {

class CCommit : public platform::ui::CResizableDialog {
public:
    static constexpr int IDD = CCommitModel::IDD;
    static constexpr int IDC_MESSAGE_GROUP = 1202;
    static constexpr int IDC_MESSAGE = 1108;      // no word wrap
    static constexpr int IDC_MESSAGE_WRAP = 1109; // word wrap
    static constexpr int IDC_PREVIOUS = 1092;
    static constexpr int IDC_EDITOR = 1018;
    static constexpr int IDC_TEMPLATE = 1037;
    static constexpr int IDC_WORD_WRAP = 1081;
    static constexpr int IDC_LINE = 1112;
    static constexpr int IDC_PREVIEW_GROUP = 1135;
    static constexpr int IDC_FILE_LABEL = 1180;
    static constexpr int IDC_FILES = 1087;
    static constexpr int IDC_OFFLINE_DIFF = 1016;
    static constexpr int IDC_OPTIONS_GROUP = 1203;
    static constexpr int IDC_CHECK_VALID_EDITS = 1043;
    static constexpr int IDC_ETCHED = 1189;
    static constexpr int IDC_FORCE_COMMIT = 1053;
    static constexpr int IDC_USE_REVISION = 1069;
    static constexpr int IDC_REVISION = 1095;
    static constexpr int IDC_FORCE_RECURSE = 1054;
    static constexpr int IDC_NO_MODULE_PROGRAM = 1059;
    static constexpr int kOfflineDiffBitmap = 128;

    CCommit(CCommitModel& model, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;
    void DoDataExchange(platform::ui::CDataExchange& dx) override;
    void OnOK() override;

private:
    [[nodiscard]] QPlainTextEdit* ActiveEdit() const;
    void ShowActiveEdit();
    void ShowMessage();
    void ReadMessage();
    void UpdateLineIndicator();
    void UpdateFileState();
    void OnWordWrap(bool wrap);
    void OnTemplate();
    void OnEditor();
    void ShowError(const std::string& text);

    CCommitModel& model_;
    QPlainTextEdit* message_;
    QPlainTextEdit* messageWrap_;
    settings::ui::CSmartComboBox* previous_;
    QPushButton* template_;
    QCheckBox* wordWrap_;
    QLineEdit* line_;
    QGroupBox* preview_;
    settings::ui::CFilesComboBox* files_;
    QPushButton* offlineDiffButton_;
    QCheckBox* useRevision_;
    settings::ui::CMRUComboBox* revision_;
};

} // namespace orvix::dialogs
