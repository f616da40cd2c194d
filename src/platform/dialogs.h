// Message boxes and the screen cursor.
#pragma once

#include "platform/text.h"
#include "platform/top_windows.h"

namespace platform {

inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbTopmost = 0x40000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// MessageBoxW; returns the button pressed.
int MessageBox(WindowHandle owner, const Text& text, const Text& caption, unsigned flags);

enum class Cursor { Default, Hourglass };
void SetScreenCursor(Cursor cursor);

}  // namespace platform
