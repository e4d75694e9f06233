// Helpers for the Qt suites: the application on the test's thread, a registry file of the
// test's own, and an automation hook made of two functions.
#pragma once

#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/automation.h"
#include "support/test_support.h"

#include <QDialog>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvix::test {

class LambdaAutomation final : public platform::ui::IUiAutomation {
public:
    std::function<bool(QDialog&)> onDialog;
    std::function<std::optional<platform::MessageAnswer>(const platform::MessageBoxRequest&)> onBox;

    bool OnDialogShown(QDialog& dialog) override { return onDialog ? onDialog(dialog) : false; }
    std::optional<platform::MessageAnswer>
    OnMessageBox(const platform::MessageBoxRequest& r) override {
        return onBox ? onBox(r) : std::nullopt;
    }
};

// Installs the hook for the scope.
class ScopedAutomation {
public:
    explicit ScopedAutomation(platform::ui::IUiAutomation& a)
        : previous_(platform::ui::SetUiAutomation(&a)) {}
    ~ScopedAutomation() { platform::ui::SetUiAutomation(previous_); }
    ScopedAutomation(const ScopedAutomation&) = delete;
    ScopedAutomation& operator=(const ScopedAutomation&) = delete;

private:
    platform::ui::IUiAutomation* previous_;
};

class UiTest : public testing::Test {
protected:
    static void SetUpTestSuite() { platform::ui::EnsureApplication(); }
    void SetUp() override { platform::Registry::SetDefaultPath(temp_ / "registry.db"); }
    TempDir temp_;
};

} // namespace orvix::test
