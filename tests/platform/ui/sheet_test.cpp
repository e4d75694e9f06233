/*
 * Tests property sheets, mostly through which pages get called: a page is initialised when it is
 * first shown, and only such pages are applied or cancelled later. CountingPage records the calls,
 * and the Sheets fixture puts three of them on a sheet that the automation hook then operates. The
 * remaining tests cover file filter conversion, the text of combo boxes and the key modifier
 * override.
 */
#include "platform/ui/automation.h"
#include "platform/ui/controls.h"
#include "platform/ui/property_sheet.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace orvix::platform::ui {
namespace {

// Counts the calls that the sheet makes. Setting refuse makes OnApply return false, which is how a
// page vetoes OK.
class CountingPage : public CPropertyPage {
public:
    CountingPage(int id, const QString& title) : CPropertyPage(id, title) {}
    int inits = 0, applies = 0, cancels = 0;
    bool refuse = false;
    void OnInitDialog() override { ++inits; }
    bool OnApply() override {
        ++applies;
        return !refuse;
    }
    void OnCancel() override { ++cancels; }
};

class Sheets : public test::UiTest {
protected:
    // The order of adding fixes the indexes that the tests use: 0 is a, 1 is b and 2 is c.
    Sheets() : sheet("Options", true) {
        a = new CountingPage(180, "WinCvs");
        b = new CountingPage(179, "Orvix");
        c = new CountingPage(178, "CVS");
        sheet.AddPage(a);
        sheet.AddPage(b);
        sheet.AddPage(c);
    }
    CPropertySheet sheet;
    CountingPage* a;
    CountingPage* b;
    CountingPage* c;
};

TEST_F(Sheets, OnlyShownPagesTakePartInOk) {
    // The sheet opens on b and the hook then picks c by its title. The page a is never shown, so
    // its counters stay at zero even though the sheet closes with OK.
    sheet.SetActivePage(1);
    test::LambdaAutomation automation;
    automation.onDialog = [](QDialog& d) {
        auto* apply = FindControl<QPushButton>(d, ID_APPLY_NOW);
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(PickControlItem(d, "12320", "CVS"));
        return ClickControl(d, "1");
    };
    test::ScopedAutomation scope(automation);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a->inits, 0);
    EXPECT_EQ(b->inits, 1);
    EXPECT_EQ(c->inits, 1);
    EXPECT_EQ(a->applies, 0);
    EXPECT_EQ(b->applies, 1);
    EXPECT_EQ(c->applies, 1);
    EXPECT_EQ(sheet.ActiveIndex(), 2);
}

TEST_F(Sheets, APageThatRefusesKeepsTheSheetOpenOnIt) {
    c->refuse = true;
    test::LambdaAutomation automation;
    automation.onDialog = [&](QDialog& d) {
        // The id 12320 addresses the tabs, and "#2" picks by index instead of title. Going to c
        // and back to a leaves b as the one page never shown.
        PickControlItem(d, "12320", "#2");
        PickControlItem(d, "12320", "#0");
        c->SetModified();
        EXPECT_TRUE(FindControl<QPushButton>(d, ID_APPLY_NOW)->isEnabled());
        ClickControl(d, "1");
        EXPECT_TRUE(d.isVisible());
        // OK was pressed while a was in front, and the refusal by c brought c forward.
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 2);
        return ClickControl(d, "2");
    };
    test::ScopedAutomation scope(automation);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(a->cancels, 1);
    // Never shown, so not cancelled either.
    EXPECT_EQ(b->cancels, 0);
    EXPECT_EQ(c->cancels, 1);
}

TEST(FileFilters, BecomeQtFilters) {
    // The input alternates label and pattern, split by bars and ended by two. Qt wants the pattern
    // in parentheses after the label, and "*.*" becomes "*" so that names without a dot match as
    // well.
    EXPECT_EQ(QtFileFilter("Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||").toStdString(),
              "Executable Files (*.exe);;All Files (*)");
}

class Controls : public test::UiTest {};

TEST_F(Controls, ComboTextIsTheSelectedItemElseTheEditText) {
    QComboBox list;
    list.addItems({"Full", "Quiet"});
    list.setCurrentIndex(1);
    EXPECT_EQ(GetComboText(list), "Quiet");
    QComboBox edit;
    edit.setEditable(true);
    edit.addItems({"cvs", "/usr/bin/cvs"});
    edit.setCurrentIndex(1);
    EXPECT_EQ(GetComboText(edit), "/usr/bin/cvs");
    // Typing leaves the current index at 1, so the edit text has to win over the item selected
    // there.
    edit.setEditText("typed");
    EXPECT_EQ(GetComboText(edit), "typed");
}

TEST_F(Controls, ModifiersCanBeSetForScripts) {
    SetKeyModifiersOverride(KeyModifiers{true, false, false});
    EXPECT_TRUE(GetKeyModifiers().shift);
    // Clearing the override goes back to the real keyboard and keeps the setting from reaching
    // other tests.
    SetKeyModifiersOverride(std::nullopt);
    EXPECT_FALSE(GetKeyModifiers().control);
}

} // namespace
} // namespace orvix::platform::ui
