// What a person would see wrong in a laid-out window: a text cut off by its control, or two
// controls of one parent drawn over each other. For the screenshot tool and the tests that
// open every dialog; the window must be shown (offscreen will do).
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace orvix::platform::ui {

// One line per fault, naming the controls ("label "Detected integrated Add-ins:"
// needs 180x17, has 120x17"); empty when the window looks right.
[[nodiscard]] std::vector<std::string> FindLayoutFaults(const QWidget& window);

} // namespace orvix::platform::ui
