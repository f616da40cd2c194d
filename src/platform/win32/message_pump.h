// The one place that takes window messages off the thread's queue.
#pragma once

#include <exception>

#include "platform/win32/windows_include.h"

namespace platform::win32 {

// Translates and dispatches one message; a WM_QUIT requests the application's termination.
// An exception that a window procedure kept (DeferException) is rethrown here, once
// DispatchMessageW has returned.
void HandleMessage(const MSG& message);

// Tab, Enter, Escape and the space bar among a form's controls, as in a dialog box
// (IsDialogMessageW); true when the message was handled so (form_window.cpp).
bool HandleDialogKey(const MSG& message);

// Handles every message that is queued now; returns without waiting.
void HandleQueuedMessages();

// For window procedures, which no exception may leave: keeps the first one for HandleMessage.
void DeferException(std::exception_ptr error);

}  // namespace platform::win32
