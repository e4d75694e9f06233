// The command-line host's writer on every kind of stream it meets: everything arrives, in
// order, through slow readers; and after a stop a stream nobody reads is given up.
#include "hosts/cli/console_writer.h"
#include "platform/pty.h"
#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace orvix::cli {
namespace {

using platform::UniqueFd;

// What the writer writes to and where the test reads it back.
struct Stream {
    UniqueFd writeEnd;
    UniqueFd readEnd;  // none for a file, which is read back by its path
    std::string path;  // the file's
};

struct StreamKind {
    const char* name;
    std::function<bool(Stream&)> open;
};

bool OpenPipe(Stream& s) { return platform::MakePipe(s.readEnd, s.writeEnd); }

bool OpenSocket(Stream& s) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    s.readEnd.reset(ends[0]);
    s.writeEnd.reset(ends[1]);
    return true;
}

bool OpenTerminal(Stream& s) {
    platform::PseudoTerminal terminal;
    if (platform::OpenPseudoTerminal(terminal) != 0)
        return false;
    s.readEnd = std::move(terminal.master);
    s.writeEnd.reset(::open(terminal.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!s.writeEnd)
        return false;
    termios modes{};
    ::tcgetattr(s.writeEnd.get(), &modes);
    ::cfmakeraw(&modes); // bytes as they are: no line feed becomes CR LF
    return ::tcsetattr(s.writeEnd.get(), TCSANOW, &modes) == 0;
}

bool OpenFile(Stream& s) {
    char pattern[] = "/tmp/orvix-writer-XXXXXX";
    s.writeEnd.reset(::mkstemp(pattern));
    s.path = pattern;
    return s.writeEnd.valid();
}

std::string ReadFileBack(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// Lines that tell where a byte went missing or came twice.
std::string Numbered(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i)
        text += "line " + std::to_string(i) + " of the client's output\n";
    return text;
}

class ConsoleWriterTest : public ::testing::TestWithParam<StreamKind> {};

TEST_P(ConsoleWriterTest, EverythingArrivesInOrderThroughASlowReader) {
    Stream stream;
    ASSERT_TRUE(GetParam().open(stream)) << GetParam().name;
    // Pieces from a single line to several times what any of these streams holds.
    const std::string pieces[] = {Numbered(0, 1), Numbered(1, 40'000), Numbered(40'001, 3),
                                  Numbered(40'004, 100'000)};
    std::string expected;
    for (const auto& piece : pieces)
        expected += piece;

    std::string received;
    std::thread reader;
    if (stream.readEnd.valid()) {
        reader = std::thread([&] {
            char buffer[3000];
            while (received.size() < expected.size()) {
                const ssize_t n = ::read(stream.readEnd.get(), buffer, sizeof buffer);
                if (n <= 0)
                    break;
                received.append(buffer, static_cast<std::size_t>(n));
                if (received.size() % 7 == 0)
                    std::this_thread::yield();
            }
        });
    }
    {
        ConsoleWriter writer(stream.writeEnd.get(), -1);
        for (const auto& piece : pieces)
            EXPECT_TRUE(writer.Write(piece));
    }
    if (reader.joinable())
        reader.join();
    else
        received = ReadFileBack(stream.path);
    if (!stream.path.empty())
        ::unlink(stream.path.c_str());
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "the bytes differ";
}

TEST_P(ConsoleWriterTest, AfterAStopAStreamNobodyReadsIsGivenUp) {
    Stream stream;
    ASSERT_TRUE(GetParam().open(stream));
    if (!stream.readEnd.valid())
        GTEST_SKIP() << "a file takes everything";
    UniqueFd stopRead, stopWrite;
    ASSERT_TRUE(platform::MakePipe(stopRead, stopWrite));
    ConsoleWriter writer(stream.writeEnd.get(), stopRead.get());
    std::atomic<bool> ended{false};
    bool result = true;
    std::thread writing([&] {
        // More than the stream holds: the writer waits for a reader that never comes.
        result = writer.Write(Numbered(0, 200'000));
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(ended) << "the stream took everything without a reader";
    ASSERT_EQ(::write(stopWrite.get(), "x", 1), 1);
    writing.join(); // within the grace after the stop
    EXPECT_FALSE(result);
    // A given-up stream drops later text at once.
    EXPECT_FALSE(writer.Write("later\n"));
}

INSTANTIATE_TEST_SUITE_P(Streams, ConsoleWriterTest,
                         ::testing::Values(StreamKind{"Pipe", OpenPipe},
                                           StreamKind{"Socket", OpenSocket},
                                           StreamKind{"Terminal", OpenTerminal},
                                           StreamKind{"File", OpenFile}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvix::cli
