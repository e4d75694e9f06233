/*
 * Turns messages into bytes and back, choosing the payload code for each kind from a table of
 * function pointers. ReadMessage takes the kind, looks up its operations and lets them fill the
 * message. WriteMessage goes the same way through the 512-byte buffer, and the last partial block
 * leaves only with FlushWrites. Kinds must be registered before either call can succeed. Table,
 * error flag and fault text are process-wide, so a failure in one direction stops the other too
 * until ClearWireError.
 */
#include "engine/cvsgui_wire.h"

#include "platform/portable_calls.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace orvix::cvsgui {

namespace {

std::atomic<bool> gWireFailed{false};
// What broke the protocol, for the pane: set once with the sticky error.
std::mutex gFaultMutex;
std::string gFault;

// The first fault wins, as later ones are often its consequences. Callers note the fault before
// Fail() raises the flag, so whoever sees the flag can already fetch the text.
void NoteFault(std::string text) {
    std::lock_guard lock(gFaultMutex);
    if (gFault.empty())
        gFault = std::move(text);
}
std::mutex gKindsMutex;
MessageKindOps gKinds[kMaxMessageKinds];

// Returns false so that a caller can raise the sticky error and leave in one statement.
bool Fail() {
    gWireFailed.store(true);
    return false;
}

bool ReadInt32(ByteSource& source, std::int32_t& value) {
    char bytes[4];
    if (!source.Read(bytes, sizeof bytes))
        return false;
    value = DecodeInt32(bytes);
    return true;
}

bool ReadByte(ByteSource& source, bool& value) {
    char byte = 0;
    if (!source.Read(&byte, 1))
        return false;
    value = byte != 0;
    return true;
}

// A counted string: 0 means none; otherwise the text and, normally, its terminating zero.
// The text ends at the first zero byte, or after all n bytes when none is zero.
bool ReadString(ByteSource& source, Message& message) {
    std::int32_t n = 0;
    if (!ReadInt32(source, n))
        return false;
    message.text.clear();
    message.hasText = false;
    if (n == 0)
        return true;
    // Checked before the resize, so a bad length from the peer never becomes a huge allocation.
    // Exactly kMaxStringLength is still accepted.
    if (n < 0 || n > kMaxStringLength) {
        NoteFault("a text length of " + std::to_string(n) + " bytes");
        return false;
    }
    message.text.resize(static_cast<std::size_t>(n));
    if (!source.Read(message.text.data(), message.text.size()))
        return false;
    // A count of 4 with "abc" and a zero gives "abc". A count of 1 with just the zero gives an
    // empty text that still has hasText set, unlike a count of 0.
    const std::size_t zero = message.text.find('\0');
    if (zero != std::string::npos)
        message.text.resize(zero);
    message.hasText = true;
    return true;
}

// Splits data across blocks: with fill at 510, five bytes go in as two, a flush, then three at the
// start of the emptied buffer.
bool Append(WriteBuffer& buffer, ByteSink& sink, const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t room = kWriteBufferSize - buffer.fill;
        const std::size_t take = std::min(room, size);
        std::memcpy(buffer.data + buffer.fill, data, take);
        buffer.fill += take;
        data += take;
        size -= take;
        // Flushing as soon as the block is full keeps room above zero on each pass; otherwise the
        // loop would copy nothing and never end.
        if (buffer.fill == kWriteBufferSize && !FlushWrites(buffer, sink))
            return false;
    }
    return true;
}

bool AppendInt32(WriteBuffer& buffer, ByteSink& sink, std::int32_t value) {
    char bytes[4];
    EncodeInt32(value, bytes);
    return Append(buffer, sink, bytes, sizeof bytes);
}

bool AppendByte(WriteBuffer& buffer, ByteSink& sink, bool value) {
    const char byte = value ? 1 : 0;
    return Append(buffer, sink, &byte, 1);
}

// Sent as its length plus one, the text and the terminating zero.
bool AppendString(WriteBuffer& buffer, ByteSink& sink, std::string_view text) {
    // Leaves space for the terminating zero, so the count sent never exceeds what ReadString
    // accepts.
    if (text.size() >= static_cast<std::size_t>(kMaxStringLength))
        return false;
    const char zero = 0;
    // An empty text goes out as count 1 and a zero byte, so the reader sees it as present, not
    // absent.
    return AppendInt32(buffer, sink, static_cast<std::int32_t>(text.size() + 1)) &&
           Append(buffer, sink, text.data(), text.size()) && Append(buffer, sink, &zero, 1);
}

bool ReadQuit(ByteSource& source, Message& message) {
    return ReadInt32(source, message.exitCode);
}

bool WriteQuit(WriteBuffer& buffer, ByteSink& sink, const Message& message) {
    return AppendInt32(buffer, sink, message.exitCode);
}

bool ReadGetEnv(ByteSource& source, Message& message) {
    return ReadByte(source, message.flag) && ReadString(source, message);
}

bool WriteGetEnv(WriteBuffer& buffer, ByteSink& sink, const Message& message) {
    return AppendByte(buffer, sink, message.flag) && AppendString(buffer, sink, message.text);
}

bool ReadConsole(ByteSource& source, Message& message) {
    // The length can only shorten the text: 3 with "hello" gives "hel", while 9 or a negative
    // value leaves "hello" whole.
    std::int32_t length = 0;
    if (!ReadByte(source, message.flag) || !ReadInt32(source, length) ||
        !ReadString(source, message))
        return false;
    // The length field never reaches past the text that arrived.
    if (length >= 0 && static_cast<std::size_t>(length) < message.text.size())
        message.text.resize(static_cast<std::size_t>(length));
    return true;
}

bool WriteConsole(WriteBuffer& buffer, ByteSink& sink, const Message& message) {
    // Tested ahead of the payload so that the cast below cannot overflow and no flag or length is
    // buffered for a text that AppendString would refuse.
    if (message.text.size() >= static_cast<std::size_t>(kMaxStringLength))
        return false;
    return AppendByte(buffer, sink, message.flag) &&
           AppendInt32(buffer, sink, static_cast<std::int32_t>(message.text.size())) &&
           AppendString(buffer, sink, message.text);
}

void DestroyText(Message& message) {
    message.text.clear();
    message.hasText = false;
}

// Names and values of environment requests may be secrets: wiped, not just dropped.
void DestroySecret(Message& message) {
    WipeText(message.text);
    message.hasText = false;
}

// Copies the entry, so the operations run without the lock held. An unregistered kind within range
// also returns true, with null pointers, which is why callers test the pointer they need.
bool LookUp(std::int32_t kind, MessageKindOps& ops) {
    if (kind < 0 || kind >= kMaxMessageKinds)
        return false;
    std::lock_guard lock(gKindsMutex);
    ops = gKinds[kind];
    return true;
}

} // namespace

bool BufferSource::Read(char* data, std::size_t size) {
    // All or nothing: a short buffer leaves the position where it was.
    if (size > remaining())
        return false;
    std::memcpy(data, bytes_.data() + pos_, size);
    pos_ += size;
    return true;
}

void EncodeInt32(std::int32_t value, char out[4]) {
    // Unsigned, so the shifts are well defined for negative values too: 258 becomes 00 00 01 02,
    // and -1 becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    out[0] = static_cast<char>((u >> 24) & 0xFF);
    out[1] = static_cast<char>((u >> 16) & 0xFF);
    out[2] = static_cast<char>((u >> 8) & 0xFF);
    out[3] = static_cast<char>(u & 0xFF);
}

std::int32_t DecodeInt32(const char in[4]) {
    // Each byte passes through unsigned char first; where char is signed, 0xFF would otherwise
    // widen to 0xFFFFFFFF and overwrite the higher bytes.
    const std::uint32_t u = (static_cast<std::uint32_t>(static_cast<unsigned char>(in[0])) << 24) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(in[1])) << 16) |
                            (static_cast<std::uint32_t>(static_cast<unsigned char>(in[2])) << 8) |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(in[3]));
    return static_cast<std::int32_t>(u);
}

bool RegisterMessageKind(std::int32_t kind, const MessageKindOps& ops) {
    if (kind < 0 || kind >= kMaxMessageKinds)
        return false;
    std::lock_guard lock(gKindsMutex);
    gKinds[kind] = ops;
    return true;
}

void RegisterStandardKinds() {
    RegisterMessageKind(MsgQuit, {ReadQuit, WriteQuit, DestroyText});
    RegisterMessageKind(MsgGetEnv, {ReadGetEnv, WriteGetEnv, DestroySecret});
    RegisterMessageKind(MsgConsole, {ReadConsole, WriteConsole, DestroyText});
}

bool WireFailed() {
    return gWireFailed.load();
}

void ClearWireError() {
    gWireFailed.store(false);
    std::lock_guard lock(gFaultMutex);
    gFault.clear();
}

std::string WireFault() {
    std::lock_guard lock(gFaultMutex);
    return gFault;
}

bool ReadMessage(ByteSource& source, Message& message) {
    if (WireFailed())
        return false;
    // The text keeps its allocation from message to message.
    message.kind = MsgQuit;
    message.exitCode = 0;
    message.flag = false;
    message.hasText = false;
    message.text.clear();
    if (!ReadInt32(source, message.kind))
        return Fail();
    MessageKindOps ops;
    if (!LookUp(message.kind, ops) || !ops.read) {
        NoteFault("a message of unknown kind " + std::to_string(message.kind));
        return Fail();
    }
    if (!ops.read(source, message)) {
        // A read can fail after part of a secret has arrived, so the text is wiped whatever the
        // kind.
        DestroySecret(message);
        return Fail();
    }
    return true;
}

bool WriteMessage(WriteBuffer& buffer, ByteSink& sink, const Message& message) {
    if (WireFailed())
        return false;
    MessageKindOps ops;
    if (!LookUp(message.kind, ops) || !ops.write)
        return Fail();
    // On failure, bytes already appended stay in the buffer; the next FlushWrites discards and
    // wipes them, because the sticky error is set.
    if (!AppendInt32(buffer, sink, message.kind) || !ops.write(buffer, sink, message))
        return Fail();
    return true;
}

bool FlushWrites(WriteBuffer& buffer, ByteSink& sink) {
    const std::size_t fill = buffer.fill;
    // Reset before the outcome is known: the buffer ends up empty either way, and a failed block
    // is never retried. An empty buffer succeeds without calling the sink, unless the sticky error
    // is set.
    buffer.fill = 0;
    bool ok = !WireFailed() && (fill == 0 || sink.Write(buffer.data, fill));
    platform::SecureZero(buffer.data, fill);
    if (!ok)
        return Fail();
    return true;
}

void DestroyMessage(Message& message) {
    MessageKindOps ops;
    if (LookUp(message.kind, ops) && ops.destroy)
        ops.destroy(message);
    else
        DestroyText(message);
}

void WipeText(std::string& text) {
    // Reach the whole allocation: a shortened text keeps old bytes past its end.
    text.resize(text.capacity());
    if (!text.empty())
        platform::SecureZero(text.data(), text.size());
    text.clear();
}

} // namespace orvix::cvsgui
