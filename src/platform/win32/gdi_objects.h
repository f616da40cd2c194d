// Colours, fonts and brushes of the program's windows. Fonts and brushes are made on first use
// and kept for the rest of the run, so windows and WM_CTLCOLOR* answers can lend them freely.
#pragma once

#include "platform/forms.h"
#include "platform/win32/windows_include.h"

namespace platform::win32 {

// $00BBGGRR as it is; a system colour (high byte $FF) is GetSysColor of its low byte.
COLORREF ToColorRef(Color color);

// The font for showing `text`. Null only when GDI cannot make it; a window then keeps its system
// font.
HFONT FontFor(const Font& font, TextView text);

HBRUSH BrushFor(COLORREF color);

// Selects a GDI object into a device context and selects the previous one back at the end.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace platform::win32
