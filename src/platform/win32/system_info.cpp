// Windows version and processor architecture through the Windows API.
#include "platform/system_info.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace platform {

OsVersion GetOsVersion() {
  OSVERSIONINFOW info{};
  static_assert(sizeof(info) == 276);
  info.dwOSVersionInfoSize = sizeof(info);
  // Deprecated in newer SDKs because it answers what the manifest declares; that is the point.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = GetVersionExW(&info);
#pragma GCC diagnostic pop
  if (ok == FALSE) return OsVersion{};
  return OsVersion{true, info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                   win32::FromWideBuffer(info.szCSDVersion, 128)};
}

std::optional<std::uint16_t> NativeProcessorArchitecture() {
  using GetNativeSystemInfoFunction = void(WINAPI*)(LPSYSTEM_INFO);
  const win32::UniqueModule kernel(LoadLibraryW(L"kernel32"));
  const auto getNativeSystemInfo =
      win32::LookUpFunction<GetNativeSystemInfoFunction>(kernel.get(), "GetNativeSystemInfo");
  if (getNativeSystemInfo == nullptr) return std::nullopt;
  SYSTEM_INFO info{};
  getNativeSystemInfo(&info);
  return info.wProcessorArchitecture;
}

std::uint16_t SystemProcessorArchitecture() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.wProcessorArchitecture;
}

Text SystemFolder32() {
  wchar_t buffer[MAX_PATH + 1] = {};
  // Fails on a 32-bit Windows, which has only the one system folder.
  UINT length = GetSystemWow64DirectoryW(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return Text();
  return win32::FromWideBuffer(buffer, length);
}

int CurrentYear() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear;
}

}  // namespace platform
