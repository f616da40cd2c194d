// Windows version and processor architecture of the simulated PC.
#include "platform/sim/machine.h"
#include "platform/system_info.h"

namespace platform {

OsVersion GetOsVersion() {
  const sim::MachineDescription& pc = sim::CurrentMachine().description;
  if (pc.versionQueryFails) return OsVersion{};
  return OsVersion{true, pc.platformId, pc.major, pc.minor, pc.servicePack.substr(0, 128)};
}

std::optional<std::uint16_t> NativeProcessorArchitecture() {
  const sim::MachineDescription& pc = sim::CurrentMachine().description;
  if (!pc.hasNativeSystemInfo) return std::nullopt;
  return pc.architecture;
}

// A 32-bit process on a 64-bit Windows is told it runs on x86.
std::uint16_t SystemProcessorArchitecture() {
  return sim::CurrentMachine().description.ArchitectureFor32BitProcess();
}

int CurrentYear() { return sim::CurrentMachine().description.year; }

Text SystemFolder32() {
  return sim::CurrentMachine().description.is64Bit() ? u"C:\\Windows\\SysWOW64" : u"C:\\Windows\\System32";
}

}  // namespace platform
