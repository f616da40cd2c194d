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

}  // namespace platform
