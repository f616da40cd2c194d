// The forms framework on Windows: the message loop, timers and the error box. The windows
// themselves are built in form_window.cpp (forms and the application window),
// control_windows.cpp (the controls' child windows) and painted_controls.cpp (panels, labels
// and images).
#include "platform/forms_backend.h"

#include <memory>

#include "platform/win32/form_windows.h"
#include "platform/win32/message_pump.h"
#include "platform/win32/wide_text.h"

namespace platform {

Peer::~Peer() {
  // The messages that destroying the window sends must not reach the dying form or control.
  if (window) SetWindowLongPtrW(window.get(), GWLP_USERDATA, 0);
}

void PeerDeleter::operator()(Peer* peer) const { std::default_delete<Peer>()(peer); }

namespace backend {

void ControlCreated(Control& control) { win32::CreateControlWindow(control); }

void ControlChanged(Control& control) { win32::SyncControl(control); }

void ControlRepaint(Control& control) { win32::RedrawControl(control, true); }

void TimerChanged(Timer& timer) {
  // A running timer needs its form's window, shown or not.
  const HWND window =
      timer.enabled() ? win32::MadeWindowOf(timer.form()) : win32::WindowOf(timer.form());
  if (window == nullptr) return;
  // The timer's address is its id: unique while it lives, and WM_TIMER finds it by it.
  const auto id = reinterpret_cast<UINT_PTR>(&timer);
  if (timer.enabled() && timer.interval() > 0) {
    SetTimer(window, id, timer.interval(), nullptr);
  } else {
    KillTimer(window, id);
  }
}

void HandleNextMessage(Form*) {
  MSG message;
  // 0 is WM_QUIT; -1 cannot come without a window filter, but would repeat forever.
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
    Application::Terminate();
    return;
  }
  win32::HandleMessage(message);
}

void HandlePendingMessages() { win32::HandleQueuedMessages(); }

void ShowErrorBox(const Text& message, const Text& caption) {
  MessageBoxW(GetActiveWindow(), win32::ToWide(message).c_str(), win32::ToWide(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace backend
}  // namespace platform
