// The controls' child windows: their creation and place among their siblings, the properties
// they show, and the notifications and colours they ask of their parent (a form or a panel).
#include <algorithm>

#include "platform/win32/form_windows.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

// Above IDOK and IDCANCEL, which IsDialogMessage sends for Enter and Escape.
constexpr int kFirstControlId = 100;

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// The styles a window is created with. A memo's scroll bar cannot change later: a memo whose
// scroll bar changed gets a new window.
WindowKind KindOf(const Control& control) {
  constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;
  switch (control.kind()) {
    case ControlKind::Label:
    case ControlKind::Image:
      return {GraphicWindowClass(), kChild, 0};
    case ControlKind::Panel:
      return {PanelWindowClass(), kChild | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case ControlKind::CheckBox:
      return {L"BUTTON", kChild | BS_CHECKBOX, 0};
    case ControlKind::Button:
      return {L"BUTTON", kChild | BS_PUSHBUTTON, 0};
    case ControlKind::ListBox:
      return {L"LISTBOX", kChild | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
              WS_EX_CLIENTEDGE};
    case ControlKind::Memo: {
      const auto* memo = dynamic_cast<const Memo*>(&control);
      const DWORD scrollBar = memo != nullptr && memo->verticalScrollBar() ? WS_VSCROLL : 0;
      // No ES_AUTOHSCROLL: long lines wrap at the box's edge.
      return {L"EDIT", kChild | ES_MULTILINE | ES_AUTOVSCROLL | scrollBar, WS_EX_CLIENTEDGE};
    }
  }
  return {GraphicWindowClass(), kChild, 0};
}

// Memos and list boxes take the focus by nature (the licence boxes have their place in the tab
// order); check boxes and push buttons as the program says; panels, labels and images never.
bool TakesTabStop(const Control& control) {
  switch (control.kind()) {
    case ControlKind::CheckBox:
    case ControlKind::Button:
      return control.tabStop();
    case ControlKind::Memo:
    case ControlKind::ListBox:
      return true;
    default:
      return false;
  }
}

// What a window is created with: its place, its text (a memo's lines follow once its length
// limit is lifted) and what its styles carry. Everything else follows by messages.
ControlState CreatedState(const Control& control) {
  ControlState state;
  state.bounds = control.bounds();
  if (control.kind() != ControlKind::Memo) state.caption = control.caption();
  state.visible = control.visible();
  state.enabled = control.enabled();
  state.tabStop = TakesTabStop(control);
  state.verticalScrollBar = (KindOf(control).style & WS_VSCROLL) != 0;
  return state;
}

// What the window should show. A hidden list box keeps its old items: the program uses hidden
// ones as plain lists of texts, which nobody sees. A hidden memo keeps its old lines too: laying
// out a long text (the licence in the other language) costs time at start and shows nothing.
ControlState WantedState(const Control& control, const ControlState& shown) {
  ControlState state;
  state.bounds = control.bounds();
  state.caption = control.caption();
  state.visible = control.visible();
  state.enabled = control.enabled();
  state.tabStop = TakesTabStop(control);
  if (const auto* check = dynamic_cast<const CheckBox*>(&control)) state.checked = check->checked();
  // The font depends on the text: see FontFor.
  Text text = control.caption();
  if (const auto* memo = dynamic_cast<const Memo*>(&control)) {
    state.readOnly = memo->readOnly();
    state.verticalScrollBar = memo->verticalScrollBar();
    state.lines = memo->visible() ? memo->lines() : shown.lines;
    for (const Text& line : state.lines) text += line;
  }
  if (const auto* list = dynamic_cast<const ListBox*>(&control)) {
    state.items = list->visible() ? list->items() : shown.items;
    for (const Text& item : state.items) text += item;
  }
  state.font = FontFor(control.font(), text);
  return state;
}

bool SameBounds(const Bounds& a, const Bounds& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

std::wstring JoinedLines(const std::vector<Text>& lines) {
  std::wstring joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += L"\r\n";
    joined += ToWide(lines[i]);
  }
  return joined;
}

// Items added at the end (the usual case) are appended; any other change refills the list.
void ShowItems(HWND window, const std::vector<Text>& shown, const std::vector<Text>& wanted) {
  std::size_t kept = 0;
  if (shown.size() <= wanted.size() && std::equal(shown.begin(), shown.end(), wanted.begin())) {
    kept = shown.size();
  } else {
    SendMessageW(window, LB_RESETCONTENT, 0, 0);
  }
  for (std::size_t i = kept; i < wanted.size(); ++i) {
    const std::wstring item = ToWide(wanted[i]);
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

void SetStyleBit(HWND window, DWORD bit, bool on) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(on ? style | bit : style & ~bit));
}

// Under a visual style a check box paints its text in the theme's colour. Without a theme it
// takes the font colour and the background its parent gives, as the panels keep their colours.
void UseOwnColours(HWND window) {
  using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  // Absent before Windows XP; loaded once and kept.
  static const UniqueModule uxtheme(LoadLibraryW(L"uxtheme.dll"));
  static const auto setWindowTheme =
      LookUpFunction<SetWindowThemeFunction>(uxtheme.get(), "SetWindowTheme");
  if (setWindowTheme != nullptr) setWindowTheme(window, L"", L"");
}

UniqueWindow NewWindow(Control& control, int id, const ControlState& state) {
  const WindowKind kind = KindOf(control);
  const DWORD style = kind.style | (state.visible ? WS_VISIBLE : 0) |
                      (state.enabled ? 0 : WS_DISABLED) | (state.tabStop ? WS_TABSTOP : 0);
  const Bounds& bounds = state.bounds;
  UniqueWindow window(CreateWindowExW(kind.exStyle, kind.className, ToWide(state.caption).c_str(),
                                      style, bounds.left, bounds.top, bounds.width, bounds.height,
                                      ContainerOf(control),
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(),
                                      nullptr));
  if (!window) throw FrameworkError("Error creating window");
  SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
  if (control.kind() == ControlKind::Memo) {
    // No length limit: the default stops at 32 K characters.
    SendMessageW(window.get(), EM_SETLIMITTEXT, 0, 0);
  }
  if (control.kind() == ControlKind::CheckBox) UseOwnColours(window.get());
  return window;
}

// Windowed controls lie above the labels and images of their parent and keep their creation
// order among themselves, which is also their tab order.
void PlaceAmongSiblings(const Control& control, HWND window) {
  HWND after = HWND_BOTTOM;
  if (!IsGraphic(control)) {
    after = HWND_TOP;
    for (const Control* sibling : control.form().controls()) {
      if (sibling == &control) break;
      if (sibling->parent() == control.parent() && !IsGraphic(*sibling) &&
          WindowOf(*sibling) != nullptr) {
        after = WindowOf(*sibling);
      }
    }
  }
  SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ReplaceWindow(Control& control, ControlPeer& peer) {
  const HWND old = peer.window.get();
  ControlState created = CreatedState(control);
  UniqueWindow replacement = NewWindow(control, GetDlgCtrlID(old), created);
  SetWindowPos(replacement.get(), old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowLongPtrW(old, GWLP_USERDATA, 0);
  peer.window = std::move(replacement);
  peer.shown = std::move(created);
}

// A label or an image shows in the siblings it overlaps too: its parent repaints the area. A
// hidden container is painted whole when it shows.
void InvalidateInContainer(const Control& control, const Bounds& bounds) {
  const HWND container = ContainerOf(control);
  if (IsWindowVisible(container) == FALSE) return;
  const RECT area = RectOf(bounds);
  RedrawWindow(container, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void PressFocusedButton(HWND container) {
  const HWND focus = GetFocus();
  if (focus == nullptr || IsChild(container, focus) == FALSE) return;
  Control* control = ChildControlOf(GetParent(focus), focus);
  if (control != nullptr && control->kind() == ControlKind::Button) control->Click();
}

}  // namespace

HWND WindowOf(const Control& control) {
  const ControlPeer* peer = PeerOf(control);
  return peer != nullptr ? peer->window.get() : nullptr;
}

ControlPeer* PeerOf(const Control& control) { return static_cast<ControlPeer*>(control.peer()); }

HWND ContainerOf(const Control& control) {
  return control.parent() != nullptr ? WindowOf(*control.parent()) : WindowOf(control.form());
}

Control* ChildControlOf(HWND container, HWND child) {
  if (child == nullptr || GetParent(child) != container) return nullptr;
  auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(child, GWLP_USERDATA));
  return control != nullptr && WindowOf(*control) == child ? control : nullptr;
}

RECT RectOf(const Bounds& bounds) {
  return RECT{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
}

bool IsGraphic(const Control& control) {
  return control.kind() == ControlKind::Label || control.kind() == ControlKind::Image;
}

COLORREF BackgroundOf(const Control& control) {
  if (control.color() != clDefault) return ToColorRef(control.color());
  if (control.kind() == ControlKind::Memo || control.kind() == ControlKind::ListBox) {
    return GetSysColor(COLOR_WINDOW);
  }
  return control.parent() != nullptr ? BackgroundOf(*control.parent())
                                     : BackgroundOf(control.form());
}

COLORREF BackgroundOf(const Form& form) { return ToColorRef(form.color()); }

void CreateControlWindow(Control& control) {
  if (ContainerOf(control) == nullptr) return;
  // Numbered by the place in the form's list, which is the creation order.
  const auto& controls = control.form().controls();
  const auto place = std::find(controls.begin(), controls.end(), &control) - controls.begin();
  const int id = kFirstControlId + static_cast<int>(place);
  ControlState created = CreatedState(control);
  auto peer = std::make_unique<ControlPeer>(NewWindow(control, id, created));
  peer->shown = std::move(created);
  PlaceAmongSiblings(control, peer->window.get());
  control.SetPeer(PeerPtr(peer.release()));
  SyncControl(control);
}

void SyncControl(Control& control) {
  ControlPeer* peer = PeerOf(control);
  if (peer == nullptr) return;
  const auto* memo = dynamic_cast<const Memo*>(&control);
  if (memo != nullptr && memo->verticalScrollBar() != peer->shown.verticalScrollBar) {
    ReplaceWindow(control, *peer);
  }
  const HWND window = peer->window.get();
  ControlState& shown = peer->shown;
  ControlState wanted = WantedState(control, shown);
  const bool graphic = IsGraphic(control);
  if (graphic) InvalidateInContainer(control, shown.bounds);

  if (!SameBounds(wanted.bounds, shown.bounds)) {
    SetWindowPos(window, nullptr, wanted.bounds.left, wanted.bounds.top, wanted.bounds.width,
                 wanted.bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (wanted.font != shown.font && wanted.font != nullptr) {
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(wanted.font), FALSE);
  }
  // A memo's text is its lines.
  if (memo == nullptr && wanted.caption != shown.caption) {
    SetWindowTextW(window, ToWide(wanted.caption).c_str());
  }
  if (wanted.enabled != shown.enabled) EnableWindow(window, wanted.enabled ? TRUE : FALSE);
  if (wanted.tabStop != shown.tabStop) SetStyleBit(window, WS_TABSTOP, wanted.tabStop);
  if (wanted.checked != shown.checked) {
    SendMessageW(window, BM_SETCHECK, wanted.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  if (wanted.readOnly != shown.readOnly) {
    SendMessageW(window, EM_SETREADONLY, wanted.readOnly ? TRUE : FALSE, 0);
  }
  if (wanted.lines != shown.lines) SetWindowTextW(window, JoinedLines(wanted.lines).c_str());
  if (wanted.items != shown.items) ShowItems(window, shown.items, wanted.items);
  if (wanted.visible != shown.visible) ShowWindow(window, wanted.visible ? SW_SHOWNA : SW_HIDE);
  shown = std::move(wanted);

  if (graphic) {
    InvalidateInContainer(control, shown.bounds);
  } else if (IsWindowVisible(window) != FALSE) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void SyncControls(const Form& form) {
  for (Control* control : form.controls()) SyncControl(*control);
}

void RedrawControl(Control& control, bool now) {
  const UINT update = now ? RDW_UPDATENOW : 0;
  if (IsGraphic(control)) {
    // Without its container's window there is nothing to paint; a null window would be the
    // desktop.
    const HWND container = ContainerOf(control);
    if (container == nullptr) return;
    const RECT area = RectOf(control.bounds());
    RedrawWindow(container, &area, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | update);
  } else if (const HWND window = WindowOf(control)) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | update);
  }
}

bool HandleChildNotification(HWND container, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      result = 0;
      const auto child = reinterpret_cast<HWND>(lParam);
      if (child == nullptr) {
        // From IsDialogMessage: Enter (IDOK) presses the focused push button; Escape (IDCANCEL)
        // does nothing, as no button is the cancel button.
        if (LOWORD(wParam) == IDOK) PressFocusedButton(container);
        return true;
      }
      Control* control = ChildControlOf(container, child);
      if (control != nullptr && HIWORD(wParam) == BN_CLICKED &&
          (control->kind() == ControlKind::Button || control->kind() == ControlKind::CheckBox)) {
        control->Click();
      }
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      const Control* control = ChildControlOf(container, reinterpret_cast<HWND>(lParam));
      if (control == nullptr) return false;
      const auto dc = reinterpret_cast<HDC>(wParam);
      const COLORREF background = BackgroundOf(*control);
      SetTextColor(dc, ToColorRef(control->font().color));
      SetBkColor(dc, background);
      result = reinterpret_cast<LRESULT>(BrushFor(background));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::win32
