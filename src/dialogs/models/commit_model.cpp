/*
 * Carries the log message and the commit options from opening the dialog to OK. OnInitDialog
 * selects a file first, because the template lookup goes through SelectedPath, and fills in a
 * template only while the message is still the placeholder. CheckOk judges the fields and, but for
 * the too-long flag, changes nothing; StoreOnOk checks nothing, so the caller needs Close from the
 * one before calling the other.
 */
#include "dialogs/models/commit_model.h"

#include "dialogs/models/message_file.h"
#include "dialogs/models/mru_entry.h"
#include "host/services/output_services.h"
#include "platform/command_line.h"
#include "settings/settings.h"
#include "workingcopy/files_tool.h"

#include <algorithm>
#include <cstdio>

namespace orvix::dialogs {

namespace {
// UTF-8 continuation bytes have 10 as their top two bits. Counting the other bytes counts
// characters: C3 A9 is two bytes, but only C3 is counted.
bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::string CommitMessageArgument(std::string_view message) {
    std::string argument(message);
    std::erase(argument, '\r');
    return argument;
}

CCommitModel::CCommitModel(std::vector<std::string> files)
    : m_files(std::move(files)), m_wordWrap(settings::CVSCommitDlgWordWrap != 0),
      m_checkValidEdits(settings::CVSCommitDlgCheckValidEdits != 0),
      m_messageHistory(settings::MRUPreviousMessage), m_revisionHistory(settings::MRUTagName) {}

void CCommitModel::OnInitDialog() {
    SelectFile(m_files.empty() ? -1 : 0);
    if (!TemplateEnabled() || m_message != kNoMessage)
        return;
    std::string templatePath, why;
    if (CFilesTool::GetTemplatePath(SelectedPath(), templatePath) &&
        !ReadMessageFile(templatePath, m_message, &why))
        OutputServices::OutputLine("The template " + templatePath + " could not be loaded: " + why +
                                       "; the message stays \"" + std::string(kNoMessage) + "\".",
                                   true);
}

std::string CCommitModel::SelectedPath() const {
    return selected_ >= 0 ? m_files[static_cast<std::size_t>(selected_)] : std::string();
}

void CCommitModel::SelectFile(int index) {
    // Any index outside the list becomes -1, which is what lets SelectedPath index m_files without
    // a check of its own. Shrinking m_files afterwards would break that until a file is selected
    // again.
    selected_ = index >= 0 && index < static_cast<int>(m_files.size()) ? index : -1;
}

bool CCommitModel::TemplateEnabled() const {
    std::string templatePath;
    return selected_ >= 0 && CFilesTool::GetTemplatePath(SelectedPath(), templatePath);
}

std::string CCommitModel::PreviewCaption() const {
    char text[64];
    // With nothing selected, -1 + 1 shows as 0, so an empty list reads "(0/0)".
    std::snprintf(text, sizeof text, "Preview file changes (%d/%d):", selected_ + 1,
                  static_cast<int>(m_files.size()));
    return text;
}

std::string CCommitModel::LineIndicator(std::string_view text, std::size_t caret) {
    caret = std::min(caret, text.size());
    const std::size_t begin = text.rfind('\n', caret == 0 ? std::string_view::npos : caret - 1);
    const std::size_t lineStart = caret == 0 || begin == std::string_view::npos ? 0 : begin + 1;
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
        lineEnd = text.size();
    // The CR of a CR LF pair is not counted as a character; the first test keeps an empty line
    // from looking at the byte before its start.
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r')
        --lineEnd;
    const auto line =
        static_cast<int>(std::count(text.begin(), text.begin() + lineStart, '\n')) + 1;
    const auto chars = std::count_if(text.begin() + lineStart, text.begin() + lineEnd,
                                     [](char c) { return !IsUtf8Continuation(c); });
    char result[64];
    std::snprintf(result, sizeof result, "Line %d (%d chars)", line, static_cast<int>(chars));
    return result;
}

void CCommitModel::SetWordWrap(bool wrap) {
    m_wordWrap = wrap;
    settings::CVSCommitDlgWordWrap = wrap ? 1 : 0;
}

std::string CCommitModel::LoadTemplate() {
    std::string templatePath;
    const std::string file = SelectedPath();
    if (file.empty() || !CFilesTool::GetTemplatePath(file, templatePath))
        return std::string(kFileNotFound) + templatePath;
    return LoadMessageFrom(templatePath);
}

std::string CCommitModel::LoadMessageFrom(const std::string& path) {
    if (!ReadMessageFile(path, m_message))
        return std::string(kCantOpenFile) + path;
    return {};
}

// The order decides which problem is reported first. The empty message comes first, so after the
// user confirms it the call is repeated with true and the remaining checks still run.
CCommitModel::OkStep CCommitModel::CheckOk(bool emptyMessageConfirmed) {
    if (m_message.empty() && !emptyMessageConfirmed)
        return OkStep::ConfirmEmptyMessage;
    if (m_useRevision && m_revision.empty())
        return OkStep::MissingRevision;
    if (m_message.find('\0') != std::string::npos)
        return OkStep::MessageHasNul;
    // The length is measured on the text without CRs, as cvs receives it: "a\r\nb" counts as 3
    // bytes, not 4. The flag is not reset here, so it stays set when a later, shorter message
    // passes.
    if (CommitMessageArgument(m_message).size() > platform::kMaxArgumentLength) {
        refusedTooLong_ = true;
        return OkStep::MessageTooLong;
    }
    return OkStep::Close;
}

std::string CCommitModel::TooLongText() const {
    return "The log message is too long to pass to cvs: " +
           std::to_string(CommitMessageArgument(m_message).size()) + " bytes, at most " +
           std::to_string(platform::kMaxArgumentLength) +
           ".\nPlease shorten it; the text stays in the dialog.";
}

void CCommitModel::StoreOnOk() {
    // The lists are updated in the model first and then copied to the settings, so both hold the
    // same entries. Word wrap is missing here because SetWordWrap has already stored it.
    m_messageHistory = PutOnTop(m_messageHistory, m_message);
    m_revisionHistory = PutOnTop(m_revisionHistory, m_revision);
    settings::MRUPreviousMessage = m_messageHistory;
    settings::MRUTagName = m_revisionHistory;
    settings::CVSCommitDlgCheckValidEdits = m_checkValidEdits ? 1 : 0;
}

} // namespace orvix::dialogs
