// An up-down control: a narrow control beside a buddy edit whose upper half steps the
// number up and whose lower half steps it down, within a range. It stays usable while its
// buddy is disabled, as the Windows control does; a step then changes nothing.
#pragma once

#include <QWidget>

class QLineEdit;

namespace orvix::platform::ui {

class CSpinButton : public QWidget {
public:
    CSpinButton(QLineEdit* buddy, int min, int max, QWidget* parent = nullptr);
    // Adds delta to the buddy's number, kept within the range (a non-number counts as min).
    void Step(int delta);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLineEdit* buddy_;
    int min_;
    int max_;
};

} // namespace orvix::platform::ui
