// The windows behind the forms framework, shared by the files that build them:
// form_window.cpp (forms, the application window, modal runs, keyboard navigation),
// control_windows.cpp (child windows of the controls and what they tell their parent) and
// painted_controls.cpp (panels, labels and images, which we paint ourselves).
#pragma once

#include <vector>

#include "platform/forms.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_pump.h"

namespace platform {

// A form's or a control's window. GWLP_USERDATA of the window points back to the Form or
// Control; it is cleared before the window is destroyed, so no message reaches a dying object.
struct Peer {
  explicit Peer(win32::UniqueWindow owned) : window(std::move(owned)) {}
  virtual ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  win32::UniqueWindow window;
};

namespace win32 {

// A form's window is made when it is first needed (shown, its handle asked for, a timer
// started), with the properties the form has by then: a form that is never shown costs no
// window at start, and none is made with one frame and changed to another.
struct FormPeer : Peer {
  explicit FormPeer(Form& owner) : Peer(UniqueWindow()), form(owner) {}
  Form& form;
  // The title the window shows.
  Text caption;
  // Centred at the first showing only; later showings keep where the form was.
  bool placed = false;
  // The child that had the keyboard focus when the form was last deactivated.
  HWND focus = nullptr;
};

// What a control's window was last given, so that a change touches only what differs.
struct ControlState {
  Bounds bounds;
  Text caption;
  bool visible = false;
  bool enabled = true;
  HFONT font = nullptr;
  bool tabStop = false;
  bool checked = false;
  bool readOnly = false;
  bool verticalScrollBar = false;
  std::vector<Text> items;
  std::vector<Text> lines;
};

struct ControlPeer : Peer {
  using Peer::Peer;
  ControlState shown;
  // A panel used as a button, between the mouse press on it and the release.
  bool pressed = false;
};

HINSTANCE Instance();

// The form's window, or null while it is not made yet.
HWND WindowOf(const Form& form);
// The form's window, made now if need be.
HWND MadeWindowOf(const Form& form);
HWND WindowOf(const Control& control);
FormPeer* PeerOf(const Form& form);
ControlPeer* PeerOf(const Control& control);
// The form whose window this is; null for any other window.
Form* FormOf(HWND window);
// The control whose window `child` is, when it is a child of `container` (a form or a panel).
Control* ChildControlOf(HWND container, HWND child);
// The window that holds a control's window: its parent control's or its form's.
HWND ContainerOf(const Control& control);

// A control's bounds, in its container's client coordinates.
RECT RectOf(const Bounds& bounds);
// Labels and images are drawn by their parent in creation order, under every other control.
bool IsGraphic(const Control& control);
// A control's colour; the default one is the parent's (the window colour for memos and lists).
COLORREF BackgroundOf(const Control& control);
COLORREF BackgroundOf(const Form& form);

// control_windows.cpp
// Makes the control's window once its container's window is made (nothing before).
void CreateControlWindow(Control& control);
// Gives the window every property of the control that differs from what it shows.
void SyncControl(Control& control);
void RedrawControl(Control& control, bool now);
// WM_COMMAND and WM_CTLCOLOR* from the children of a form or panel; false when the message is
// none of these.
bool HandleChildNotification(HWND container, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result);
// Every control of the form, for properties that change without telling the backend.
void SyncControls(const Form& form);

// painted_controls.cpp
const wchar_t* PanelWindowClass();
const wchar_t* GraphicWindowClass();

// Runs the work of a window procedure. No exception may leave a window procedure: what the work
// throws is kept for the message loop (DeferException), and the message counts as handled.
template <typename Work>
LRESULT Guarded(Work&& work) noexcept {
  try {
    return work();
  } catch (...) {
    DeferException(std::current_exception());
    return 0;
  }
}

}  // namespace win32
}  // namespace platform
