/*
 * Tests the folder and file pickers by letting the automation hook act on them as it does on other
 * dialogs. The last argument of a picker is both input and output: it holds the starting value,
 * takes the chosen path on OK, and is left alone on cancel.
 */
#include "platform/ui/automation.h"
#include "platform/ui/controls.h"
#include "ui_test_support.h"

#include <QDialog>

namespace orvix::platform::ui {
namespace {

// The pickers run Qt's file-system threads, which the thread checker cannot see into; these
// cases stay out of the threaded suite.
class Pickers : public test::UiTest {};

TEST_F(Pickers, TheFolderPickerTakesTheScriptsPath) {
    test::MakeDirs(temp_ / "home");
    test::LambdaAutomation automation;
    std::string title;
    automation.onDialog = [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "BrowseForFolder");
        title = d.windowTitle().toStdString();
        SetControlText(d, "path", QString::fromStdString(temp_ / "home"));
        return ClickControl(d, "1");
    };
    test::ScopedAutomation scope(automation);
    // Starts at the parent folder, so that ending at "home" proves that the path typed by the hook
    // was taken.
    std::string folder = temp_.path();
    ASSERT_TRUE(BrowseForFolder(nullptr, "Select HOME directory:", folder));
    EXPECT_EQ(title, "Select HOME directory:");
    EXPECT_EQ(folder, temp_ / "home");
}

TEST_F(Pickers, ACancelledFilePickerChangesNothing) {
    test::LambdaAutomation automation;
    // "2" is IDCANCEL, so the picker returns false and the name passed in must survive.
    automation.onDialog = [](QDialog& d) { return ClickControl(d, "2"); };
    test::ScopedAutomation scope(automation);
    std::string file = "cvs.exe";
    EXPECT_FALSE(BrowseForOpenFile(nullptr, "All Files (*.*)|*.*||", file));
    EXPECT_EQ(file, "cvs.exe");
}

} // namespace
} // namespace orvix::platform::ui
