// The Commit dialog's state and rules (dialog 164, "Commit"): the log message, the commit
// options, the remembered messages and revisions, the file being previewed, the template,
// the enabling of the controls and what OK checks and stores. The view shows it; the Commit
// builder reads it after OK. Owned by the builder; used on the UI thread.
#pragma once

#include "platform/dialog_host.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

// The message a first commit offers and the one that lets the template load by itself.
inline constexpr std::string_view kNoMessage = "no message";

// The message as cvs receives it in its one -m argument: every CR removed, LF line ends.
[[nodiscard]] std::string CommitMessageArgument(std::string_view message);

class CCommitModel : public platform::DialogModel {
public:
    static constexpr int IDD = 164;

    static constexpr std::string_view kCaption = "Commit";
    static constexpr std::string_view kConfirmEmptyText =
        "No log message has been entered.\nDo you want to continue?";
    static constexpr std::string_view kMissingRevisionText =
        "Please enter the revision or branch name.";
    static constexpr std::string_view kFileNotFound = "File not found: ";
    static constexpr std::string_view kCantOpenFile = "Can't open file: ";
    static constexpr std::string_view kCouldNotRun = "Could not run child process...";

    // Takes the word wrap and check-valid-edits states and the remembered lists from the
    // settings.
    explicit CCommitModel(std::vector<std::string> files);

    [[nodiscard]] int ResourceId() const override { return IDD; }

    std::vector<std::string> m_files;
    std::string m_message; // lines separated by CR LF
    bool m_wordWrap = false;
    bool m_checkValidEdits = false;
    bool m_forceCommit = false;
    bool m_useRevision = false;
    std::string m_revision;
    bool m_forceRecurse = false; // shown disabled; yields nothing
    bool m_noModuleProgram = false;
    std::string m_messageHistory;  // MRUPreviousMessage
    std::string m_revisionHistory; // MRUTagName

    // What "Offline &Diff..." runs for the selected file; the dialog stays open. Set by the
    // code that shows the dialog (the executor's offline diff); nothing when empty.
    std::function<void(const std::string& file)> m_offlineDiff;
    void OfflineDiff() const {
        if (selected_ >= 0 && m_offlineDiff)
            m_offlineDiff(SelectedPath());
    }

    // What opening the dialog does to the state: the first file selected and, when its
    // folder has a CVS/Template and the message is still "no message", the template loaded.
    // A template that cannot be read is reported in the output pane, with the reason.
    void OnInitDialog();

    // The file shown in the preview combo (-1: none) and its path (empty: none).
    [[nodiscard]] int SelectedFile() const { return selected_; }
    [[nodiscard]] std::string SelectedPath() const;
    void SelectFile(int index);

    // Enabling.
    [[nodiscard]] bool TemplateEnabled() const;
    [[nodiscard]] bool OfflineDiffEnabled() const { return !m_files.empty(); }
    [[nodiscard]] bool RevisionEnabled() const { return m_useRevision; }
    [[nodiscard]] static bool ForceRecurseEnabled() { return false; }

    // "Preview file changes (%d/%d):".
    [[nodiscard]] std::string PreviewCaption() const;
    // "Line %d (%d chars)" for the line holding the caret (a byte offset into text, whose
    // lines end in LF or CR LF); lines count from 1, characters are UTF-8 characters.
    [[nodiscard]] static std::string LineIndicator(std::string_view text, std::size_t caret);

    // Word wrap switched: the setting takes the new state at once.
    void SetWordWrap(bool wrap);
    // A previous message picked from the history replaces the message.
    void PickPreviousMessage(const std::string& message) { m_message = message; }

    // "&Template": loads the selected file's CVS/Template into the message. Empty on
    // success; else the error to show ("File not found: " or "Can't open file: " and the
    // path), and the message is unchanged.
    [[nodiscard]] std::string LoadTemplate();
    // Loads a message file (the editor's) into the message; the error to show, or empty.
    [[nodiscard]] std::string LoadMessageFrom(const std::string& path);

    // What OK does next: ask about an empty message (unless already confirmed), refuse a
    // checked but empty revision, a message too long to pass to cvs or one holding a NUL,
    // or close.
    enum class OkStep {
        ConfirmEmptyMessage,
        MissingRevision,
        MessageTooLong,
        MessageHasNul,
        Close
    };
    // The text shown when the message holds a NUL character, which cannot reach cvs: the
    // message would end there.
    static constexpr std::string_view kNulText =
        "The log message contains a NUL character, which cannot be passed to cvs: the message "
        "would end there.\nPlease remove it; the text stays in the dialog.";
    [[nodiscard]] OkStep CheckOk(bool emptyMessageConfirmed);
    // The text shown when the message is refused as too long.
    [[nodiscard]] std::string TooLongText() const;
    // Whether OK refused the message as too long at some point (its text is then kept even
    // when the dialog is cancelled afterwards).
    [[nodiscard]] bool RefusedTooLong() const { return refusedTooLong_; }

    // Closing with OK: the message and the revision become the newest entries of their
    // lists, and the lists and the check-valid-edits state go to the settings.
    void StoreOnOk();

private:
    int selected_ = -1;
    bool refusedTooLong_ = false;
};

} // namespace orvix::dialogs
