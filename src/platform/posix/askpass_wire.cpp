/*
 * Encodes and decodes the two messages of an askpass exchange: a request with a greeting line, a
 * token line and a counted prompt, and a reply that is either a cancel line or a counted answer.
 * The decoders take the whole buffer received so far and can be called again as it grows: false
 * with malformed clear asks for more bytes, false with malformed set means the message is wrong.
 * The decoded values are written only on success.
 */
#include "platform/askpass_wire.h"

#include <charconv>

namespace orvix::platform {

namespace {

constexpr const char* kHello = "orvix-askpass 1\n";

// Reads "<word> <decimal>\n" at pos; false while incomplete (malformed set when wrong).
bool ReadCountLine(const std::string& buffer, std::size_t& pos, const std::string& word,
                   std::size_t limit, std::size_t& count, bool& malformed) {
    const std::size_t end = buffer.find('\n', pos);
    if (end == std::string::npos) {
        // An unterminated line is given up after the word plus 24 bytes: for "prompt" 30 bytes
        // still wait for the newline, 31 are malformed.
        malformed = buffer.size() - pos > word.size() + 24;
        return false;
    }
    const std::string prefix = word + " ";
    if (buffer.compare(pos, prefix.size(), prefix) != 0) {
        malformed = true;
        return false;
    }
    const char* first = buffer.data() + pos + prefix.size();
    const char* last = buffer.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, count);
    // The number must fill the rest of the line: "prompt 12x" stops short of last and "prompt "
    // has no digits, so both are malformed. A count over the limit is refused before the caller
    // waits for that many bytes.
    if (ec != std::errc() || ptr != last || first == last || count > limit) {
        malformed = true;
        return false;
    }
    pos = end + 1;
    return true;
}

} // namespace

// The prompt follows its byte count and may hold newlines; the token ends at the first newline, so
// it must not contain one.
std::string EncodeAskpassRequest(const std::string& token, const std::string& prompt) {
    return std::string(kHello) + "token " + token + "\nprompt " + std::to_string(prompt.size()) +
           "\n" + prompt;
}

bool DecodeAskpassRequest(const std::string& buffer, std::string& token, std::string& prompt,
                          bool& malformed) {
    malformed = false;
    const std::string hello = kHello;
    // A short buffer is held against the start of the greeting, so "orvix" waits for more while
    // "orviz" fails at once.
    if (buffer.size() < hello.size()) {
        malformed = hello.compare(0, buffer.size(), buffer) != 0;
        return false;
    }
    if (buffer.compare(0, hello.size(), hello) != 0) {
        malformed = true;
        return false;
    }
    std::size_t pos = hello.size();
    const std::size_t tokenEnd = buffer.find('\n', pos);
    if (tokenEnd == std::string::npos) {
        malformed = buffer.size() - pos > 256;
        return false;
    }
    if (buffer.compare(pos, 6, "token ") != 0) {
        malformed = true;
        return false;
    }
    const std::string readToken = buffer.substr(pos + 6, tokenEnd - pos - 6);
    pos = tokenEnd + 1;
    std::size_t length = 0;
    if (!ReadCountLine(buffer, pos, "prompt", kMaxAskpassPrompt, length, malformed))
        return false;
    if (buffer.size() - pos < length)
        return false;
    malformed = buffer.size() - pos > length; // nothing may follow
    if (malformed)
        return false;
    token = readToken;
    prompt = buffer.substr(pos, length);
    return true;
}

std::string EncodeAskpassReply(const std::optional<std::string>& answer) {
    if (!answer)
        return "cancel\n";
    return "answer " + std::to_string(answer->size()) + "\n" + *answer;
}

bool DecodeAskpassReply(const std::string& buffer, std::optional<std::string>& answer,
                        bool& malformed) {
    malformed = false;
    if (buffer == "cancel\n") {
        answer.reset();
        return true;
    }
    const std::string cancel = "cancel\n";
    if (buffer.size() < cancel.size() && cancel.compare(0, buffer.size(), buffer) == 0)
        return false;
    std::size_t pos = 0;
    std::size_t length = 0;
    if (!ReadCountLine(buffer, pos, "answer", kMaxAskpassAnswer, length, malformed))
        return false;
    if (buffer.size() - pos < length)
        return false;
    malformed = buffer.size() - pos > length;
    if (malformed)
        return false;
    answer = buffer.substr(pos, length);
    return true;
}

// Goes through the whole shared length even after a mismatch, so that the time taken does not show
// where the first difference lies; unequal lengths give false through the same variable.
bool SameSecret(const std::string& a, const std::string& b) {
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace orvix::platform
