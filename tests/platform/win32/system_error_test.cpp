// System error texts on Windows: a Windows error code with FormatMessageW's text.
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace orvix::platform {
namespace {

// Pins the layout "Error[code]: text, in: place" by checking its head and tail apart, since the
// text between them is the system's own and depends on its language.
TEST(WindowsSystemErrorTest, FormatsTheSystemsTextWithoutItsLineEnd) {
    const std::string text = FormatSystemError(ERROR_FILE_NOT_FOUND, "CreateProcess");
    const std::string head = "Error[2]: ";
    const std::string tail = ", in: CreateProcess";
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_EQ(FormatSystemError(ERROR_ACCESS_DENIED).substr(0, 9), "Error[5]:");
    // 0x7FFF0000 is 2147418112 in decimal; the system has no text for it, so the middle stays
    // empty.
    EXPECT_EQ(FormatSystemError(0x7FFF0000, "X"), "Error[2147418112]: , in: X");
}

} // namespace
} // namespace orvix::platform
