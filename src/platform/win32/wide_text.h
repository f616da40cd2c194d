// Text (UTF-16 code units) to and from the API's wchar_t strings. On this toolchain wchar_t is a
// UTF-16 code unit, so each conversion copies unit by unit and never changes the text.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows build needs a 16-bit wchar_t");

inline std::wstring ToWide(TextView text) { return std::wstring(text.begin(), text.end()); }

inline Text FromWide(std::wstring_view text) { return Text(text.begin(), text.end()); }

// A NUL-terminated buffer of at most `capacity` units; the text ends at the first NUL.
inline Text FromWideBuffer(const wchar_t* buffer, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity && buffer[length] != L'\0') ++length;
  return FromWide(std::wstring_view(buffer, length));
}

// For optional string arguments: empty text is a null pointer.
inline const wchar_t* OrNull(const std::wstring& text) {
  return text.empty() ? nullptr : text.c_str();
}

}  // namespace platform::win32
