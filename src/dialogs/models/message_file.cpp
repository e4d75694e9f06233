/*
 * Loads a log message from disk and converts its line ends between CR LF, the stored form, and LF,
 * the form shown in an editor. The reader builds its text aside and assigns it only at the end, so
 * a failure leaves the caller's message as it was.
 */
#include "dialogs/models/message_file.h"

#include "platform/read_file.h"

#include <cerrno>
#include <system_error>

namespace orvix::dialogs {

bool ReadMessageFile(const std::string& path, std::string& message, std::string* why) {
    // A plain file within the limit only: a pipe in place of the template must not block
    // the dialog, nor a huge file fill the memory.
    std::string content;
    // Cleared so that a value left by an earlier call is not reported as the cause; if it is still
    // 0 after a failure, the general text is used.
    errno = 0;
    const platform::ReadFileResult result =
        platform::ReadPlainFile(path, kMaxMessageFileBytes, content);
    if (result != platform::ReadFileResult::Done) {
        // Saved before any string is built, since an allocation may change errno.
        const int error = errno;
        if (why) {
            switch (result) {
            case platform::ReadFileResult::NotPlainFile:
                *why = "it is not a plain file";
                break;
            case platform::ReadFileResult::TooLarge:
                *why = "it is larger than " + std::to_string(kMaxMessageFileBytes / 1024 / 1024) +
                       " MiB";
                break;
            default:
                *why = error != 0 ? std::generic_category().message(error) : "it cannot be read";
                break;
            }
        }
        return false;
    }
    std::string text;
    std::size_t start = 0;
    bool first = true;
    // A line end at the very end adds no empty line: "a\nb\n" gives "a\r\nb", while "a\n\n" gives
    // "a\r\n".
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = content.size();
        std::string_view line(content.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!first)
            text += "\r\n";
        text += line;
        first = false;
        start = last ? end : end + 1;
    }
    message = std::move(text);
    return true;
}

std::string MessageToDisplay(const std::string& message) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
            continue;
        text += message[i];
    }
    return text;
}

std::string MessageFromDisplay(const std::string& text) {
    std::string message;
    message.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An LF that already has its CR gets no second one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            message += '\r';
        message += text[i];
    }
    return message;
}

} // namespace orvix::dialogs
