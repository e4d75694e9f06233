// The Qt application on the IDE's thread. The hosts create their own QApplication; the
// add-in makes one only when its host did not, on the offscreen platform when there is no
// display, and destroys only the one it made.
#pragma once

namespace orvix::platform::ui {

// Makes sure a QApplication exists. Call on the thread that is to be the UI thread.
void EnsureApplication();
// Destroys the application if EnsureApplication created it (call before main returns;
// an application left alive is not destroyed at exit).
void ReleaseApplication();

// True when dialogs can be seen by a person: a windowing platform other than offscreen
// or minimal (before an application exists: DISPLAY or WAYLAND_DISPLAY is set).
[[nodiscard]] bool HasDisplay();

} // namespace orvix::platform::ui
