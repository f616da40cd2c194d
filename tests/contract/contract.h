// Contract tables: how the seam answers, written once and run on both backends (the simulator
// in the unit tests, the Windows API under Wine in the end-to-end run) with the same
// expectations. Where Wine departs from documented Windows behaviour, a case says so; on Wine
// such a case is reported as a known difference instead of a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"

namespace contract {

using platform::Hive;
using platform::Text;

// What a case needs beyond the seam: state the program never makes itself, set up and read
// back with the backend's own means. Every path lies below Root().
class Fixture {
 public:
  virtual ~Fixture() = default;

  virtual bool OnWine() const = 0;
  // An empty scratch folder on drive C:, also the current folder ("C:\qrvcontract").
  virtual Text Root() const = 0;
  // The folder of the running program (its bare-name search starts there).
  virtual Text ProgramFolder() const = 0;
  // The user's profile folder and the all-users data folder, as the system names them.
  virtual Text UserProfile() const = 0;
  virtual Text CommonAppData() const = 0;

  // Registry, in the 64-bit or the 32-bit view of a 64-bit Windows.
  enum class View { Bits64, Bits32 };
  virtual void SetString(Hive hive, View view, const Text& key, const Text& name,
                         const Text& value, bool expand = false) = 0;
  virtual void SetDword(Hive hive, View view, const Text& key, const Text& name,
                        std::uint32_t value) = 0;
  virtual void SetMultiString(Hive hive, View view, const Text& key, const Text& name,
                              const Text& value) = 0;
  virtual void SetBinary(Hive hive, View view, const Text& key, const Text& name,
                         const std::string& bytes) = 0;
  virtual void CreateKey(Hive hive, View view, const Text& key) = 0;
  virtual bool KeyExists(Hive hive, View view, const Text& key) = 0;
  virtual void DeleteKey(Hive hive, View view, const Text& key) = 0;  // with its subkeys

  // Files.
  virtual void WriteFile(const Text& path, const std::string& bytes) = 0;
  virtual std::optional<std::string> ReadFile(const Text& path) = 0;
  virtual void SetReadOnly(const Text& path, bool readOnly) = 0;
  // A program at `path` that, started with "--probe" among its arguments, writes its own path
  // (UTF-8) to Root() + "\ran.txt" and ends.
  virtual void MakeProbeProgram(const Text& path) = 0;
  // Starts a program from `path` that keeps running (its image in use) until StopHolders().
  virtual void HoldImage(const Text& path) = 0;
  virtual void StopHolders() = 0;
  // The user will consent to the next elevation prompt (Windows with UAC).
  virtual void AllowNextElevation() = 0;
};

// Collects the outcome of every case.
class Report {
 public:
  // `wineDiffers`: why Wine answers otherwise than Windows, when it is known to.
  void Check(const Fixture& fixture, bool ok, const std::string& name, const std::string& detail,
             const char* wineDiffers = nullptr);

  int passed = 0;
  std::vector<std::string> failures;
  std::vector<std::string> wineDifferences;
};

void RegistryContract(Fixture& fixture, Report& report);
void ProfileContract(Fixture& fixture, Report& report);
void FilesContract(Fixture& fixture, Report& report);
void ShellContract(Fixture& fixture, Report& report);
void ProcessContract(Fixture& fixture, Report& report);

// "x" as UTF-8 in quotes, for details.
std::string Show(const Text& text);
std::string Show(const std::optional<Text>& text);

}  // namespace contract
