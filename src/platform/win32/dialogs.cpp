// Message boxes and the screen cursor through the Windows API.
#include "platform/dialogs.h"

#include "platform/win32/handles.h"
#include "platform/win32/screen_cursor.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

Cursor screenCursor = Cursor::Default;

}  // namespace

int MessageBox(WindowHandle owner, const Text& text, const Text& caption, unsigned flags) {
  return MessageBoxW(win32::ToHwnd(owner), win32::ToWide(text).c_str(),
                     win32::ToWide(caption).c_str(), flags);
}

void SetScreenCursor(Cursor cursor) {
  screenCursor = cursor;
  SetCursor(LoadCursorW(nullptr, cursor == Cursor::Hourglass ? IDC_WAIT : IDC_ARROW));
}

HCURSOR win32::ScreenCursorOverride() {
  return screenCursor == Cursor::Hourglass ? LoadCursorW(nullptr, IDC_WAIT) : nullptr;
}

}  // namespace platform
