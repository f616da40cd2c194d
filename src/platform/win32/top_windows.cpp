// Top-level windows of every program on the desktop, through the Windows API.
#include "platform/top_windows.h"

#include <exception>
#include <string>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace platform {

using win32::FromHwnd;
using win32::ToHwnd;

namespace {

struct Enumeration {
  const std::function<bool(WindowHandle)>& visit;
  bool stopped = false;
  std::exception_ptr error;
};

// No exception may cross EnumWindows: it is kept and rethrown once EnumWindows returned.
BOOL CALLBACK VisitWindow(HWND window, LPARAM context) {
  auto& enumeration = *reinterpret_cast<Enumeration*>(context);
  try {
    enumeration.stopped = !enumeration.visit(FromHwnd(window));
  } catch (...) {
    enumeration.error = std::current_exception();
    enumeration.stopped = true;
  }
  return enumeration.stopped ? FALSE : TRUE;
}

}  // namespace

bool EnumTopLevelWindows(const std::function<bool(WindowHandle)>& visit) {
  Enumeration enumeration{visit, false, nullptr};
  EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&enumeration));
  if (enumeration.error) std::rethrow_exception(enumeration.error);
  return !enumeration.stopped;
}

Text GetWindowText(WindowHandle window, int bufferChars) {
  if (bufferChars <= 0) return Text();
  std::wstring buffer(static_cast<std::size_t>(bufferChars), L'\0');
  const int length = GetWindowTextW(ToHwnd(window), buffer.data(), bufferChars);
  return win32::FromWide(std::wstring_view(buffer.data(), length > 0 ? length : 0));
}

bool SetForegroundWindow(WindowHandle window) {
  return ::SetForegroundWindow(ToHwnd(window)) != FALSE;
}

WindowHandle GetForegroundWindow() { return FromHwnd(::GetForegroundWindow()); }

ThreadId GetWindowThreadId(WindowHandle window) {
  return GetWindowThreadProcessId(ToHwnd(window), nullptr);
}

bool AttachThreadInput(ThreadId from, ThreadId to, bool attach) {
  return ::AttachThreadInput(from, to, attach ? TRUE : FALSE) != FALSE;
}

WindowHandle FindWindowByTitle(const Text& title) {
  return FromHwnd(FindWindowW(nullptr, win32::ToWide(title).c_str()));
}

}  // namespace platform
