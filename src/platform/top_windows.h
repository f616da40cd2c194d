// Top-level windows of every program on the desktop.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/text.h"

namespace platform {

// Opaque window handle; 0 is no window.
using WindowHandle = std::uintptr_t;
using ThreadId = std::uint32_t;

// EnumWindows: calls `visit` for each top-level window in z-order until it returns false.
// Returns false when the enumeration was stopped by `visit`.
bool EnumTopLevelWindows(const std::function<bool(WindowHandle)>& visit);
// GetWindowTextW into a buffer of `bufferChars` characters (at most bufferChars - 1 come back).
Text GetWindowText(WindowHandle window, int bufferChars);
bool SetForegroundWindow(WindowHandle window);
WindowHandle GetForegroundWindow();
ThreadId GetWindowThreadId(WindowHandle window);
bool AttachThreadInput(ThreadId from, ThreadId to, bool attach);
// FindWindowW(nullptr, title): whole title, letter case ignored; 0 when there is none.
WindowHandle FindWindowByTitle(const Text& title);

}  // namespace platform
