// The simulated desktop's window list: z-order and the foreground window.
#include "platform/sim/desktop.h"

#include <algorithm>

namespace platform::sim {

WindowHandle Desktop::CreateWindow(const Text& title, ThreadId thread, bool visible,
                                   std::uint32_t process, Form* form) {
  DesktopWindow window;
  window.handle = nextHandle_;
  nextHandle_ += 4;
  window.title = title;
  window.thread = thread;
  window.visible = visible;
  window.process = process;
  window.form = form;
  windows_.insert(windows_.begin(), window);
  if (visible) foreground_ = window.handle;
  return window.handle;
}

void Desktop::DestroyWindow(WindowHandle handle) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [handle](const DesktopWindow& w) { return w.handle == handle; }),
                 windows_.end());
  if (foreground_ == handle) {
    foreground_ = 0;
    for (const auto& window : windows_) {
      if (window.visible) {
        foreground_ = window.handle;
        break;
      }
    }
  }
}

DesktopWindow* Desktop::Find(WindowHandle handle) {
  for (auto& window : windows_) {
    if (window.handle == handle) return &window;
  }
  return nullptr;
}

void Desktop::BringToFront(WindowHandle handle) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [handle](const DesktopWindow& w) { return w.handle == handle; });
  if (it == windows_.end()) return;
  std::rotate(windows_.begin(), it, it + 1);
}

void Desktop::SetForeground(WindowHandle handle) {
  if (Find(handle) == nullptr) return;
  foreground_ = handle;
  BringToFront(handle);
}

WindowHandle Desktop::WindowOf(const Form& form) const {
  for (const auto& window : windows_) {
    if (window.form == &form) return window.handle;
  }
  return 0;
}

}  // namespace platform::sim
