/*
 * Copies text through piece by piece and leaves out what goes beyond the limit of a line. The
 * length of the unfinished line is carried from one call to the next, so a line may arrive in many
 * pieces.
 */
#include "long_lines.h"

#include <algorithm>
#include <cstring>

namespace orvix::ide {

namespace {
bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::string LongLineCutter::CutNote(std::size_t lineBytes) {
    return " ... [line cut: " + std::to_string(lineBytes) + " bytes long, the first " +
           std::to_string(kMaxShownLineBytes) + " are shown]";
}

std::string LongLineCutter::Shown(std::string_view text) {
    std::string shown;
    shown.reserve(std::min(text.size(), kMaxShownLineBytes));
    while (!text.empty()) {
        const auto* newline = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        const std::size_t length =
            newline ? static_cast<std::size_t>(newline - text.data()) : text.size();
        if (lineBytes_ < kMaxShownLineBytes) {
            // With 10 bytes of room and a two-byte character at offsets 9 and 10, text[10] is a
            // continuation byte, so take drops to 9.
            std::size_t take = std::min(length, kMaxShownLineBytes - lineBytes_);
            // A cut falls before a UTF-8 sequence, never inside one.
            if (take < length)
                while (take > 0 && IsUtf8Continuation(text[take]))
                    --take;
            shown.append(text.substr(0, take));
        }
        // Hidden bytes count too: after a cut the length is past the limit, and later pieces of
        // that line add nothing.
        lineBytes_ += length;
        if (!newline)
            break;
        if (lineBytes_ > kMaxShownLineBytes)
            shown += CutNote(lineBytes_);
        shown += '\n';
        lineBytes_ = 0;
        text.remove_prefix(length + 1);
    }
    return shown;
}

} // namespace orvix::ide
