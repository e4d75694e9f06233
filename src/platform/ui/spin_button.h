// An up-down control: two small arrow buttons that step the number in a buddy edit within
// a range. It stays usable while its buddy is disabled, as the Windows control does; a step
// then changes nothing.
#pragma once

#include <QWidget>

class QLineEdit;

namespace orvix::platform::ui {

class CSpinButton : public QWidget {
public:
    CSpinButton(QLineEdit* buddy, int min, int max, QWidget* parent = nullptr);
    // Adds delta to the buddy's number, kept within the range (a non-number counts as min).
    void Step(int delta);

private:
    QLineEdit* buddy_;
    int min_;
    int max_;
};

} // namespace orvix::platform::ui
