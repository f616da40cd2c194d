// Windows version and processor architecture.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace platform {

// GetVersionExW with an OSVERSIONINFOW of 276 bytes.
struct OsVersion {
  bool ok = false;
  std::uint32_t platformId = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  Text servicePack;  // szCSDVersion up to its first NUL, at most 128 units
};
OsVersion GetOsVersion();

inline constexpr std::uint16_t kProcessorArchitectureIntel = 0;
inline constexpr std::uint16_t kProcessorArchitectureAmd64 = 9;

// wProcessorArchitecture from GetNativeSystemInfo, looked up at run time in kernel32;
// nullopt when the system has no such entry.
std::optional<std::uint16_t> NativeProcessorArchitecture();
// wProcessorArchitecture from GetSystemInfo (what a 32-bit process is told).
std::uint16_t SystemProcessorArchitecture();

// The local calendar year (GetLocalTime).
int CurrentYear();

// The folder of the system's 32-bit programs: GetSystemWow64DirectoryW on a 64-bit Windows
// ("C:\Windows\SysWOW64", never redirected), GetSystemDirectoryW elsewhere.
Text SystemFolder32();

}  // namespace platform
