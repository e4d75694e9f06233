// Where the ready-made controls keep their layout: below the add-in's settings key, a
// resizable dialog keeps its placement in the subkey <Name>DlgSize as the value
// "WindowPlacement", text "left,top,right,bottom,show command,flags". The rectangle is the
// dialog's normal client area in screen coordinates; the show command is 1 (normal),
// 2 (minimized) or 3 (maximized); the flags are 0.
#pragma once

#include <string>

class QWidget;

namespace orvix::platform::ui {

// The key under HKEY_CURRENT_USER that the controls write below, asked of source each
// time (the settings layer installs its settings key). Without a source, or with null,
// "Software\CVSDravn\ORVIXVC8".
using SettingsKeySource = std::string (*)();
void SetUiSettingsKeySource(SettingsKeySource source);
[[nodiscard]] std::string UiSettingsKey();

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int showCommand = 1;
    int flags = 0;
};

[[nodiscard]] std::string FormatWindowPlacement(const WindowPlacement& placement);
// False for text that is not six numbers or a rectangle without area.
[[nodiscard]] bool ParseWindowPlacement(const std::string& text, WindowPlacement& placement);

void SaveWindowPlacement(const QWidget& window, const std::string& name);
// Puts the window where it was saved; a position off every screen keeps only the size.
// False when nothing usable was saved.
bool RestoreWindowPlacement(QWidget& window, const std::string& name);

} // namespace orvix::platform::ui
