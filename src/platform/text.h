// Text: UTF-16 code units, compared ordinally (unsigned, code unit by code unit, case-sensitive).
// Conversions happen only at the edges: UTF-8 for the simulator's files and the terminal,
// wchar_t for the Windows API.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Text = std::u16string;
using TextView = std::u16string_view;

// Strict UTF-8 decoding; invalid sequences become U+FFFD, never a byte-per-char cast.
Text FromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(TextView text);
// UTF-16LE bytes, as the registry stores strings and Unicode files hold text, and back; a
// stray last byte is no code unit.
std::string ToUtf16Le(TextView text);
Text FromUtf16Le(std::string_view bytes);

bool Contains(TextView text, TextView part);
bool StartsWith(TextView text, TextView prefix);
bool EndsWith(TextView text, TextView suffix);
// Removes leading and trailing characters whose code is 32 or less.
Text TrimControls(TextView text);
Text ReplaceAll(TextView text, TextView from, TextView to);
Text ToText(std::int64_t number);

// Windows-style case-insensitive naming (registry names, paths, INI sections and keys):
// simple upper-case folding of ASCII, Latin-1, Greek, Cyrillic and full-width Latin letters.
char16_t FoldCase(char16_t c);
Text Folded(TextView text);
bool EqualsIgnoreCase(TextView a, TextView b);
// Ordinal comparison of the folded texts: <0, 0, >0.
int CompareIgnoreCase(TextView a, TextView b);

std::vector<Text> Split(TextView text, char16_t separator);

}  // namespace platform
