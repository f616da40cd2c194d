// What simulated programs do to the PC: registry and file effects as a given process, and the
// system's Windows Installer (msiexec.exe) over simulated packages.
#pragma once

#include <string>

#include "platform/sim/clock.h"
#include "platform/sim/registry_store.h"
#include "platform/text.h"

namespace platform::sim {

class Machine;

// Effects of one simulated process, traced under its name. Registry keys are written
// "HKLM\SOFTWARE\..." and go through the process's view and rights; failures are traced.
class ScriptEffects {
 public:
  ScriptEffects(Machine& machine, RegistryAccessor accessor, std::string who)
      : machine_(machine), accessor_(accessor), who_(std::move(who)) {}

  bool KeyExists(const Text& key) const;
  void SetValue(const Text& key, const RegValue& value);
  void DeleteKey(const Text& key);
  void DeleteValue(const Text& key, const Text& name);
  void WriteFile(const Text& path, const std::string& content);
  void DeleteFile(const Text& path);
  void DeleteFolder(const Text& path);

 private:
  Machine& machine_;
  RegistryAccessor accessor_;
  std::string who_;
};

// Runs "msiexec.exe <arguments>" (/i PACKAGE or /x PRODUCT-CODE, /q, PROPERTY=VALUE): asks
// for consent where Windows Installer would, and schedules the installation or removal.
// Returns how long the run takes.
Millis RunWindowsInstaller(Machine& machine, const Text& arguments, bool elevated,
                           const std::string& who);

// Runs "reg.exe <arguments>": "delete KEY /f" with an optional "/reg:32" or "/reg:64", in the
// registry view of the process (`is64BitProcess`) unless one is named, with its rights.
// Returns the exit code (0 done, 1 failed).
int RunRegTool(Machine& machine, const Text& arguments, bool is64BitProcess, bool elevated,
               const std::string& who);

// The Windows Installer assembly key name of an installed file: its path with '|' for '\'.
Text AssemblyKeyName(const Text& filePath);

}  // namespace platform::sim
