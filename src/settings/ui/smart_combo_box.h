// Combo boxes with optional behaviours: a drop-down list as wide as its widest entry (cut
// at the screen edge), DEL removing the highlighted entry of the open list after a
// question, and a read-only edit part.
#pragma once

#include <QComboBox>

namespace orvix::settings::ui {

class CSmartComboBox : public QComboBox {
public:
    enum Option {
        AutoDropWidth = 1,
        DeleteItems = 2,
        ReadOnlyEdit = 4,
    };

    // The box is editable unless it is only AutoDropWidth; its edit part is control 1001.
    explicit CSmartComboBox(int options, QWidget* parent = nullptr);

    [[nodiscard]] int Options() const { return options_; }
    // The drop-down width set when the list last opened (0 before).
    [[nodiscard]] int LastDropWidth() const { return lastDropWidth_; }
    // The width the list would get now.
    [[nodiscard]] int ComputeDropWidth() const;

    void showPopup() override;
    void setEditable(bool editable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // After DEL removed the entry at row.
    virtual void OnItemRemoved(int /*row*/) {}

private:
    void ApplyReadOnly();

    int options_;
    int lastDropWidth_ = 0;
};

} // namespace orvix::settings::ui
