#include "platform/win32/gdi_objects.h"

#include <algorithm>
#include <compare>
#include <map>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

// The framework's character sets are GDI's numbers, so they pass through unchanged.
static_assert(kCharsetDefault == DEFAULT_CHARSET && kCharsetShiftJis == SHIFTJIS_CHARSET);

namespace {

// The colour is not part of a GDI font: fonts that differ only in colour share one.
struct FontKey {
  Text name;
  int height;
  bool bold;
  bool italic;
  int charset;
  auto operator<=>(const FontKey&) const = default;
};

// Kana, CJK symbols and ideographs, full-width forms.
bool IsJapanese(char16_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

bool HasJapanese(TextView text) { return std::any_of(text.begin(), text.end(), IsJapanese); }

// With the default character set GDI takes the system's: on a Western Windows, and on Wine,
// Japanese then comes out as empty boxes wherever the named font has no Japanese glyphs. A font
// named in Japanese, or Japanese text, asks for Shift-JIS, as the default of a Japanese Windows
// is, and GDI substitutes a Japanese font where the named one is missing or lacks them.
int CharsetFor(const Font& font, TextView text) {
  if (font.charset == kCharsetDefault && (HasJapanese(font.name) || HasJapanese(text))) {
    return kCharsetShiftJis;
  }
  return font.charset;
}

}  // namespace

COLORREF ToColorRef(Color color) {
  if ((color & 0xFF000000) == 0xFF000000) return GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0x00FFFFFF;
}

HFONT FontFor(const Font& font, TextView text) {
  static std::map<FontKey, UniqueFont> fonts;
  FontKey key{font.name, font.height, font.bold, font.italic, CharsetFor(font, text)};
  auto found = fonts.find(key);
  if (found == fonts.end()) {
    UniqueFont created(CreateFontW(
        font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic ? TRUE : FALSE, FALSE,
        FALSE, static_cast<DWORD>(key.charset & 0xFF), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, ToWide(font.name).c_str()));
    found = fonts.emplace(std::move(key), std::move(created)).first;
  }
  return found->second.get();
}

HBRUSH BrushFor(COLORREF color) {
  static std::map<COLORREF, UniqueBrush> brushes;
  auto found = brushes.find(color);
  if (found == brushes.end()) {
    found = brushes.emplace(color, UniqueBrush(CreateSolidBrush(color))).first;
  }
  return found->second.get();
}

}  // namespace platform::win32
