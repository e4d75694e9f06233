// The command templates (dialog 167, "Command template"): the fixed list of ready-made
// command lines with placeholders in angle brackets, and the dialog's state. Picking a
// template puts its text into the command edit with its first placeholder selected; OK is
// possible only while the edit holds text. Plain data; the dialog's view reads and writes it
// on the UI thread.
#pragma once

#include "platform/dialog_host.h"
#include "wizard/wizard_texts.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvix::wizard {

// One template: the label shown in the list and the command text.
struct CWizCmd {
    std::string_view label;
    std::string_view command;
};

// The 26 templates in list order.
std::span<const CWizCmd> CommandTemplates();

class CCommandTemplate final : public platform::DialogModel {
public:
    static constexpr int IDD = 167;
    [[nodiscard]] int ResourceId() const override { return IDD; }
    static constexpr int IDC_TEMPLATES = 1130;
    static constexpr int IDC_COMMAND = 1105;

    // The edit's text: starts empty; after OK the command handed back.
    std::string m_command;
    // The selection in the edit after the last pick (none: nothing selected).
    std::optional<TextRange> m_selection;

    // An item of the list was picked: the edit takes the template's text with its first
    // placeholder selected. False for an index outside the list.
    bool PickTemplate(int index);
    // OK is enabled exactly while the edit holds text.
    [[nodiscard]] bool CanConfirm() const { return !m_command.empty(); }
};

} // namespace orvix::wizard
