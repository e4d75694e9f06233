/*
 * Tests how code that knows only a DialogModel gets a dialog shown. ShowDialog takes the model's
 * resource id, a registered factory builds the matching view, and the view exchanges its controls
 * directly with the model. A ScopedQtDialogHost makes this work from worker threads too, provided
 * that the UI thread pumps events meanwhile. The key modifier tests follow the same route from a
 * worker to the UI thread, and also cover the parsing of modifier names.
 */
#include "platform/dialog_host.h"
#include "platform/key_modifiers.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_views.h"
#include "platform/ui/ui_thread.h"
#include "ui_test_support.h"

#include <QLineEdit>

#include <atomic>
#include <thread>

namespace orvix::platform::ui {
namespace {

using namespace std::chrono_literals;

constexpr int kNameDialog = 9901;
constexpr int kNameEdit = 1001;
// No view is registered for this id, which WhatCannotBeShownIsCancelled relies on.
constexpr int kUnregistered = 9902;

// A dialog of one text, the smallest model and view of the pattern.
class NameModel final : public DialogModel {
public:
    int ResourceId() const override { return kNameDialog; }
    std::string name = "before";
    bool viewHadParent = false;
};

class NameView final : public CDialog {
public:
    // The view keeps a reference to the model, so the model must outlive it.
    NameView(NameModel& model, QWidget* parent) : CDialog(kNameDialog, parent), model_(model) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, kNameEdit);
        MakeButton(IDOK, QStringLiteral("OK"), true);
        model.viewHadParent = parent != nullptr;
    }

protected:
    // The exchange works on the model's own field, so a dialog that is cancelled before reading
    // back leaves the name as it was.
    void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, kNameEdit, model_.name); }

private:
    NameModel& model_;
};

// The unchecked cast holds because this factory is registered for kNameDialog alone, and NameModel
// is the model here that returns that id. Another model type with the same id would make it
// undefined behaviour.
std::unique_ptr<CDialog> MakeNameView(DialogModel& model, QWidget* parent) {
    return std::make_unique<NameView>(static_cast<NameModel&>(model), parent);
}
// Being at namespace scope, this is constructed before main runs the tests, so the view is known
// by the first ShowDialog.
const DialogViewRegistration kNameView{kNameDialog, &MakeNameView};

class DialogViews : public test::UiTest {};

TEST_F(DialogViews, AWorkersDialogRunsOnTheUiThreadAndFillsItsModel) {
    ScopedQtDialogHost host;
    test::LambdaAutomation automation;
    bool onUiThread = false;
    automation.onDialog = [&](QDialog& dialog) {
        onUiThread = IsUiThread();
        return SetControlText(dialog, QStringLiteral("1001"), QStringLiteral("after")) &&
               ClickControl(dialog, QStringLiteral("1"));
    };
    test::ScopedAutomation scoped(automation);

    NameModel model;
    std::atomic<bool> done{false};
    DialogResult result = DialogResult::Cancel;
    std::thread worker([&] {
        result = ShowDialog(model);
        done = true;
    });
    // Pump first and join afterwards. The worker is blocked in ShowDialog until this thread has
    // run the dialog, so joining at once would deadlock. The join also makes it sound to read the
    // plain variable result.
    EXPECT_TRUE(WaitWhilePumping([&] { return done.load(); }, 60s));
    worker.join();
    EXPECT_EQ(result, DialogResult::Ok);
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(model.name, "after");
}

TEST_F(DialogViews, TheViewIsOwnedByTheHostsWindow) {
    QWidget window;
    ScopedQtDialogHost host([&window] { return &window; });
    test::LambdaAutomation automation;
    QWidget* parent = nullptr;
    automation.onDialog = [&](QDialog& dialog) {
        parent = dialog.parentWidget();
        // "2" is IDCANCEL, so the name is not read back and stays "before".
        return ClickControl(dialog, QStringLiteral("2"));
    };
    test::ScopedAutomation scoped(automation);
    NameModel model;
    EXPECT_EQ(ShowDialog(model), DialogResult::Cancel);
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(model.name, "before");
}

// The order of the steps matters: the worker's call has to come before the host exists. Its result
// starts as Ok so that Cancel can only have come from ShowDialog.
TEST_F(DialogViews, WhatCannotBeShownIsCancelled) {
    struct Other final : DialogModel {
        int ResourceId() const override { return kUnregistered; }
    } other;
    NameModel name;
    // No host, and a worker cannot start one; then a host without a view for the id.
    DialogResult workerResult = DialogResult::Ok;
    // Joining without pumping is fine here, because without a host the call returns by itself.
    std::thread([&] { workerResult = ShowDialog(name); }).join();
    EXPECT_EQ(workerResult, DialogResult::Cancel);
    ScopedQtDialogHost host;
    EXPECT_EQ(ShowDialog(other), DialogResult::Cancel);
    // Offscreen, a dialog that nothing answers is cancelled rather than waited for.
    EXPECT_EQ(ShowDialog(name), DialogResult::Cancel);
    EXPECT_EQ(name.name, "before");
}

TEST_F(DialogViews, KeyModifiersComeFromTheOverrideThenTheKeyboard) {
    EXPECT_FALSE(platform::GetKeyModifiers().shift || platform::GetKeyModifiers().ctrl);
    platform::SetKeyModifiersOverride(platform::KeyModifiers{false, true});
    EXPECT_TRUE(platform::GetKeyModifiers().ctrl);
    EXPECT_FALSE(platform::GetKeyModifiers().shift);
    // The platform override takes precedence, so it must be cleared before the value set through
    // the ui override below can be seen.
    platform::SetKeyModifiersOverride(std::nullopt);
    ScopedQtDialogHost host;
    ui::SetKeyModifiersOverride(ui::KeyModifiers{true, false, false});
    std::atomic<bool> done{false};
    platform::KeyModifiers seen;
    std::thread worker([&] {
        seen = platform::GetKeyModifiers();
        done = true;
    });
    // The worker's query is served while this thread pumps, so the wait comes before the join.
    EXPECT_TRUE(WaitWhilePumping([&] { return done.load(); }, 60s));
    worker.join();
    // The override is global state and would otherwise leak into later tests.
    ui::SetKeyModifiersOverride(std::nullopt);
    EXPECT_TRUE(seen.shift);
    EXPECT_FALSE(seen.ctrl);
}

TEST(KeyModifierNames, ParseTheKeysOfExec) {
    struct Case {
        const char* text;
        bool ok, shift, ctrl;
    };
    for (const Case& c : {Case{"shift", true, true, false}, Case{"ctrl", true, false, true},
                          Case{"ctrl+shift", true, true, true}, Case{"shift+ctrl", true, true, true},
                          Case{"none", true, false, false}, Case{"alt", false, false, false},
                          Case{"Ctrl", false, false, false}, Case{"", false, false, false}}) {
        // Both keys start as true, so "none" passes only if the parser clears them. For refused
        // texts just the return value is checked; "Ctrl" is among them because names are matched
        // with regard to case.
        platform::KeyModifiers keys{true, true};
        EXPECT_EQ(platform::ParseKeyModifiers(c.text, keys), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(keys.shift, c.shift) << c.text;
            EXPECT_EQ(keys.ctrl, c.ctrl) << c.text;
        }
    }
}

} // namespace
} // namespace orvix::platform::ui
