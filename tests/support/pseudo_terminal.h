// A test fixture with a pseudo-terminal: the code under test talks to the slave device
// (slave_), the test plays the user on the master.
#pragma once

#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <string>

namespace orvix::test {

class PseudoTerminalTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Types text as the user would.
    void Type(const std::string& text);
    // Everything the terminal showed, read until it stays quiet for quietMs.
    std::string Screen(int quietMs = 300);
    // True once the terminal's echo is off (within a minute).
    bool WaitForEchoOff();

    platform::UniqueFd master_;
    // One slave descriptor kept open, so that the master never sees a hang-up.
    platform::UniqueFd keep_;
    std::string slave_;
};

} // namespace orvix::test
