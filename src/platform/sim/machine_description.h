// What kind of PC a simulated PC is: the Windows version record, the processor, the user's
// rights and profile (machine.txt).
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/text.h"

namespace platform::sim {

enum class WindowsFamily { Xp, VistaOrLater };

struct MachineDescription {
  Text name = u"PC";
  // GetVersionExW
  std::uint32_t platformId = 2;
  std::uint32_t major = 6;
  std::uint32_t minor = 1;
  Text servicePack;
  bool versionQueryFails = false;
  // GetVersionExW's extended record: recorded from real PCs; the program does not read them.
  std::uint32_t build = 0;
  std::uint8_t productType = 1;  // 1 workstation, 2 domain controller, 3 server
  // Processor architecture code: 0 x86, 9 x64, others possible.
  std::uint16_t architecture = 9;
  // What GetSystemInfo tells a 32-bit process, when it is not what Windows usually says
  // (x86 on a 64-bit PC, the native code otherwise).
  std::optional<std::uint16_t> architecture32Bit;
  bool hasNativeSystemInfo = true;
  // User rights: on a UAC Windows a process is elevated only through consent ("runas"), unless
  // the user's programs start elevated already (`elevated`: an elevated shell, UAC's
  // administrator account, Wine).
  bool uac = true;
  bool administrator = true;
  bool elevated = false;
  Text userName = u"User";
  int year = 2026;  // the local calendar year
  // Special folders by CSIDL where they are not where a default installation of the family
  // keeps them (a real PC's profile).
  std::map<int, Text> specialFolders;
  WindowsFamily family() const;
  bool is64Bit() const { return architecture != 0; }
  std::uint16_t ArchitectureFor32BitProcess() const;
};

}  // namespace platform::sim
