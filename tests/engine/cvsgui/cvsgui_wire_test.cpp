/*
 * Checks the message codec from both sides: bytes put together by hand go through ReadMessage, and
 * messages go through WriteMessage into a sink whose bytes are compared or read back. Int and Str
 * build the pieces of a message, and a BufferSource hands them to the reader. On the write side,
 * bytes gather in a WriteBuffer and reach the StringSink in full blocks or on FlushWrites. A
 * failure sets an error shared by reader and writer that outlasts the call, so the fixture clears
 * it around each test.
 */
#include "engine/cvsgui_wire.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvix::cvsgui;

namespace {

// Uses the encoder under test, so the bytes other tests expect rest on IntegersAreBigEndian, which
// compares it with literals. The explicit length keeps zero bytes in the string.
std::string Int(std::int32_t v) {
    char b[4];
    EncodeInt32(v, b);
    return std::string(b, 4);
}

// The count includes the closing zero byte: "abc" becomes the count 4 followed by a, b, c and 0.
std::string Str(const std::string& text) {
    return Int(static_cast<std::int32_t>(text.size() + 1)) + text + '\0';
}

class WireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test, so registering the same kinds again in one process has to be
        // harmless.
        RegisterStandardKinds();
        ClearWireError();
    }
    void TearDown() override { ClearWireError(); }
};

TEST_F(WireTest, IntegersAreBigEndian) {
    EXPECT_EQ(Int(0x01020304), std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(Int(-2), std::string("\xff\xff\xff\xfe", 4));
    // Covers both signs, the carry from one byte into the next (255 to 256) and the two ends of
    // the 32-bit range.
    for (std::int32_t v : {0, 1, -1, 255, 256, 0x7fffffff, static_cast<std::int32_t>(0x80000000)}) {
        const std::string bytes = Int(v);
        EXPECT_EQ(DecodeInt32(bytes.data()), v);
    }
}

TEST_F(WireTest, ReadsEachKind) {
    Message m;
    const std::string quitBytes = Int(MsgQuit) + Int(3);
    BufferSource quit(quitBytes);
    ASSERT_TRUE(ReadMessage(quit, m));
    EXPECT_EQ(m.kind, MsgQuit);
    EXPECT_EQ(m.exitCode, 3);

    // After the kind come one flag byte and the counted string.
    const std::string envBytes = Int(MsgGetEnv) + std::string(1, '\0') + Str("CVSROOT");
    BufferSource env(envBytes);
    ASSERT_TRUE(ReadMessage(env, m));
    EXPECT_EQ(m.kind, MsgGetEnv);
    EXPECT_TRUE(m.hasText);
    EXPECT_EQ(m.text, "CVSROOT");

    // The 6 is the text length without the closing zero, while the count that Str adds is 7.
    const std::string consoleBytes =
        Int(MsgConsole) + std::string(1, '\1') + Int(6) + Str("hello\n");
    BufferSource console(consoleBytes);
    ASSERT_TRUE(ReadMessage(console, m));
    EXPECT_EQ(m.kind, MsgConsole);
    EXPECT_TRUE(m.flag);
    EXPECT_EQ(m.text, "hello\n");
    // The closing zero must be consumed too, or the next message on the stream would start one
    // byte early.
    EXPECT_EQ(console.remaining(), 0u);
}

struct StringCase {
    const char* name;
    std::string stringBytes; // the counted string as it arrives
    bool ok;
    bool hasText;
    std::string text;
};

class WireStringTest : public WireTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(WireStringTest, DecodesTheCountedString) {
    const StringCase& c = GetParam();
    const std::string sourceBytes = Int(MsgGetEnv) + std::string(1, '\0') + c.stringBytes;
    BufferSource source(sourceBytes);
    Message m;
    EXPECT_EQ(ReadMessage(source, m), c.ok);
    EXPECT_EQ(WireFailed(), !c.ok);
    // After a failed read the contents of the message are left open, so the failing rows give
    // hasText and text only as fillers.
    if (c.ok) {
        EXPECT_EQ(m.hasText, c.hasText);
        EXPECT_EQ(m.text, c.text);
    }
}

// Count 0 means there is no string, while count 1 with a lone zero byte is a string that is
// present and empty. The closing zero is optional: count 3 with "abc" keeps all three characters.
// A zero inside the counted bytes ends the text early, so "ab\0c" reads as "ab". ShortData
// promises 10 bytes and brings 3.
INSTANTIATE_TEST_SUITE_P(
    Strings, WireStringTest,
    ::testing::Values(StringCase{"Absent", Int(0), true, false, ""},
                      StringCase{"EmptyText", Int(1) + std::string(1, '\0'), true, true, ""},
                      StringCase{"Terminated", Str("abc"), true, true, "abc"},
                      StringCase{"NotTerminated", Int(3) + "abc", true, true, "abc"},
                      StringCase{"InnerZeroEndsText", Int(4) + std::string("ab\0c", 4), true, true,
                                 "ab"},
                      StringCase{"Negative", Int(-1), false, false, ""},
                      StringCase{"TwoGiB", Int(0x7fffffff), false, false, ""},
                      StringCase{"OneMiBAndOne", Int((1 << 20) + 1), false, false, ""},
                      StringCase{"ShortData", Int(10) + "abc", false, false, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WireTest, UnknownKindAndShortDataFail) {
    // Two unregistered kinds, a quit message whose exit code stops after two bytes, and a kind
    // that is itself cut short.
    for (const std::string& bytes :
         {Int(7), Int(-1), Int(MsgQuit) + "\x01\x02", std::string("\0\0", 2)}) {
        // Without this, the error from the round before would make the later rounds fail whatever
        // their bytes are.
        ClearWireError();
        BufferSource source(bytes);
        Message m;
        EXPECT_FALSE(ReadMessage(source, m));
        EXPECT_TRUE(WireFailed());
    }
}

TEST_F(WireTest, ConsoleLengthNeverReachesPastTheText) {
    Message m;
    const std::string shorterBytes = Int(MsgConsole) + std::string(1, '\0') + Int(2) + Str("hello");
    BufferSource shorter(shorterBytes);
    ASSERT_TRUE(ReadMessage(shorter, m));
    EXPECT_EQ(m.text, "he");
    // The length field can shorten the text but not extend it: 2 cuts "hello" to "he", while 99
    // still gives the five characters that arrived.
    const std::string longerBytes = Int(MsgConsole) + std::string(1, '\0') + Int(99) + Str("hello");
    BufferSource longer(longerBytes);
    ASSERT_TRUE(ReadMessage(longer, m));
    EXPECT_EQ(m.text, "hello");
}

TEST_F(WireTest, ErrorIsStickyUntilCleared) {
    const std::string badBytes = Int(9);
    BufferSource bad(badBytes);
    Message m;
    EXPECT_FALSE(ReadMessage(bad, m));
    // This message is well formed; it is refused because of the earlier unknown kind, and writing
    // is blocked by the same error.
    const std::string goodBytes = Int(MsgQuit) + Int(0);
    BufferSource good(goodBytes);
    EXPECT_FALSE(ReadMessage(good, m));
    WriteBuffer buffer;
    StringSink sink;
    EXPECT_FALSE(WriteMessage(buffer, sink, m));
    ClearWireError();
    const std::string againBytes = Int(MsgQuit) + Int(0);
    BufferSource again(againBytes);
    EXPECT_TRUE(ReadMessage(again, m));
}

TEST_F(WireTest, EmptyAnswerHasFlagAndOneZeroByte) {
    Message answer;
    answer.kind = MsgGetEnv;
    answer.flag = true;
    WriteBuffer buffer;
    StringSink sink;
    ASSERT_TRUE(WriteMessage(buffer, sink, answer));
    EXPECT_TRUE(sink.bytes.empty()); // still buffered
    ASSERT_TRUE(FlushWrites(buffer, sink));
    // An empty text is sent as count 1 and a zero byte, not as count 0, which the reader would
    // take for no string. The whole answer is 4 + 1 + 4 + 1 = 10 bytes.
    EXPECT_EQ(sink.bytes, Int(MsgGetEnv) + std::string(1, '\1') + Int(1) + std::string(1, '\0'));
    EXPECT_EQ(buffer.fill, 0u);
}

TEST_F(WireTest, WritesRoundTripThroughTheReaderInFullBlocks) {
    Message out;
    out.kind = MsgConsole;
    // The message takes 1314 bytes: 4 for the kind, 1 for the flag, 4 for the length, 4 for the
    // count and 1301 for the text with its zero. That must span two whole blocks but not three, so
    // a change of kWriteBufferSize may need another text length here.
    out.text = std::string(1300, 'x');
    WriteBuffer buffer;
    StringSink sink;
    ASSERT_TRUE(WriteMessage(buffer, sink, out));
    EXPECT_EQ(sink.bytes.size(), 2 * kWriteBufferSize);
    ASSERT_TRUE(FlushWrites(buffer, sink));
    BufferSource source(sink.bytes);
    Message in;
    ASSERT_TRUE(ReadMessage(source, in));
    EXPECT_EQ(in.text, out.text);
    EXPECT_FALSE(in.flag);
}

TEST_F(WireTest, WipeTextEmptiesTheText) {
    std::string secret = "hunter2";
    WipeText(secret);
    EXPECT_TRUE(secret.empty());
}

} // namespace
