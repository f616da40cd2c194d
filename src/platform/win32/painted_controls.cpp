// The controls we paint ourselves. Panels, with their bevels, colour and caption; those with a
// click handler are buttons that answer the mouse only (no focus, no hover or press look).
// Labels and images, drawn the way their parent would draw them: its face first, then every
// label and image on it that overlaps, in creation order, so that transparent labels show what
// lies under them, the shadow title included.
#include <utility>

#include "platform/win32/form_windows.h"
#include "platform/win32/gdi_objects.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kPanelClass[] = L"qrvInstallerPanel";
constexpr wchar_t kGraphicClass[] = L"qrvInstallerGraphic";

// BeginPaint and EndPaint, also when painting throws.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

UINT AlignmentFormat(Alignment alignment) {
  switch (alignment) {
    case Alignment::Center:
      return DT_CENTER;
    case Alignment::Right:
      return DT_RIGHT;
    case Alignment::Left:
      break;
  }
  return DT_LEFT;
}

void DrawCaption(HDC dc, const Control& control, RECT rect, UINT format, COLORREF color) {
  const SelectedObject font(dc, FontFor(control.font(), control.caption()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  const std::wstring text = ToWide(control.caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

// Raised: highlight above and left, shadow below and right; lowered the other way round.
// One pixel each, the outer bevel outside the inner one.
void PaintPanelFace(const Control& control, HDC dc, RECT rect) {
  FillRect(dc, &rect, BrushFor(BackgroundOf(control)));
  if (const auto* panel = dynamic_cast<const Panel*>(&control)) {
    for (const Bevel bevel : {panel->bevelOuter(), panel->bevelInner()}) {
      if (bevel == Bevel::None) continue;
      DrawEdge(dc, &rect, bevel == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
               BF_RECT | BF_ADJUST);
    }
  }
  if (!control.caption().empty()) {
    DrawCaption(dc, control, rect,
                DT_SINGLELINE | DT_VCENTER | AlignmentFormat(control.alignment()),
                ToColorRef(control.font().color));
  }
}

// Every line break starts a line; nothing wraps, and what passes the label's edges is cut off.
void PaintLabel(const Control& label, HDC dc) {
  const RECT rect = RectOf(label.bounds());
  if (!label.transparent()) FillRect(dc, &rect, BrushFor(BackgroundOf(label)));
  const UINT format = DT_EXPANDTABS | DT_TOP | AlignmentFormat(label.alignment());
  if (label.enabled()) {
    DrawCaption(dc, label, rect, format, ToColorRef(label.font().color));
    return;
  }
  // Disabled text as Windows draws it: a highlight one pixel down and right, the shadow on it.
  RECT highlight = rect;
  OffsetRect(&highlight, 1, 1);
  DrawCaption(dc, label, highlight, format, GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawCaption(dc, label, rect, format, GetSysColor(COLOR_BTNSHADOW));
}

// The one picture the program names: the system's warning symbol.
void PaintImage(const Control& control, HDC dc) {
  const RECT rect = RectOf(control.bounds());
  if (!control.transparent()) FillRect(dc, &rect, BrushFor(BackgroundOf(control)));
  const auto* image = dynamic_cast<const Image*>(&control);
  if (image != nullptr && EqualsIgnoreCase(image->picture(), u"warning")) {
    // A shared system icon: never destroyed.
    DrawIconEx(dc, rect.left, rect.top, LoadIconW(nullptr, IDI_WARNING), 32, 32, 0, nullptr,
               DI_NORMAL);
  }
}

void PaintGraphic(const Control& control, HDC dc) {
  if (control.kind() == ControlKind::Image) {
    PaintImage(control, dc);
  } else {
    PaintLabel(control, dc);
  }
}

void PaintGraphicWindow(const Control& self, HWND window) {
  const PaintScope paint(window);
  const HDC dc = paint.dc();
  const HWND container = GetParent(window);
  // From here on in the container's coordinates.
  RECT mine;
  GetClientRect(window, &mine);
  MapWindowPoints(window, container, reinterpret_cast<POINT*>(&mine), 2);
  SetViewportOrgEx(dc, -mine.left, -mine.top, nullptr);
  RECT face;
  GetClientRect(container, &face);
  if (self.parent() == nullptr) {
    FillRect(dc, &face, BrushFor(BackgroundOf(self.form())));
  } else {
    PaintPanelFace(*self.parent(), dc, face);
  }
  for (const Control* other : self.form().controls()) {
    if (other->parent() != self.parent() || !IsGraphic(*other) || !other->visible()) continue;
    const RECT theirs = RectOf(other->bounds());
    RECT overlap;
    if (IntersectRect(&overlap, &theirs, &mine) != FALSE) PaintGraphic(*other, dc);
  }
}

Control* OwnControlOf(HWND window) {
  return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool IsInside(HWND window, LPARAM point) {
  RECT client;
  GetClientRect(window, &client);
  const POINT where{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  return PtInRect(&client, where) != FALSE;
}

LRESULT HandlePanelMessage(Control& panel, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  LRESULT result = 0;
  if (HandleChildNotification(window, message, wParam, lParam, result)) return result;
  ControlPeer& peer = *PeerOf(panel);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      const PaintScope paint(window);
      RECT client;
      GetClientRect(window, &client);
      PaintPanelFace(panel, paint.dc(), client);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window, &client);
      PaintPanelFace(panel, reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    // A click is a release inside the panel after a press on it.
    case WM_LBUTTONDOWN:
      peer.pressed = true;
      SetCapture(window);
      return 0;
    // The second press of a double click starts no second click.
    case WM_LBUTTONDBLCLK:
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP: {
      const bool pressed = std::exchange(peer.pressed, false);
      if (GetCapture() == window) ReleaseCapture();
      // Clicked last: the handler may run a modal form for a long time.
      if (pressed && IsInside(window, lParam)) panel.Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      peer.pressed = false;
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT HandleGraphicMessage(Control& control, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam) {
  switch (message) {
    // The mouse goes to what lies under a label or image.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintGraphicWindow(control, window);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&]() -> LRESULT {
    if (Control* panel = OwnControlOf(window)) {
      return HandlePanelMessage(*panel, window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  });
}

LRESULT CALLBACK GraphicProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&]() -> LRESULT {
    if (Control* control = OwnControlOf(window)) {
      return HandleGraphicMessage(*control, window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  });
}

ATOM RegisterControlClass(const wchar_t* name, WNDPROC procedure, UINT style) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = Instance();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  const ATOM atom = RegisterClassExW(&windowClass);
  if (atom == 0) throw FrameworkError("Cannot register the window class");
  return atom;
}

}  // namespace

const wchar_t* PanelWindowClass() {
  // Double clicks are told apart, so that the second press is no new click.
  [[maybe_unused]] static const ATOM atom =
      RegisterControlClass(kPanelClass, PanelProcedure, CS_DBLCLKS);
  return kPanelClass;
}

const wchar_t* GraphicWindowClass() {
  [[maybe_unused]] static const ATOM atom =
      RegisterControlClass(kGraphicClass, GraphicProcedure, 0);
  return kGraphicClass;
}

}  // namespace platform::win32
