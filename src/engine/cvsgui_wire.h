// The cvsgui wire format: framed messages made of big-endian 32-bit integers, single bytes
// and counted strings, exchanged over the two protocol pipes. Decoding reads from a
// ByteSource, so a pipe and a plain byte buffer feed it alike; encoding goes through a
// 512-byte write buffer in front of a ByteSink.
//
// This file depends on the standard library only (the fuzzer builds it on its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvix::cvsgui {

enum MessageKind : std::int32_t {
    MsgQuit = 0,    // int32 exit code
    MsgGetEnv = 1,  // byte empty flag; string text
    MsgConsole = 2, // byte error flag; int32 length; string text
};

// A received string longer than this (or with a negative length) is a failed read.
inline constexpr std::int32_t kMaxStringLength = 1 << 20;
inline constexpr std::size_t kWriteBufferSize = 512;
// Upper bound of the kind table.
inline constexpr std::int32_t kMaxMessageKinds = 16;

struct Message {
    std::int32_t kind = MsgQuit;
    std::int32_t exitCode = 0; // MsgQuit
    bool flag = false;         // MsgGetEnv: no value; MsgConsole: standard error
    bool hasText = false;      // false: the string was absent (length 0 on the wire)
    std::string text;          // MsgGetEnv: name or value; MsgConsole: the text
};

// Reads exactly size bytes or fails.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    [[nodiscard]] virtual bool Read(char* data, std::size_t size) = 0;
};

// Writes all size bytes or fails.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    [[nodiscard]] virtual bool Write(const char* data, std::size_t size) = 0;
};

// A ByteSource over bytes in memory (tests and the fuzzer).
class BufferSource final : public ByteSource {
public:
    // The bytes are not copied: they must outlive the source.
    explicit BufferSource(std::string_view bytes) : bytes_(bytes) {}
    bool Read(char* data, std::size_t size) override;
    std::size_t remaining() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// A ByteSink that appends to a string (tests).
class StringSink final : public ByteSink {
public:
    bool Write(const char* data, std::size_t size) override {
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
};

// Outgoing bytes wait here until 512 are reached or an answer is complete.
struct WriteBuffer {
    char data[kWriteBufferSize] = {};
    std::size_t fill = 0;
};

// Network byte order, done by hand.
void EncodeInt32(std::int32_t value, char out[4]);
std::int32_t DecodeInt32(const char in[4]);

// The operations of one message kind.
struct MessageKindOps {
    bool (*read)(ByteSource& source, Message& message) = nullptr;
    bool (*write)(WriteBuffer& buffer, ByteSink& sink, const Message& message) = nullptr;
    void (*destroy)(Message& message) = nullptr;
};

// A later registration of the same kind replaces the earlier one. Kinds outside
// [0, kMaxMessageKinds) are refused.
bool RegisterMessageKind(std::int32_t kind, const MessageKindOps& ops);
// Registers MsgQuit, MsgGetEnv and MsgConsole.
void RegisterStandardKinds();

// The sticky error: set by any failed read or write; while set, every message read and
// write fails. Closing a record (and opening one) clears it.
bool WireFailed();
void ClearWireError();
// What the peer sent that the protocol does not allow ("a message of unknown kind 7", "a
// text length of -1 bytes"); empty when the reads failed for want of data (the peer ended)
// or nothing failed.
std::string WireFault();

// Reads one message: its kind, then the kind's payload. A kind without operations fails.
[[nodiscard]] bool ReadMessage(ByteSource& source, Message& message);
// Appends one message to the buffer, writing full 512-byte blocks to the sink.
[[nodiscard]] bool WriteMessage(WriteBuffer& buffer, ByteSink& sink, const Message& message);
// Writes what the buffer holds and empties it (the bytes are wiped).
[[nodiscard]] bool FlushWrites(WriteBuffer& buffer, ByteSink& sink);
// Releases what a read message holds; its text is wiped first.
void DestroyMessage(Message& message);

// Overwrites the bytes of a text and empties it, so that a secret does not linger in freed
// memory.
void WipeText(std::string& text);

} // namespace orvix::cvsgui
