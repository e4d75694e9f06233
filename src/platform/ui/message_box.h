// Message boxes on Qt: the icon, the button set, the default button and the caption. The
// automation hook may answer a box without showing it; without a display and without an
// answer, the box answers as if it had been closed.
#pragma once

#include "platform/prompts/prompts.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace orvix::platform::ui {

// Shows the box and returns the answer. Callable from any thread: a worker's box is shown
// on the UI thread (ui_thread.h) and the worker waits.
MessageAnswer ShowMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

// The box as it is shown (for previews); its buttons are in the order of the set.
[[nodiscard]] std::unique_ptr<QMessageBox> CreateMessageBox(const MessageBoxRequest& request,
                                                            QWidget* parent = nullptr);

// What a box answers when it is closed without a button: Cancel, or No for Yes/No and OK
// for a box with only OK.
[[nodiscard]] MessageAnswer ClosedAnswer(MessageButtons buttons);

} // namespace orvix::platform::ui
