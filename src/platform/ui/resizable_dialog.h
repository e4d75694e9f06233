// A dialog whose controls follow its size by anchors and that remembers its placement
// (placement.h) under its name. Each anchored control keeps the distance of its top-left
// and bottom-right corners to a point of the dialog given in percent of its size: (0,0)
// the top-left corner, (100,100) the bottom-right one, (50,100) the middle of the bottom.
#pragma once

#include "platform/ui/dialog.h"

#include <QRect>
#include <QSize>
#include <string>
#include <vector>

namespace orvix::platform::ui {

struct Anchor {
    int x = 0; // percent of the width
    int y = 0; // percent of the height
};
inline constexpr Anchor TOP_LEFT{0, 0};
inline constexpr Anchor TOP_CENTER{50, 0};
inline constexpr Anchor TOP_RIGHT{100, 0};
inline constexpr Anchor MIDDLE_LEFT{0, 50};
inline constexpr Anchor MIDDLE_RIGHT{100, 50};
inline constexpr Anchor BOTTOM_LEFT{0, 100};
inline constexpr Anchor BOTTOM_CENTER{50, 100};
inline constexpr Anchor BOTTOM_RIGHT{100, 100};

class CResizableDialog : public CDialog {
public:
    // name: the placement name, stored as <name>DlgSize ("WinCvsSessions").
    CResizableDialog(int resourceId, std::string name, QWidget* parent = nullptr);

    // Anchors a control placed with setGeometry; call after the dialog has its starting
    // size and the control its starting place.
    void AddAnchor(QWidget* control, Anchor topLeft, Anchor bottomRight);
    void AddAnchor(QWidget* control, Anchor both) { AddAnchor(control, both, both); }

    [[nodiscard]] const std::string& PlacementName() const { return name_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchored {
        QWidget* control;
        QRect start;
        QSize dialogStart;
        Anchor topLeft;
        Anchor bottomRight;
    };
    void Arrange();

    std::string name_;
    std::vector<Anchored> anchors_;
    bool restored_ = false;
};

} // namespace orvix::platform::ui
