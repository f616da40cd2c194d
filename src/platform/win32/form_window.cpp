// Forms as top-level windows: frame, caption, placement, colour, stay-on-top, alpha blending,
// window state, the keyboard focus among their controls and the system close command; the
// hidden application window that owns them all; and the modal runs, which disable the program's
// other windows as a form framework does.
#include <algorithm>
#include <exception>

#include "platform/forms_backend.h"
#include "platform/win32/form_windows.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/screen_cursor.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace win32 {

namespace {

constexpr wchar_t kFormClass[] = L"qrvInstallerForm";
constexpr wchar_t kApplicationClass[] = L"qrvInstallerApplication";
constexpr WORD kApplicationIconId = 1;  // resources/qrvInstaller.rc

struct ModalRun {
  const Form* form;
  HWND previouslyActive;
  // The windows this run disabled; they are enabled again while its form is hidden.
  std::vector<HWND> disabled;
  bool holding = false;
};

struct FormsState {
  // Hidden; titled with the application's title, and the owner of every form.
  UniqueWindow application;
  // In creation order; the first one is the main form.
  std::vector<Form*> forms;
  std::vector<ModalRun> modalRuns;
};

FormsState& State() {
  static FormsState state;
  return state;
}

ATOM RegisterTopLevelClass(const wchar_t* name, WNDPROC procedure) {
  // Loaded once at the small-icon size; the class keeps using it until the program ends.
  static const UniqueIcon smallIcon(static_cast<HICON>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(kApplicationIconId), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = Instance();
  windowClass.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(kApplicationIconId));
  windowClass.hIconSm = smallIcon.get();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  const ATOM atom = RegisterClassExW(&windowClass);
  if (atom == 0) throw FrameworkError("Cannot register the window class");
  return atom;
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

ATOM FormClassAtom() {
  static const ATOM atom = RegisterTopLevelClass(kFormClass, FormProcedure);
  return atom;
}

DWORD StyleOf(const Form& form) {
  // Child windows are left out of the form's own painting.
  constexpr DWORD kForm = WS_CLIPCHILDREN;
  if (form.borderStyle() == BorderStyle::Dialog) {
    return kForm | WS_POPUP | WS_CAPTION | (form.borderIcons() ? WS_SYSMENU : 0);
  }
  return kForm |
         (form.borderIcons() ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME);
}

DWORD ExStyleOf(const Form& form) {
  DWORD exStyle = form.borderStyle() == BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
  if (form.alphaBlend()) exStyle |= WS_EX_LAYERED;
  return exStyle;
}

// The outer size of the window whose client area has the form's size.
SIZE FrameSizeOf(const Form& form) {
  RECT frame{0, 0, form.clientWidth(), form.clientHeight()};
  AdjustWindowRectEx(&frame, StyleOf(form), FALSE, ExStyleOf(form));
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// Centred on the whole desktop (every monitor) or on the primary screen, with the caption kept
// inside it.
POINT CentredPosition(const Form& form) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (form.position() == FormPosition::DesktopCenter && GetSystemMetrics(SM_CXVIRTUALSCREEN) > 0) {
    area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  const SIZE size = FrameSizeOf(form);
  return POINT{std::max(area.left, area.left + (area.right - area.left - size.cx) / 2),
               std::max(area.top, area.top + (area.bottom - area.top - size.cy) / 2)};
}

bool DisabledByModalRun(HWND window) {
  for (const ModalRun& run : State().modalRuns) {
    if (!run.holding) continue;
    if (std::find(run.disabled.begin(), run.disabled.end(), window) != run.disabled.end()) {
      return true;
    }
  }
  return false;
}

struct ThreadWindows {
  std::vector<HWND> windows;
  std::exception_ptr error;
};

// No exception may cross EnumThreadWindows: it is kept and rethrown once it returned.
BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  auto& collected = *reinterpret_cast<ThreadWindows*>(context);
  try {
    collected.windows.push_back(window);
    return TRUE;
  } catch (...) {
    collected.error = std::current_exception();
    return FALSE;
  }
}

// The top-level windows of the program's thread, topmost first.
std::vector<HWND> ProgramWindows() {
  ThreadWindows collected;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&collected));
  if (collected.error) std::rethrow_exception(collected.error);
  return std::move(collected.windows);
}

// Every visible and enabled window of the program but the modal form.
void DisableOtherWindows(ModalRun& run) {
  const HWND modal = WindowOf(*run.form);
  for (const HWND window : ProgramWindows()) {
    if (window == modal || IsWindowEnabled(window) == FALSE || IsWindowVisible(window) == FALSE) {
      continue;
    }
    EnableWindow(window, FALSE);
    run.disabled.push_back(window);
  }
  run.holding = true;
}

void EnableAgain(ModalRun& run) {
  run.holding = false;
  for (const HWND window : std::exchange(run.disabled, {})) {
    if (IsWindow(window) == FALSE || DisabledByModalRun(window)) continue;
    const Form* form = FormOf(window);
    EnableWindow(window, form == nullptr || form->enabled() ? TRUE : FALSE);
  }
}

ModalRun* ModalRunOf(const Form& form) {
  auto& runs = State().modalRuns;
  const auto found = std::find_if(runs.rbegin(), runs.rend(),
                                  [&form](const ModalRun& run) { return run.form == &form; });
  return found != runs.rend() ? &*found : nullptr;
}

bool Usable(HWND window) {
  return window != nullptr && IsWindow(window) != FALSE && IsWindowVisible(window) != FALSE &&
         IsWindowEnabled(window) != FALSE;
}

// Caption, frame, stay-on-top, alpha blending, enabled and window state: all but visibility.
// Only what differs from what the window has costs a call.
void ApplyProperties(const Form& form, HWND window) {
  FormPeer& peer = *PeerOf(form);
  if (peer.caption != form.caption()) {
    SetWindowTextW(window, ToWide(form.caption()).c_str());
    peer.caption = form.caption();
  }
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const DWORD wantedStyle =
      StyleOf(form) | (style & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE));
  // WS_EX_TOPMOST changes through SetWindowPos only.
  const DWORD wantedExStyle = ExStyleOf(form) | (exStyle & WS_EX_TOPMOST);
  if (wantedStyle != style || wantedExStyle != exStyle) {
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(wantedStyle));
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(wantedExStyle));
    // A new frame keeps the client size.
    const SIZE size = FrameSizeOf(form);
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // A layered window stays invisible until it has its attributes.
  if (form.alphaBlend()) SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
  if (form.stayOnTop() != ((exStyle & WS_EX_TOPMOST) != 0)) {
    SetWindowPos(window, form.stayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  const bool enabled = form.enabled() && !DisabledByModalRun(window);
  if (enabled != (IsWindowEnabled(window) != FALSE)) EnableWindow(window, enabled ? TRUE : FALSE);
  // A hidden window is painted whole when it shows.
  if (IsWindowVisible(window) == FALSE) return;
  const bool minimized = form.windowState() == WindowState::Minimized;
  if (minimized != (IsIconic(window) != FALSE)) {
    ShowWindow(window, minimized ? SW_MINIMIZE : SW_RESTORE);
  }
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The control that had the focus when the form was left, or else its first tab stop.
HWND FocusTarget(const Form& form, HWND window) {
  const HWND saved = PeerOf(form)->focus;
  if (saved != nullptr && IsChild(window, saved) != FALSE && Usable(saved)) return saved;
  const HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  if (first == nullptr || IsChild(window, first) == FALSE) return nullptr;
  return (GetWindowLongPtrW(first, GWL_STYLE) & WS_TABSTOP) != 0 ? first : nullptr;
}

Timer* TimerOf(const Form& form, WPARAM id) {
  for (Timer* timer : form.timers()) {
    if (reinterpret_cast<WPARAM>(timer) == id) return timer;
  }
  return nullptr;
}

// The system close command (Alt+F4; the dialogs have no close box): a modal form ends its run
// with Cancel, any other form is hidden, and closing the main form ends the program.
void CloseByUser(Form& form) {
  Application::Dispatch([&form] { form.Close(); });
  if (!State().forms.empty() && State().forms.front() == &form) Application::Terminate();
}

bool SetBusyCursor(LPARAM hitTest) {
  if (LOWORD(hitTest) != HTCLIENT) return false;
  const HCURSOR cursor = ScreenCursorOverride();
  if (cursor == nullptr) return false;
  SetCursor(cursor);
  return true;
}

LRESULT HandleFormMessage(Form& form, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleChildNotification(window, message, wParam, lParam, result)) return result;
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
      FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(BackgroundOf(form)));
      return 1;
    }
    // The focus goes back to the control that had it, as in a dialog box.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus) != FALSE) PeerOf(form)->focus = focus;
      } else if (HIWORD(wParam) == 0) {
        const HWND target = FocusTarget(form, window);
        SetFocus(target != nullptr ? target : window);
      }
      return 0;
    case WM_SETFOCUS:
      if (const HWND target = FocusTarget(form, window)) SetFocus(target);
      return 0;
    case WM_SETCURSOR:
      if (SetBusyCursor(lParam)) return TRUE;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&]() -> LRESULT {
    if (Form* form = FormOf(window)) {
      return HandleFormMessage(*form, window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  });
}

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&]() -> LRESULT {
    // Closing the application window ends the program.
    if (message == WM_CLOSE) {
      Application::Terminate();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  });
}

void EnsureApplicationWindow() {
  if (State().application) return;
  static const ATOM atom = RegisterTopLevelClass(kApplicationClass, ApplicationProcedure);
  UniqueWindow window(CreateWindowExW(0, MAKEINTATOM(atom), ToWide(Application::Title()).c_str(),
                                      WS_POPUP | WS_CAPTION, 0, 0, 0, 0, nullptr, nullptr,
                                      Instance(), nullptr));
  if (!window) throw FrameworkError("Error creating window");
  State().application = std::move(window);
}

// Owned by the application window, as the forms of a form framework are; created where it will
// first show, with its frame, stay-on-top and enabled state, and then its controls' windows.
void CreateFormWindow(FormPeer& peer) {
  const Form& form = peer.form;
  EnsureApplicationWindow();
  const SIZE size = FrameSizeOf(form);
  const POINT position = CentredPosition(form);
  const DWORD style = StyleOf(form) | (form.enabled() ? 0 : WS_DISABLED);
  const DWORD exStyle = ExStyleOf(form) | (form.stayOnTop() ? WS_EX_TOPMOST : 0);
  UniqueWindow window(CreateWindowExW(exStyle, MAKEINTATOM(FormClassAtom()),
                                      ToWide(form.caption()).c_str(), style, position.x,
                                      position.y, size.cx, size.cy, State().application.get(),
                                      nullptr, Instance(), nullptr));
  if (!window) throw FrameworkError("Error creating window");
  SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&peer.form));
  peer.window = std::move(window);
  peer.caption = form.caption();
  // In creation order: a panel's window is there before the controls on it.
  for (Control* control : form.controls()) CreateControlWindow(*control);
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

FormPeer* PeerOf(const Form& form) { return static_cast<FormPeer*>(form.peer()); }

HWND WindowOf(const Form& form) {
  const FormPeer* peer = PeerOf(form);
  return peer != nullptr ? peer->window.get() : nullptr;
}

HWND MadeWindowOf(const Form& form) {
  FormPeer* peer = PeerOf(form);
  if (peer == nullptr) return nullptr;
  if (!peer->window) CreateFormWindow(*peer);
  return peer->window.get();
}

Form* FormOf(HWND window) {
  if (window == nullptr || GetClassLongPtrW(window, GCW_ATOM) != FormClassAtom()) return nullptr;
  return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool HandleDialogKey(const MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  const HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (FormOf(root) == nullptr) return false;
  // Escape does nothing in the program's forms: no button is a cancel button, and a multi-line
  // edit in dialog mode would otherwise close its form.
  if (message.wParam == VK_ESCAPE && message.message != WM_SYSKEYDOWN &&
      message.message != WM_SYSKEYUP) {
    return true;
  }
  MSG copy = message;
  return IsDialogMessageW(root, &copy) != FALSE;
}

}  // namespace win32

namespace backend {

using win32::State;
using win32::WindowOf;

void ApplicationInitialized() {
  // The manifest's common controls 6 take effect once initialised.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  win32::EnsureApplicationWindow();
}

void ApplicationTitleChanged() {
  if (const HWND application = State().application.get()) {
    SetWindowTextW(application, win32::ToWide(Application::Title()).c_str());
  }
}

WindowHandle ApplicationHandle() { return win32::FromHwnd(State().application.get()); }

void FormCreated(Form& form) {
  form.SetPeer(PeerPtr(std::make_unique<win32::FormPeer>(form).release()));
  State().forms.push_back(&form);
}

void FormDestroyed(Form& form) {
  auto& forms = State().forms;
  forms.erase(std::remove(forms.begin(), forms.end(), &form), forms.end());
  auto& runs = State().modalRuns;
  for (auto& run : runs) {
    if (run.form == &form && run.holding) win32::EnableAgain(run);
  }
  runs.erase(std::remove_if(runs.begin(), runs.end(),
                            [&form](const win32::ModalRun& run) { return run.form == &form; }),
             runs.end());
  const HWND window = WindowOf(form);
  for (auto& run : runs) {
    run.disabled.erase(std::remove(run.disabled.begin(), run.disabled.end(), window),
                       run.disabled.end());
  }
  form.SetPeer(nullptr);
}

void FormChanged(Form& form) {
  if (const HWND window = WindowOf(form)) win32::ApplyProperties(form, window);
}

void FormVisibilityChanged(Form& form) {
  const HWND window = form.visible() ? win32::MadeWindowOf(form) : WindowOf(form);
  if (window == nullptr) return;
  win32::ModalRun* run = form.modal() ? win32::ModalRunOf(form) : nullptr;
  if (!form.visible()) {
    // First, so that Windows can hand the activation to one of them.
    if (run != nullptr && run->holding) win32::EnableAgain(*run);
    ShowWindow(window, SW_HIDE);
    return;
  }
  // Some properties change without telling the backend (read-only, scroll bar, tab stop,
  // picture, stay-on-top, alpha blending): they are all applied before the form shows.
  win32::SyncControls(form);
  win32::ApplyProperties(form, window);
  if (run != nullptr && !run->holding) win32::DisableOtherWindows(*run);
  win32::FormPeer& peer = *win32::PeerOf(form);
  if (!peer.placed) {
    const POINT position = win32::CentredPosition(form);
    RECT now;
    GetWindowRect(window, &now);
    if (now.left != position.x || now.top != position.y) {
      SetWindowPos(window, nullptr, position.x, position.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    peer.placed = true;
  }
  ShowWindow(window,
             form.windowState() == WindowState::Minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
  UpdateWindow(window);
}

WindowHandle FormHandle(const Form& form) { return win32::FromHwnd(win32::MadeWindowOf(form)); }

void FormRepaint(Form& form) {
  if (const HWND window = WindowOf(form)) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

void ModalBegins(Form& form) {
  State().modalRuns.push_back(win32::ModalRun{&form, GetActiveWindow(), {}, false});
  win32::DisableOtherWindows(State().modalRuns.back());
}

void ModalEnds(Form& form) {
  win32::ModalRun* run = win32::ModalRunOf(form);
  if (run == nullptr) return;
  if (run->holding) win32::EnableAgain(*run);
  const HWND previouslyActive = run->previouslyActive;
  auto& runs = State().modalRuns;
  runs.erase(runs.begin() + (run - runs.data()));
  // Otherwise Windows may have activated another program's window when the modal form hid.
  if (win32::Usable(previouslyActive)) SetActiveWindow(previouslyActive);
}

}  // namespace backend
}  // namespace platform
