// The Options sheet's views offscreen, driven as a user would: the rules come from the page
// models, the values reach the settings and, on OK and Apply, the registry.
#include "../../platform/ui/ui_test_support.h"
#include "dialogs/aic_integration.h"
#include "platform/registry/registry.h"
#include "platform/ui/automation.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_script.h"
#include "settings/settings.h"
#include "settings/ui/options/option_pages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <sys/stat.h>

#include <deque>

namespace orvix::settings::ui {
namespace {

using platform::MessageAnswer;
using platform::ui::ClickControl;
using platform::ui::FindControl;
using platform::ui::PickControlItem;
using platform::ui::SetControlCheck;
using platform::ui::SetControlText;

// A partner that is present on every machine, so the text in the AIC dialog does not depend on
// what is installed.
class FakePartner final : public CInterfaceBase {
public:
    FakePartner() : CInterfaceBase("WndTabs") {}
    bool IsPresent() const override { return true; }
    std::string GetVersionString() const override { return "3.1"; }
};

// A sheet run with a user's actions, the pickers' answers and the message boxes seen.
class OptionsViews : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetSettingsToDefaults();
        // Modal dialogs block their caller, so the user's part is played from these hooks while
        // DoModal is still running. They capture the fixture, which owns both them and the lists
        // they fill.
        automation_.onDialog = [this](QDialog& dialog) { return OnDialog(dialog); };
        automation_.onBox = [this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            MessageAnswer answer = MessageAnswer::Ok;
            // Answers are used up in the order in which the boxes appear. With none left a box
            // gets OK, so tests queue answers only where the choice matters.
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return std::optional<MessageAnswer>(answer);
        };
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    options::COptionsSheet::Services Services() {
        options::COptionsSheet::Services services;
        // Without an argument the save goes to the process-wide registry, the one that Stored
        // reads.
        services.saveSettings = [] { return SaveSettings(); };
        services.makeToolbar = [this](std::string& message) {
            ++toolbarsMade;
            message = "The Orvix toolbar was created again.";
            return true;
        };
        // The AIC dialog's own view, with one partner present.
        services.openAic = [] {
            // The partner, the list and the model are locals that the dialog refers to. That works
            // because DoModal returns only once the dialog is closed.
            const FakePartner wndTabs;
            const std::vector<const CInterfaceBase*> partners{&wndTabs};
            AicIntegrationModel model(partners);
            dialogs::CAICIntegrationDlg(model).DoModal();
        };
        return services;
    }

    // Runs the sheet; act does what the user does and clicks OK or Cancel.
    int Run(options::COptionsSheet& model, std::function<void(QDialog&)> act) {
        // Stored before DoModal starts, since OnDialog calls it as soon as the sheet appears.
        act_ = std::move(act);
        COptionsSheetView sheet(model);
        return sheet.DoModal();
    }

    // Told apart by title or object name: the sheet is handed to the test's own actions, a file or
    // folder picker gets the next queued path, and any other dialog is noted and closed with OK.
    bool OnDialog(QDialog& dialog) {
        if (dialog.windowTitle() == "Options") {
            act_(dialog);
            return true;
        }
        if (dialog.objectName() == "BrowseForFolder" || dialog.objectName() == "BrowseForFile") {
            pickerTitles.push_back(dialog.windowTitle().toStdString());
            // A picker that no test path was queued for is cancelled, which is control 2; control
            // 1 is OK.
            if (picks.empty())
                return ClickControl(dialog, "2");
            SetControlText(dialog, "path", QString::fromStdString(picks.front()));
            picks.pop_front();
            return ClickControl(dialog, "1");
        }
        opened.push_back(dialog.objectName().toStdString() + " " +
                         dialog.windowTitle().toStdString());
        // Only a dialog with list 1220 adds partner lines, so the vector stays empty for the plain
        // text dialogs.
        if (auto* list = FindControl<QListWidget>(dialog, 1220))
            for (int i = 0; i < list->count(); ++i)
                partnerLines.push_back(list->item(i)->text().toStdString());
        return ClickControl(dialog, "1");
    }

    // Tries a combo box, then an edit box, and takes what is left for a label. The id must belong
    // to one of these three.
    static QString Text(QDialog& d, int id) {
        if (auto* combo = FindControl<QComboBox>(d, id))
            return combo->currentText();
        if (auto* edit = FindControl<QLineEdit>(d, id))
            return edit->text();
        return FindControl<QLabel>(d, id)->text();
    }
    static bool Enabled(QDialog& d, int id) { return FindControl<QWidget>(d, id)->isEnabled(); }
    static bool ApplyEnabled(QDialog& d) { return Enabled(d, platform::ui::ID_APPLY_NOW); }

    // Gives any stored value as text so that one comparison serves both types: a DWORD of 8 is
    // "8", and a value that is not there is "missing".
    std::string Stored(const char* name) {
        auto value = platform::Registry::Default().GetValue(platform::Hive::CurrentUser,
                                                            SettingsKey(), name);
        if (!value)
            return "missing";
        return value->type == platform::RegValueType::Dword ? std::to_string(value->dword)
                                                            : value->text;
    }

    std::string MakeProgram(const std::string& relative, bool executable) {
        const std::string path = temp_ / relative;
        // The part before the last slash is the folder, which has to exist before the file can be
        // written.
        test::MakeDirs(path.substr(0, path.rfind('/')));
        test::WriteFile(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }

    // Must stay ahead of scope_, which is built with a reference to it and is destroyed first.
    test::LambdaAutomation automation_;
    test::ScopedAutomation scope_{automation_};
    std::function<void(QDialog&)> act_;
    std::deque<std::string> picks;
    std::deque<MessageAnswer> answers;
    std::vector<std::string> boxes, pickerTitles, opened, partnerLines;
    int toolbarsMade = 0;
};

TEST_F(OptionsViews, CvsPageEnablingKeepsTheLevelAndTheHomeText) {
    CVSCvsUseEnvHome = 0;
    CVSCvsHome = "/home/someone";
    options::COptionsSheet model(Services());
    const int result = Run(model, [&](QDialog& d) {
        // Control 12320 is the tab control, and picking an item by its title turns to that page.
        ASSERT_TRUE(PickControlItem(d, "12320", "CVS"));
        EXPECT_TRUE(Enabled(d, 1106));
        EXPECT_FALSE(Enabled(d, 1076)); // TTY while the protocol is off
        ASSERT_TRUE(SetControlCheck(d, "1046", false));
        EXPECT_FALSE(Enabled(d, 1106));
        EXPECT_TRUE(Enabled(d, 1145)); // the up-down control stays
        // Greying a box must not clear it: the level is still in the control when OK reads the
        // page.
        EXPECT_EQ(Text(d, 1106), "8");
        ASSERT_TRUE(SetControlCheck(d, "1077", true));
        EXPECT_FALSE(Enabled(d, 1088));
        EXPECT_FALSE(Enabled(d, 1008));
        EXPECT_EQ(Text(d, 1088), "/home/someone");
        ASSERT_TRUE(SetControlCheck(d, "1048", true));
        EXPECT_TRUE(Enabled(d, 1076));
        // Ticked while the protocol is on. Turning the protocol off on the next line greys the box
        // but leaves the tick, which is why CVSShowTTY is stored as 1 at the end.
        ASSERT_TRUE(SetControlCheck(d, "1076", true));
        ASSERT_TRUE(SetControlCheck(d, "1048", false));
        EXPECT_FALSE(Enabled(d, 1076));
        EXPECT_TRUE(ApplyEnabled(d));
        // Control 1 is OK. It closes the sheet, so it comes after the checks that need the
        // controls.
        ClickControl(d, "1");
    });
    EXPECT_EQ(result, platform::ui::IDOK);
    EXPECT_EQ(CVSTCP_IP, 0);
    EXPECT_EQ(CVSCompressionLevel, 8);
    EXPECT_EQ(CVSCvsUseEnvHome, 1);
    EXPECT_EQ(CVSCvsHome, "/home/someone");
    // OK wrote the registry at once.
    EXPECT_EQ(Stored("CVSTCP_IP"), "0");
    EXPECT_EQ(Stored("CVSCompressionLevel"), "8");
    EXPECT_EQ(Stored("CVSShowTTY"), "1");
}

TEST_F(OptionsViews, ALimitOfZeroGreysTheLabel) {
    options::COptionsSheet model(Services());
    // The label has to follow each edit of box 1116 while the sheet is open, not only when the
    // page is applied.
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "Orvix"));
        EXPECT_TRUE(Enabled(d, 1200));
        ASSERT_TRUE(SetControlText(d, "1116", "0"));
        EXPECT_FALSE(Enabled(d, 1200));
        ASSERT_TRUE(SetControlText(d, "1116", "3"));
        EXPECT_TRUE(Enabled(d, 1200));
        // Zero greys the label but lies within the range, so OK accepts and stores it.
        ASSERT_TRUE(SetControlText(d, "1116", "0"));
        ClickControl(d, "1");
    });
    EXPECT_EQ(OrvixWizardDiffWarningLimit, 0);
}

TEST_F(OptionsViews, OutOfRangeNumbersGiveTheRangeMessageAndKeepThePage) {
    options::COptionsSheet model(Services());
    const int result = Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "CVS"));
        ASSERT_TRUE(SetControlText(d, "1106", "12"));
        ClickControl(d, "1");
        // One box, the sheet still open and the setting still 8: a failed check stops OK before
        // anything is copied.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Please enter an integer between 0 and 9.");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(CVSCompressionLevel, 8);
        // Another page is not reached while the value is wrong.
        PickControlItem(d, "12320", "Orvix");
        // Index 2 is the CVS page, so the sheet has stayed where it was.
        EXPECT_EQ(FindControl<QTabWidget>(d, 12320)->currentIndex(), 2);
        // The highest level allowed. With it in the box, the page change that was refused a moment
        // ago goes through.
        ASSERT_TRUE(SetControlText(d, "1106", "9"));
        ASSERT_TRUE(PickControlItem(d, "12320", "Orvix"));
        // One above the highest limit; 999 further down is the limit itself and passes.
        ASSERT_TRUE(SetControlText(d, "1116", "1000"));
        ClickControl(d, "1");
        // Looks at the last box, because the count by now depends on what the blocked page change
        // has shown.
        EXPECT_EQ(boxes.back(), "Please enter an integer between 0 and 999.");
        EXPECT_TRUE(d.isVisible());
        ASSERT_TRUE(SetControlText(d, "1116", "999"));
        ClickControl(d, "1");
    });
    EXPECT_EQ(result, platform::ui::IDOK);
    EXPECT_EQ(CVSCompressionLevel, 9);
    EXPECT_EQ(OrvixWizardDiffWarningLimit, 999);
}

TEST_F(OptionsViews, ChoosingAHomeFolderDoesNotEnableApplyButOkStoresIt) {
    // With HOME taken from the environment, the box and its browse button would be grey and the
    // click below could not work.
    CVSCvsUseEnvHome = 0;
    test::MakeDirs(temp_ / "cvs home");
    picks.push_back(temp_ / "cvs home");
    options::COptionsSheet model(Services());
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "CVS"));
        ASSERT_TRUE(ClickControl(d, "1008"));
        EXPECT_EQ(Text(d, 1088).toStdString(), temp_ / "cvs home");
        // The new text is in the box, but this browse button does not mark the page as modified.
        EXPECT_FALSE(ApplyEnabled(d));
        // OK reads the controls whether or not Apply was enabled, so the folder is stored all the
        // same.
        ClickControl(d, "1");
    });
    ASSERT_EQ(pickerTitles.size(), 1u);
    EXPECT_EQ(pickerTitles[0], "Select HOME directory:");
    EXPECT_EQ(CVSCvsHome, temp_ / "cvs home");
    EXPECT_EQ(Stored("CVSCvsHome"), temp_ / "cvs home");
}

TEST_F(OptionsViews, CancelAfterApplyRestoresTheSettingsAndTheRegistry) {
    // Puts the defaults into the registry first, as a sheet opened after earlier use would find
    // them.
    ASSERT_TRUE(SaveSettings());
    options::COptionsSheet model(Services());
    const int result = Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "Commands"));
        ASSERT_TRUE(SetControlCheck(d, "1073", true));
        ASSERT_TRUE(PickControlItem(d, "12320", "CVS"));
        ASSERT_TRUE(PickControlItem(d, "1090", "Really quiet"));
        // Control 12321 is Apply. It covers both changed pages, although only CVS is in front at
        // this moment.
        ASSERT_TRUE(ClickControl(d, "12321"));
        EXPECT_EQ(CommandsSkipDiff, 1);
        EXPECT_EQ(Stored("CommandsSkipDiff"), "1");
        EXPECT_EQ(Stored("CVSMessages"), "2");
        // The change is stored now, so there is nothing left to apply until the next edit.
        EXPECT_FALSE(ApplyEnabled(d));
        ClickControl(d, "2");
    });
    EXPECT_EQ(result, platform::ui::IDCANCEL);
    EXPECT_EQ(CommandsSkipDiff, 0);
    EXPECT_EQ(CVSMessages, 0);
    // Cancel saves once more after an apply. Putting back only the variables would leave the
    // applied 1 and 2 in the registry.
    EXPECT_EQ(Stored("CommandsSkipDiff"), "0");
    EXPECT_EQ(Stored("CVSMessages"), "0");
}

TEST_F(OptionsViews, CancelWithoutApplyLeavesTheRegistryAlone) {
    options::COptionsSheet model(Services());
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "Commands"));
        ASSERT_TRUE(SetControlCheck(d, "1073", true));
        ClickControl(d, "2");
    });
    EXPECT_EQ(CommandsSkipDiff, 0);
    // Absent rather than "0": without an apply, Cancel does not write even the unchanged values.
    EXPECT_EQ(Stored("CommandsSkipDiff"), "missing");
}

TEST_F(OptionsViews, ProgramPickersRefuseNonExecutablesAndQuoteABlank) {
    const std::string text = MakeProgram("notes.txt", false);
    const std::string tool = MakeProgram("my tools/tkdiff", true);
    // Used in this order by the two clicks on the browse button: first the text file, then the
    // program.
    picks = {text, tool};
    options::COptionsSheet model(Services());
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "CVS"));
        ASSERT_TRUE(ClickControl(d, "1006"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("is not a program"), std::string::npos);
        // A refused file leaves the box with its old text and the page unmodified.
        EXPECT_EQ(Text(d, 1086), "tkdiff");
        EXPECT_FALSE(ApplyEnabled(d));
        ASSERT_TRUE(ClickControl(d, "1006"));
        // The folder "my tools" has a blank, so the path is quoted to stay one word when the line
        // is split.
        EXPECT_EQ(Text(d, 1086).toStdString(), "\"" + tool + "\"");
        EXPECT_TRUE(ApplyEnabled(d));
        ClickControl(d, "1");
    });
    EXPECT_EQ(CVSExternalDiffPath, "\"" + tool + "\"");
    // The new entry goes to the front of the history and the default moves behind it. Each entry
    // is now closed by \a, also the last, which the default text did without.
    EXPECT_EQ(MRUCVSExternalDiffPath, "\"" + tool + "\"\atkdiff\a");
}

TEST_F(OptionsViews, WinCvsProgramFillsStartInWithItsFolder) {
    const std::string tool = MakeProgram("gui tools/tkcvs", true);
    picks = {tool};
    options::COptionsSheet model(Services());
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "WinCvs"));
        ASSERT_TRUE(ClickControl(d, "1007"));
        EXPECT_EQ(Text(d, 1099).toStdString(), "\"" + tool + "\"");
        // The path box needs quotes because of the blank in "gui tools"; the folder goes into its
        // box without them.
        EXPECT_EQ(Text(d, 1115).toStdString(), temp_ / "gui tools/");
        EXPECT_TRUE(ApplyEnabled(d));
        // A pick from the history takes the picked program's folder.
        auto* path = FindControl<QComboBox>(d, 1099);
        // The history starts as "tkcvs -log\atkcvs", so the bare name is there to be picked.
        ASSERT_TRUE(PickControlItem(d, "1099", "tkcvs"));
        EXPECT_EQ(path->currentText(), "tkcvs");
        // A bare name has no folder to take, so the start folder of the earlier choice stays.
        EXPECT_EQ(Text(d, 1115).toStdString(), temp_ / "gui tools/");
        ClickControl(d, "1");
    });
    EXPECT_EQ(WinCvsPath, "tkcvs");
    EXPECT_EQ(WinCvsWorkingDir, temp_ / "gui tools/");
}

TEST_F(OptionsViews, TheSheetReopensOnTheLastPage) {
    {
        options::COptionsSheet model(Services());
        Run(model, [&](QDialog& d) {
            ASSERT_TRUE(PickControlItem(d, "12320", "Commands"));
            // Even a cancelled sheet remembers its page.
            ClickControl(d, "2");
        });
    }
    // A new model, so the page can reach it only through what is kept outside the first one.
    options::COptionsSheet model(Services());
    int current = -1;
    QStringList titles;
    Run(model, [&](QDialog& d) {
        auto* tabs = FindControl<QTabWidget>(d, 12320);
        current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        // Closes on the first page, which checks that the remembered page moves back and keeps
        // later sheets from opening on Commands.
        PickControlItem(d, "12320", "WinCvs");
        ClickControl(d, "1");
    });
    EXPECT_EQ(current, 3);
    EXPECT_EQ(titles, QStringList({"WinCvs", "Orvix", "CVS", "Commands", "About"}));
    EXPECT_EQ(model.StartPage(), 0);
}

TEST_F(OptionsViews, OrvixPageToolsAskAndInform) {
    options::COptionsSheet model(Services());
    // One answer for each box in turn: No to the first question, Yes to the second, then OK to the
    // message of the toolbar maker and OK to the MRU text.
    answers = {MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::Ok, MessageAnswer::Ok};
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "Orvix"));
        // These three controls are grey on this page from the start.
        EXPECT_FALSE(Enabled(d, 1038));
        EXPECT_FALSE(Enabled(d, 1010));
        EXPECT_FALSE(Enabled(d, 1078));
        ASSERT_TRUE(ClickControl(d, "1014"));
        EXPECT_EQ(toolbarsMade, 0); // asked first, and the answer was No
        ASSERT_TRUE(ClickControl(d, "1014"));
        EXPECT_EQ(toolbarsMade, 1);
        ASSERT_TRUE(ClickControl(d, "1017"));
        ClickControl(d, "2");
    });
    // The first click gives the question alone, the second the question and the result, and the
    // last button one more. That puts the result at index 2 and the MRU text at index 3.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], options::COptOrvix::kCreateToolbarQuestion);
    EXPECT_EQ(boxes[2], "The Orvix toolbar was created again.");
    EXPECT_EQ(boxes[3], options::COptOrvix::kMRUInfo);
}

TEST_F(OptionsViews, AboutPageOpensItsDialogs) {
    options::COptionsSheet model(Services());
    QString version;
    Run(model, [&](QDialog& d) {
        ASSERT_TRUE(PickControlItem(d, "12320", "About"));
        version = Text(d, 1199);
        // Each click opens a modal dialog, which OnDialog notes and closes with OK before the next
        // button is clicked.
        for (const char* button : {"1201", "1202", "1203", "1204", "1205", "1206"})
            EXPECT_TRUE(ClickControl(d, button)) << button;
        ClickControl(d, "1");
    });
    EXPECT_EQ(version.toStdString(), options::COptAbout::VersionText());
    // Object name and title as OnDialog joins them, in the order of the buttons.
    const std::vector<std::string> expected = {"190 Bug reports",     "191 Contacts",
                                               "192 License",         "193 Credits",
                                               "194 Acknowledgments", "162 AIC Integration"};
    EXPECT_EQ(opened, expected);
    // Filled from the list in the AIC dialog, the last of the six, with the partner's name and its
    // version on one line.
    EXPECT_EQ(partnerLines, std::vector<std::string>{"WndTabs 3.1"});
}

TEST_F(OptionsViews, AScriptStepWorksOnThePageItPicks) {
    std::vector<platform::ui::UiScriptStep> steps;
    std::string error;
    // The keys are control ids. The page is picked in the same step that fills its controls, and
    // although "pick" stands after "set" in the text, the values have to land on the CVS page.
    ASSERT_TRUE(platform::ui::ParseUiScript(
        R"([{"dialog": "Options", "set": {"1106": "3", "1110": "-f"}, "check": {"1048": true},
             "pick": {"12320": "CVS", "1090": "Quiet"}, "click": "1"}])",
        steps, error))
        << error;
    platform::ui::UiScriptAutomation script(std::move(steps));
    // Takes the place of the fixture's automation until the end of this test, so the script alone
    // drives the sheet.
    test::ScopedAutomation scope(script);
    options::COptionsSheet model(Services());
    // Calls the view directly instead of Run, as no action is needed from the test.
    EXPECT_EQ(COptionsSheetView(model).DoModal(), platform::ui::IDOK);
    // The single step has been used, so the sheet was closed by the script's own click on OK.
    EXPECT_EQ(script.RemainingSteps(), 0u);
    EXPECT_EQ(CVSCompressionLevel, 3);
    EXPECT_EQ(CVSOtherOptions, "-f");
    EXPECT_EQ(CVSUseCvsguiProtocol, 1);
    EXPECT_EQ(CVSMessages, 1);
    EXPECT_EQ(Stored("CVSMessages"), "1");
}

} // namespace
} // namespace orvix::settings::ui
