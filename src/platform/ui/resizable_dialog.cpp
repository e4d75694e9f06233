/*
 * Moves and stretches anchored controls as the dialog is resized, and restores its placement on
 * the first show and saves it in done.
 */
#include "platform/ui/resizable_dialog.h"

#include "platform/ui/placement.h"

#include <QResizeEvent>
#include <QShowEvent>

namespace orvix::platform::ui {

CResizableDialog::CResizableDialog(int resourceId, std::string name, QWidget* parent)
    : CDialog(resourceId, parent), name_(std::move(name)) {
    setSizeGripEnabled(true);
}

void CResizableDialog::AddAnchor(QWidget* control, Anchor topLeft, Anchor bottomRight) {
    anchors_.push_back({control, control->geometry(), size(), topLeft, bottomRight});
}

void CResizableDialog::done(int result) {
    // A dialog that was never shown has nothing restored, so its starting size does not overwrite
    // the saved placement.
    if (!name_.empty() && restored_)
        SaveWindowPlacement(*this, name_);
    CDialog::done(result);
}

void CResizableDialog::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    if (!restored_) {
        restored_ = true;
        if (!name_.empty())
            RestoreWindowPlacement(*this, name_);
    }
}

void CResizableDialog::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    Arrange();
}

void CResizableDialog::Arrange() {
    for (const Anchored& a : anchors_) {
        // Each pass starts from the recorded geometry, so rounding does not add up. If the dialog
        // grows by 50, a control at left 10 with width 100, anchored at 0 and 100 percent, keeps
        // left 10 and gets right 160, a width of 150.
        const int dw = width() - a.dialogStart.width();
        const int dh = height() - a.dialogStart.height();
        const int left = a.start.left() + dw * a.topLeft.x / 100;
        const int top = a.start.top() + dh * a.topLeft.y / 100;
        const int right = a.start.left() + a.start.width() + dw * a.bottomRight.x / 100;
        const int bottom = a.start.top() + a.start.height() + dh * a.bottomRight.y / 100;
        a.control->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    }
}

} // namespace orvix::platform::ui
