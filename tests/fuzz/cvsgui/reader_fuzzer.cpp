// Feeds arbitrary bytes to the cvsgui message reader: every input must end in a message or
// a clean failure, without reading out of bounds or allocating without limit. Whatever is
// read must survive a write and a second read unchanged.
#include "engine/cvsgui_wire.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace orvix::cvsgui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (RegisterStandardKinds(), true);
    (void)registered;
    ClearWireError();
    BufferSource source(std::string_view(reinterpret_cast<const char*>(data), size));
    Message message;
    while (source.remaining() > 0 && ReadMessage(source, message)) {
        if (message.text.size() >= static_cast<std::size_t>(kMaxStringLength)) {
            DestroyMessage(message);
            continue; // an unterminated text of the full size cannot be sent back
        }
        WriteBuffer buffer;
        StringSink sink;
        if (!WriteMessage(buffer, sink, message) || !FlushWrites(buffer, sink))
            std::abort();
        BufferSource again(sink.bytes);
        Message copy;
        if (!ReadMessage(again, copy) || copy.kind != message.kind || copy.text != message.text ||
            copy.flag != message.flag || copy.exitCode != message.exitCode || again.remaining())
            std::abort();
        DestroyMessage(copy);
        DestroyMessage(message);
    }
    ClearWireError();
    return 0;
}
