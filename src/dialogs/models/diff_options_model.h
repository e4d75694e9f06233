// The state and rules of the Diff Options dialog (170, "Diff Options"), without Qt: the 54
// options that "cvs diff" hands to the diff program, each with its description, which of
// them are ticked, the description line of the selected row and the text OK yields.
//
// Owned by whoever shows the dialog (the Diff dialog's "&Add..."); IDE thread only.
#pragma once

#include "platform/dialog_host.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::dialogs {

struct DiffOptionRow {
    std::string_view option;
    std::string_view description;
};

// The 54 rows in the order they are inserted.
[[nodiscard]] std::span<const DiffOptionRow> DiffOptionRows();

class DiffOptionsModel : public platform::DialogModel {
public:
    static constexpr int kResourceId = 170;

    DiffOptionsModel();
    ~DiffOptionsModel() override;

    std::string m_currentOptions;  // given by the caller, shown read-only
    std::string m_selectedOptions; // yielded by Ok

    [[nodiscard]] int ResourceId() const override { return kResourceId; }

    // Rows by their index in DiffOptionRows().
    [[nodiscard]] std::size_t RowCount() const { return ticked_.size(); }
    void SetTicked(std::size_t row, bool ticked);
    [[nodiscard]] bool IsTicked(std::size_t row) const;
    // The selected row, or -1.
    void Select(int row) { selected_ = row; }
    [[nodiscard]] int Selected() const { return selected_; }
    // "[option]: description" of the selected row; empty when none is selected.
    [[nodiscard]] std::string Description() const;

    // OK: the ticked options in the order the rows are shown (row indexes, top to bottom),
    // each followed by a blank, trailing blanks removed. Rows missing from shownOrder count
    // in table order after the others.
    void Ok(const std::vector<std::size_t>& shownOrder);
    void Ok(); // rows shown in table order

private:
    std::vector<bool> ticked_;
    int selected_ = -1;
};

} // namespace orvix::dialogs
