// Private-profile (INI) files through the Windows API.
#include "platform/profile.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_include.h"

namespace platform {

using win32::ToWide;

Text ReadProfileString(const Text& file, const Text& section, const Text& key,
                       const Text& defaultValue) {
  wchar_t buffer[2048];
  const DWORD length =
      GetPrivateProfileStringW(ToWide(section).c_str(), ToWide(key).c_str(),
                               ToWide(defaultValue).c_str(), buffer, 2048, ToWide(file).c_str());
  return win32::FromWide(std::wstring_view(buffer, length));
}

bool WriteProfileString(const Text& file, const Text& section, const Text& key,
                        const Text& value) {
  return WritePrivateProfileStringW(ToWide(section).c_str(), ToWide(key).c_str(),
                                    ToWide(value).c_str(), ToWide(file).c_str()) != FALSE;
}

bool CreateUnicodeProfile(const Text& file) {
  const HANDLE created = CreateFileW(ToWide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  static const unsigned char kByteOrderMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  const bool ok = WriteFile(created, kByteOrderMark, sizeof kByteOrderMark, &written, nullptr) != FALSE &&
                  written == sizeof kByteOrderMark;
  CloseHandle(created);
  return ok;
}

}  // namespace platform
