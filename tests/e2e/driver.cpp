// Drives the program's windows in the Windows end-to-end tests, from inside Wine:
//   driver wait TITLE SECONDS [TEXT] a visible top-level window with this title appears (and
//                                    showing a child control with this text, when given)
//   driver ready TITLE SECONDS [TEXT]
//                                    as wait, and then the window (and that control) enabled,
//                                    painted, and its thread back in its message loop: what a
//                                    screenshot or a click needs; prints the window's place on
//                                    the screen, frame included, as WIDTHxHEIGHT+X+Y
//   driver gone TITLE SECONDS [TEXT] no visible window with this title (showing TEXT) is left
//   driver click TITLE TEXT          once ready (within 20 s), a real mouse click on the child
//                                    control showing TEXT
//   driver dump TITLE                the window's client size and its child controls
//   driver close TITLE               the system's close command (WM_CLOSE) to that window
//   driver link PATH                 a shortcut's target and working folder
//   driver rows TITLE TEXT           the check boxes of the window (shown or hidden) that holds a
//                                    control showing TEXT: "[x] \"caption\"", the visible ones
// Exit 0 on success, 1 when the window or control was not found (or not ready) in time.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring TextOf(HWND window) {
  wchar_t buffer[1024];
  const int length = GetWindowTextW(window, buffer, 1024);
  return std::wstring(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

struct Search {
  const std::wstring* title;
  HWND found;
  const std::wstring* childText = nullptr;
};

BOOL CALLBACK Collect(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&children));
  return children;
}

// The visible child control of the window that shows the text, or null.
HWND ChildShowing(HWND window, const std::wstring& text) {
  for (HWND child : Children(window)) {
    if (IsWindowVisible(child) && TextOf(child) == text) return child;
  }
  return nullptr;
}

BOOL CALLBACK MatchVisible(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && TextOf(window) == *search->title &&
      (search->childText == nullptr || ChildShowing(window, *search->childText) != nullptr)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The first visible window with the title (several windows may share one, such as the status
// window and a message box); with a child text, the first that shows it.
HWND FindVisible(const std::wstring& title, const std::wstring* childText = nullptr) {
  Search search{&title, nullptr, childText};
  EnumWindows(MatchVisible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CloseSearch(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (TextOf(window) == *search->title && GetWindow(window, GW_OWNER) != nullptr) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

bool WaitFor(const std::wstring& title, double seconds, bool present,
             const std::wstring* childText = nullptr) {
  // GetTickCount (XP has no GetTickCount64): differences stay right across its wrap.
  const DWORD start = GetTickCount();
  const auto limit = static_cast<DWORD>(seconds * 1000);
  for (;;) {
    if ((FindVisible(title, childText) != nullptr) == present) return true;
    if (GetTickCount() - start >= limit) return false;
    Sleep(100);
  }
}

// GetTickCount, which XP has too: differences stay right across its wrap.
class Deadline {
 public:
  explicit Deadline(double seconds)
      : start_(GetTickCount()), limit_(static_cast<DWORD>(seconds * 1000)) {}
  DWORD left() const {
    const DWORD spent = GetTickCount() - start_;
    return spent >= limit_ ? 0 : limit_ - spent;
  }
  bool passed() const { return left() == 0; }

 private:
  DWORD start_;
  DWORD limit_;
};

// Another process's windows tell nobody when they appear, are enabled or painted: these are
// looked at again after a short pause.
constexpr DWORD kLookAgain = 20;

// Whether the window or one of its visible children still waits for its WM_PAINT.
bool PaintPending(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE) != FALSE) return true;
  for (HWND child : Children(window)) {
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE) != FALSE) return true;
  }
  return false;
}

// A thread answers a sent message only from a message loop (its own or a modal one, such as a
// message box's), so the answer tells that the handler that showed the window has returned;
// a long handler keeps the message waiting, up to the deadline. Windows paint only when their
// thread's queue holds nothing else, so the update regions are looked at after the answer.
// False at once when the window or the control is hidden meanwhile: it was shown only briefly.
bool Ready(HWND window, HWND control, const Deadline& deadline) {
  for (;;) {
    DWORD_PTR answer = 0;
    const bool answered =
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, deadline.left(), &answer) != 0;
    if (IsWindowVisible(window) == FALSE) return false;
    if (control != nullptr && IsWindowVisible(control) == FALSE) return false;
    if (answered && IsWindowEnabled(window) != FALSE &&
        (control == nullptr || IsWindowEnabled(control) != FALSE) && !PaintPending(window)) {
      return true;
    }
    if (deadline.passed()) return false;
    if (answered) Sleep(kLookAgain);
  }
}

// The first visible window with the title (and the child showing the text) once it is ready;
// null when none shows by the deadline, or the one that showed is not ready by then.
HWND ReadyWindow(const std::wstring& title, const std::wstring* childText,
                 const Deadline& deadline) {
  HWND window = nullptr;
  while ((window = FindVisible(title, childText)) == nullptr) {
    if (deadline.passed()) return nullptr;
    Sleep(kLookAgain * 5);
  }
  const HWND control = childText != nullptr ? ChildShowing(window, *childText) : nullptr;
  return Ready(window, control, deadline) ? window : nullptr;
}

// A mouse input at a screen point, which travels with the button. Wine moves its cursor back to
// where the X server's pointer is when it handles a pointer event late, as it does on a busy
// machine: a button sent after SetCursorPos, at "the cursor", could land elsewhere.
INPUT MouseAt(POINT point, DWORD button) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // 0..65535 over the virtual screen, rounded up so that scaling back lands on the pixel.
  const auto normalised = [](LONG offset, int extent) {
    return static_cast<LONG>((static_cast<LONGLONG>(offset) * 65536 + extent - 1) / extent);
  };
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = normalised(point.x - left, width);
  input.mi.dy = normalised(point.y - top, height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | button;
  return input;
}

int Click(const std::wstring& title, const std::wstring& text) {
  const HWND window = ReadyWindow(title, &text, Deadline(20));
  const HWND child = window != nullptr ? ChildShowing(window, text) : nullptr;
  RECT rect;
  if (child == nullptr || GetWindowRect(child, &rect) == FALSE) return 1;
  const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  SetForegroundWindow(window);
  INPUT inputs[2] = {MouseAt(centre, MOUSEEVENTF_LEFTDOWN), MouseAt(centre, MOUSEEVENTF_LEFTUP)};
  return SendInput(2, inputs, sizeof(INPUT)) == 2 ? 0 : 1;
}

int Dump(const std::wstring& title) {
  HWND window = FindVisible(title);
  if (window == nullptr) return 1;
  RECT client;
  GetClientRect(window, &client);
  std::printf("window \"%s\" client %ldx%ld%s\n", Utf8(title).c_str(), client.right, client.bottom,
              (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 ? " topmost" : "");
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  for (HWND child : Children(window)) {
    RECT rect;
    GetWindowRect(child, &rect);
    wchar_t className[64];
    GetClassNameW(child, className, 64);
    std::printf("  %s \"%s\" at %ld,%ld size %ldx%ld%s%s\n", Utf8(className).c_str(),
                Utf8(TextOf(child)).c_str(), rect.left - origin.x, rect.top - origin.y,
                rect.right - rect.left, rect.bottom - rect.top, IsWindowVisible(child) ? "" : " hidden",
                IsWindowEnabled(child) ? "" : " disabled");
  }
  return 0;
}

int Close(const std::wstring& title) {
  // A minimised window can be closed too; the program's forms are owned by its application window.
  Search search{&title, nullptr};
  EnumWindows(CloseSearch, reinterpret_cast<LPARAM>(&search));
  HWND window = search.found != nullptr ? search.found : FindVisible(title);
  if (window == nullptr) return 1;
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

BOOL CALLBACK MatchHolding(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (TextOf(window) != *search->title) return TRUE;
  for (HWND child : Children(window)) {
    if (TextOf(child) == *search->childText) {
      search->found = window;
      return FALSE;
    }
  }
  return TRUE;
}

// A hidden window keeps its controls: the component list's rows can be read after the install
// sequence has hidden it. A control counts as visible by its own style, not its parent's.
int Rows(const std::wstring& title, const std::wstring& text) {
  Search search{&title, nullptr, &text};
  EnumWindows(MatchHolding, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return 1;
  for (HWND child : Children(search.found)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    wchar_t className[16];
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Button") != 0 || (style & BS_TYPEMASK) != BS_CHECKBOX ||
        (style & WS_VISIBLE) == 0) {
      continue;
    }
    const bool checked = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("%s \"%s\"\n", checked ? "[x]" : "[ ]", Utf8(TextOf(child)).c_str());
  }
  return 0;
}

int Link(const std::wstring& path) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  int result = 1;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      wchar_t target[MAX_PATH] = L"";
      wchar_t folder[MAX_PATH] = L"";
      if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        link->GetPath(target, MAX_PATH, nullptr, 0);
        link->GetWorkingDirectory(folder, MAX_PATH);
        std::printf("target=%s\nworking=%s\n", Utf8(target).c_str(), Utf8(folder).c_str());
        result = 0;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"wait" && argc == 4) return WaitFor(argv[2], _wtof(argv[3]), true) ? 0 : 1;
  if (command == L"wait" && argc == 5) {
    const std::wstring text = argv[4];
    return WaitFor(argv[2], _wtof(argv[3]), true, &text) ? 0 : 1;
  }
  if (command == L"ready" && (argc == 4 || argc == 5)) {
    const std::wstring text = argc == 5 ? argv[4] : L"";
    const HWND window = ReadyWindow(argv[2], argc == 5 ? &text : nullptr, Deadline(_wtof(argv[3])));
    RECT rect;
    if (window == nullptr || GetWindowRect(window, &rect) == FALSE) return 1;
    std::printf("%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left,
                rect.top);
    return 0;
  }
  if (command == L"gone" && argc == 4) return WaitFor(argv[2], _wtof(argv[3]), false) ? 0 : 1;
  if (command == L"gone" && argc == 5) {
    const std::wstring text = argv[4];
    return WaitFor(argv[2], _wtof(argv[3]), false, &text) ? 0 : 1;
  }
  if (command == L"click" && argc == 4) return Click(argv[2], argv[3]);
  if (command == L"dump" && argc == 3) return Dump(argv[2]);
  if (command == L"close" && argc == 3) return Close(argv[2]);
  if (command == L"link" && argc == 3) return Link(argv[2]);
  if (command == L"rows" && argc == 4) return Rows(argv[2], argv[3]);
  std::fprintf(stderr, "usage: driver wait|ready TITLE SECONDS [TEXT] | gone TITLE SECONDS [TEXT] | click TITLE TEXT | dump|close TITLE | link PATH | rows TITLE TEXT\n");
  return 2;
}
