// The pickers of the option pages' program boxes: a program chosen with "Programs" or
// "All Files", refused with a message unless it is an executable file.
#pragma once

#include <string>

class QWidget;

namespace orvix::settings::ui {

// Starts at startName; on true, chosen is the program's full path.
bool ChooseProgram(QWidget* parent, const std::string& startName, std::string& chosen);

} // namespace orvix::settings::ui
