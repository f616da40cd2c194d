// Top-level windows, message boxes and the cursor on the simulated desktop.
#include "platform/dialogs.h"
#include "platform/sim/machine.h"
#include "platform/top_windows.h"

namespace platform {

using sim::CurrentMachine;

bool EnumTopLevelWindows(const std::function<bool(WindowHandle)>& visit) {
  std::vector<WindowHandle> handles;
  for (const auto& window : CurrentMachine().desktop.windows()) handles.push_back(window.handle);
  for (WindowHandle handle : handles) {
    if (!visit(handle)) return false;
  }
  return true;
}

Text GetWindowText(WindowHandle window, int bufferChars) {
  const sim::DesktopWindow* found = CurrentMachine().desktop.Find(window);
  if (found == nullptr || bufferChars <= 0) return Text();
  return found->title.substr(0, static_cast<std::size_t>(bufferChars - 1));
}

bool SetForegroundWindow(WindowHandle window) {
  sim::Machine& machine = CurrentMachine();
  const sim::DesktopWindow* found = machine.desktop.Find(window);
  if (found == nullptr) return false;
  const Text title = found->title;  // the window list is reordered next
  machine.desktop.SetForeground(window);
  machine.trace.Add({.kind = "window", .action = "foreground", .windowCaption = ToUtf8(title)});
  return true;
}

WindowHandle GetForegroundWindow() { return CurrentMachine().desktop.foreground(); }

ThreadId GetWindowThreadId(WindowHandle window) {
  const sim::DesktopWindow* found = CurrentMachine().desktop.Find(window);
  return found != nullptr ? found->thread : 0;
}

bool AttachThreadInput(ThreadId from, ThreadId to, bool) { return from != 0 && to != 0 && from != to; }

WindowHandle FindWindowByTitle(const Text& title) {
  for (const auto& window : CurrentMachine().desktop.windows()) {
    if (EqualsIgnoreCase(window.title, title)) return window.handle;
  }
  return 0;
}

int MessageBox(WindowHandle, const Text& text, const Text& caption, unsigned flags) {
  return CurrentMachine().desktop.MessageBox(text, caption, flags);
}

void SetScreenCursor(Cursor cursor) {
  sim::Machine& machine = CurrentMachine();
  if (machine.desktop.cursor == cursor) return;
  machine.desktop.cursor = cursor;
  machine.trace.Add({.kind = "cursor", .newValue = cursor == Cursor::Hourglass ? "hourglass" : "default"});
}

}  // namespace platform
