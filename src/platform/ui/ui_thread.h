// Calls from worker threads onto the UI thread. A worker hands a function to the UI thread
// and blocks until it has run there (a prompt waits for the user's answer). On the UI
// thread itself the function runs at once.
//
// The requests wait in a queue of ours, not only in Qt's event queue: the UI thread runs
// them from its event loop (a posted call) and also from PumpUiRequests. A UI thread that
// blocks waiting for a worker (stopping a run, for one) must wait with WaitWhilePumping,
// or a worker that is asking the user something would never get its answer.
#pragma once

#include <chrono>
#include <functional>

namespace orvix::platform::ui {

// True on the thread of the QApplication (false when there is none).
[[nodiscard]] bool IsUiThread();

// Runs fn on the UI thread and returns after it ran. False when it could not run: there is
// no application, or the requests were cancelled (CancelUiRequests) before it ran.
[[nodiscard]] bool CallOnUiThread(const std::function<void()>& fn);

// On the UI thread: lets workers wake it through a descriptor of its own rather than
// through Qt's cross-thread event posting. EnsureApplication installs it; a host that makes
// its own QApplication calls it once after. Without it, requests still arrive (posted).
void InstallUiRequestPump();

// On the UI thread: runs every queued request. Does nothing elsewhere.
void PumpUiRequests();

// True on the UI thread while it runs a worker's request (a box a worker asked for is
// open): that worker waits for it, so nothing under the request may wait for the worker.
[[nodiscard]] bool InUiRequest();

// On the UI thread: waits until done() is true or the timeout passes, running queued
// requests meanwhile (and nothing else of the event loop). Returns done().
bool WaitWhilePumping(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Answers every waiting request as not run (when the UI goes away). Later calls still
// queue normally.
void CancelUiRequests();

} // namespace orvix::platform::ui
