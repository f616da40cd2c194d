// The forms framework on Windows, first stage: every form is a real top-level window of one
// window class, with its caption, frame, client size, position, background colour, enabled
// state and visibility, so that FindWindowW and EnumWindows see it; the application object
// has a hidden top-level window titled with the application's title. Timers are window timers
// of their form. Modal runs disable the program's other forms.
//
// Still missing: child windows for the controls (labels, panels, check boxes, list boxes, memos,
// images, buttons), their layout, fonts and colours, keyboard navigation between controls,
// alpha blending, and ownership of the forms by the application window (each visible form has
// its own taskbar button for now).
#include "platform/forms_backend.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/message_pump.h"
#include "platform/win32/screen_cursor.h"
#include "platform/win32/wide_text.h"

namespace platform {

// A form's window. Controls and timers have no peer yet.
struct Peer {
  win32::UniqueWindow window;
};

void PeerDeleter::operator()(Peer* peer) const { std::default_delete<Peer>()(peer); }

namespace backend {

namespace {

using win32::ToWide;

constexpr wchar_t kWindowClass[] = L"qrvInstallerForm";
constexpr WORD kApplicationIconId = 1;  // resources/qrvInstaller.rc

struct BackendState {
  win32::UniqueWindow application;
  // Every live form, so that a modal run can disable the others.
  std::vector<Form*> forms;
  // Per modal run, the forms it disabled.
  std::vector<std::vector<Form*>> disabledByModal;
};

BackendState& State() {
  static BackendState state;
  return state;
}

HWND WindowOf(const Form& form) {
  return form.peer() != nullptr ? form.peer()->window.get() : nullptr;
}

Form* FormOf(HWND window) {
  return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool DisabledByModal(const Form& form) {
  for (const auto& disabled : State().disabledByModal) {
    if (std::find(disabled.begin(), disabled.end(), &form) != disabled.end()) return true;
  }
  return false;
}

COLORREF ToColorRef(Color color) {
  if (color == clDefault) return GetSysColor(COLOR_BTNFACE);
  if ((color & 0xFF000000) == 0xFF000000) return GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0x00FFFFFF;
}

DWORD StyleOf(const Form& form) {
  const DWORD icons = form.borderIcons() ? WS_SYSMENU : 0;
  if (form.borderStyle() == BorderStyle::Dialog) return WS_POPUP | WS_CAPTION | icons;
  return WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME |
         (form.borderIcons() ? WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX : 0);
}

DWORD ExStyleOf(const Form& form) {
  return form.borderStyle() == BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
}

// The window's outer rectangle for the form's client size, centred on the desktop's work area
// or on the whole screen.
RECT PlacementOf(const Form& form) {
  RECT frame{0, 0, form.clientWidth(), form.clientHeight()};
  AdjustWindowRectEx(&frame, StyleOf(form), FALSE, ExStyleOf(form));
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (form.position() == FormPosition::DesktopCenter) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  const LONG left = area.left + (area.right - area.left - width) / 2;
  const LONG top = area.top + (area.bottom - area.top - height) / 2;
  return RECT{left, top, left + width, top + height};
}

// Caption, frame, stay-on-top, enabled and window state: everything but visibility.
void ApplyProperties(Form& form, HWND window) {
  SetWindowTextW(window, ToWide(form.caption()).c_str());
  const DWORD kept = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) &
                     (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(form) | kept));
  // WS_EX_TOPMOST changes only through SetWindowPos, and only then may the z-order change.
  const DWORD topmost = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)) & WS_EX_TOPMOST;
  SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyleOf(form) | topmost));
  RECT frame{0, 0, form.clientWidth(), form.clientHeight()};
  AdjustWindowRectEx(&frame, StyleOf(form), FALSE, ExStyleOf(form));
  UINT flags = SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  if ((topmost != 0) == form.stayOnTop()) flags |= SWP_NOZORDER;
  SetWindowPos(window, form.stayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
               frame.right - frame.left, frame.bottom - frame.top, flags);
  EnableWindow(window, form.enabled() && !DisabledByModal(form) ? TRUE : FALSE);
  if (form.visible()) {
    const bool minimized = form.windowState() == WindowState::Minimized;
    if (minimized != (IsIconic(window) != FALSE)) {
      ShowWindow(window, minimized ? SW_MINIMIZE : SW_RESTORE);
    }
  }
  InvalidateRect(window, nullptr, TRUE);
}

Timer* TimerOf(const Form& form, WPARAM id) {
  for (Timer* timer : form.timers()) {
    if (reinterpret_cast<WPARAM>(timer) == id) return timer;
  }
  return nullptr;
}

// Closing a form the way a user does: a modal form ends its run with Cancel, any other is
// hidden. Once no form is left on screen the program ends rather than run on invisibly.
void CloseByUser(Form& form) {
  Application::Dispatch([&form] { form.Close(); });
  if (form.modal()) return;
  const auto& forms = State().forms;
  if (std::none_of(forms.begin(), forms.end(), [](const Form* f) { return f->visible(); })) {
    Application::Terminate();
  }
}

LRESULT HandleFormMessage(Form& form, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      CloseByUser(form);
      return 0;
    case WM_TIMER:
      if (Timer* timer = TimerOf(form, wParam)) timer->Fire();
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      const win32::UniqueBrush brush(CreateSolidBrush(ToColorRef(form.color())));
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush.get());
      return 1;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // No exception may leave a window procedure: it is rethrown after DispatchMessageW.
  try {
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
      if (const HCURSOR cursor = win32::ScreenCursorOverride()) {
        SetCursor(cursor);
        return TRUE;
      }
    }
    if (Form* form = FormOf(window)) {
      return HandleFormMessage(*form, window, message, wParam, lParam);
    }
    // The application window: closing it ends the program.
    if (message == WM_CLOSE && window == State().application.get()) {
      Application::Terminate();
      return 0;
    }
  } catch (...) {
    win32::DeferException(std::current_exception());
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = Instance();
    windowClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(kApplicationIconId));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass);
  }();
  if (atom == 0) throw FrameworkError("Cannot register the window class");
}

win32::UniqueWindow CreateTopLevelWindow(const Text& title, DWORD style, DWORD exStyle,
                                         const RECT& placement) {
  RegisterWindowClass();
  win32::UniqueWindow window(CreateWindowExW(
      exStyle, kWindowClass, ToWide(title).c_str(), style, placement.left, placement.top,
      placement.right - placement.left, placement.bottom - placement.top, nullptr, nullptr,
      Instance(), nullptr));
  if (!window) throw FrameworkError("Error creating window");
  return window;
}

}  // namespace

void ApplicationInitialized() {
  if (State().application) return;
  State().application =
      CreateTopLevelWindow(Application::Title(), WS_POPUP | WS_CAPTION, 0, RECT{0, 0, 0, 0});
}

void ApplicationTitleChanged() {
  if (State().application) {
    SetWindowTextW(State().application.get(), ToWide(Application::Title()).c_str());
  }
}

WindowHandle ApplicationHandle() { return win32::FromHwnd(State().application.get()); }

void FormCreated(Form& form) {
  win32::UniqueWindow window =
      CreateTopLevelWindow(form.caption(), StyleOf(form), ExStyleOf(form), PlacementOf(form));
  SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
  form.SetPeer(PeerPtr(std::make_unique<Peer>(Peer{std::move(window)}).release()));
  State().forms.push_back(&form);
}

void FormDestroyed(Form& form) {
  auto& forms = State().forms;
  forms.erase(std::remove(forms.begin(), forms.end(), &form), forms.end());
  for (auto& disabled : State().disabledByModal) {
    disabled.erase(std::remove(disabled.begin(), disabled.end(), &form), disabled.end());
  }
  // The messages that destroying the window sends must not reach the dying form.
  if (const HWND window = WindowOf(form)) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  form.SetPeer(nullptr);
}

void FormChanged(Form& form) {
  if (const HWND window = WindowOf(form)) ApplyProperties(form, window);
}

void FormVisibilityChanged(Form& form) {
  const HWND window = WindowOf(form);
  if (window == nullptr) return;
  if (!form.visible()) {
    ShowWindow(window, SW_HIDE);
    return;
  }
  ApplyProperties(form, window);
  const RECT placement = PlacementOf(form);
  SetWindowPos(window, nullptr, placement.left, placement.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, form.windowState() == WindowState::Minimized ? SW_SHOWMINIMIZED : SW_SHOW);
  UpdateWindow(window);
}

WindowHandle FormHandle(const Form& form) { return win32::FromHwnd(WindowOf(form)); }

void FormRepaint(Form& form) {
  if (const HWND window = WindowOf(form)) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
}

void ControlCreated(Control&) {}
void ControlChanged(Control&) {}
void ControlRepaint(Control&) {}

void TimerChanged(Timer& timer) {
  const HWND window = WindowOf(timer.form());
  if (window == nullptr) return;
  // The timer's address is its id: unique while it lives, and WM_TIMER finds it by it.
  const auto id = reinterpret_cast<UINT_PTR>(&timer);
  if (timer.enabled() && timer.interval() > 0) {
    SetTimer(window, id, timer.interval(), nullptr);
  } else {
    KillTimer(window, id);
  }
}

void ModalBegins(Form& form) {
  std::vector<Form*> disabled;
  for (Form* other : State().forms) {
    const HWND window = WindowOf(*other);
    if (other == &form || window == nullptr || IsWindowEnabled(window) == FALSE) continue;
    EnableWindow(window, FALSE);
    disabled.push_back(other);
  }
  State().disabledByModal.push_back(std::move(disabled));
}

void ModalEnds(Form&) {
  auto& stack = State().disabledByModal;
  if (stack.empty()) return;
  const std::vector<Form*> disabled = std::move(stack.back());
  stack.pop_back();
  HWND activate = nullptr;
  for (Form* other : disabled) {
    const HWND window = WindowOf(*other);
    if (window == nullptr) continue;
    EnableWindow(window, other->enabled() && !DisabledByModal(*other) ? TRUE : FALSE);
    if (other->visible()) activate = window;
  }
  // Otherwise Windows may activate another program's window once the modal form is hidden.
  if (activate != nullptr) SetActiveWindow(activate);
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
  MessageBoxW(GetActiveWindow(), ToWide(message).c_str(), ToWide(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace backend
}  // namespace platform
