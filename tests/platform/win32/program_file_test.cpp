// What Windows starts as a program: an .exe or .com file, never a folder or a batch file.
#include "platform/program_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix::platform {
namespace {

TEST(WindowsProgramFileTest, OnlyProgramFilesCountAsExecutable) {
    test::TempDir folder;
    EXPECT_EQ(GetProgramFileKind(ORVIX_TEST_CHILD), ProgramFileKind::Executable);
    EXPECT_EQ(GetProgramFileKind(folder / "missing.exe"), ProgramFileKind::Missing);
    EXPECT_EQ(GetProgramFileKind(""), ProgramFileKind::Missing);
    EXPECT_EQ(GetProgramFileKind(folder.path()), ProgramFileKind::NotExecutable);
    test::WriteFile(folder / "run.bat", "@echo off\r\n");
    EXPECT_EQ(GetProgramFileKind(folder / "run.bat"), ProgramFileKind::NotExecutable);
    test::WriteFile(folder / "notes.txt", "text\r\n");
    EXPECT_EQ(GetProgramFileKind(folder / "notes.txt"), ProgramFileKind::NotExecutable);
}

} // namespace
} // namespace orvix::platform
