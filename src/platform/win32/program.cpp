// The running program as Windows presents it: its command line, path and current folder.
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_include.h"

namespace platform {

Text RawCommandLine() { return win32::FromWide(GetCommandLineW()); }

Text ProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return Text();
    // A full buffer means the path may have been cut (XP does not even add the NUL).
    if (length < buffer.size()) return win32::FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

Text ProgramDirectory() {
  const Text path = ProgramPath();
  const std::size_t separator = path.find_last_of(u"\\/");
  return separator == Text::npos ? Text() : path.substr(0, separator);
}

Text CurrentDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return Text();
    // Too small: the answer is the size needed, NUL included.
    if (length < buffer.size()) return win32::FromWide(std::wstring_view(buffer.data(), length));
    buffer.resize(length);
  }
}

}  // namespace platform
