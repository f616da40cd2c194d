// The simulated registry: two hives of keys in their native (64-bit) layout, the 32-bit view
// that a 32-bit process sees, access rights, and the .reg file format.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace platform::sim {

enum class RegType : std::uint32_t {
  None = 0,
  Sz = 1,
  ExpandSz = 2,
  Binary = 3,
  Dword = 4,
  MultiSz = 7,
  Qword = 11,
};

struct RegValue {
  Text name;  // case preserved; empty is the key's default value
  RegType type = RegType::Sz;
  std::vector<std::uint8_t> data;  // as Windows stores it (strings: UTF-16LE with a NUL)

  static RegValue String(const Text& name, const Text& text, RegType type = RegType::Sz);
  static RegValue Dword(const Text& name, std::uint32_t number);
  static RegValue MultiString(const Text& name, const std::vector<Text>& texts);
  // The string of an Sz/ExpandSz value (up to its first NUL); nullopt for other types.
  std::optional<Text> AsString() const;
  std::optional<std::uint32_t> AsDword() const;
  // The strings of a MultiSz value, up to the empty one that ends the list.
  std::optional<std::vector<Text>> AsMultiString() const;
};

struct RegNode {
  Text name;  // case preserved
  std::vector<RegValue> values;  // creation order
  // Keyed by the folded name, so subkeys enumerate in case-insensitive sorted order.
  std::map<Text, std::unique_ptr<RegNode>> subkeys;

  RegNode* Subkey(const Text& name) const;
  RegValue* Value(const Text& name);
  const RegValue* Value(const Text& name) const;
  void SetValue(RegValue value);    // replaces in place, or appends
  bool DeleteValue(const Text& name);
  std::vector<Text> SubkeyNames() const;
  std::vector<Text> ValueNames() const;
};

// What the process that touches the registry is.
struct RegistryAccessor {
  bool is32BitProcess = true;   // a 32-bit process on a 64-bit PC sees the 32-bit view
  bool mayWriteMachine = false;  // elevated on a UAC Windows, or an administrator on XP
};

class RegistryStore {
 public:
  RegistryStore();

  bool is64BitMachine() const { return is64BitMachine_; }
  void SetIs64BitMachine(bool on) { is64BitMachine_ = on; }

  RegNode& Root(Hive hive);
  const RegNode& Root(Hive hive) const;

  // Native paths: no redirection, no rights. Path separators are backslashes; a leading one
  // is ignored. Find yields null when a key on the way is missing.
  RegNode* Find(Hive hive, const Text& path);
  const RegNode* Find(Hive hive, const Text& path) const;
  RegNode& Create(Hive hive, const Text& path);
  // Deletes the key and everything below it; false when it did not exist.
  bool Delete(Hive hive, const Text& path);

  // The native path that `path` names for `accessor` (WOW6432Node redirection of
  // HKLM\SOFTWARE for a 32-bit process on a 64-bit PC, where Windows redirects).
  Text ViewPath(Hive hive, const Text& path, const RegistryAccessor& accessor) const;

  // Operations as a process sees them: view applied, rights checked.
  ErrorCode OpenKey(Hive hive, const Text& path, const RegistryAccessor& accessor,
                    bool forWrite, Text* nativePath) const;
  ErrorCode CreateKey(Hive hive, const Text& path, const RegistryAccessor& accessor,
                      bool forWrite, Text* nativePath);
  ErrorCode DeleteTree(Hive hive, const Text& path, const RegistryAccessor& accessor);
  ErrorCode SetValue(Hive hive, const Text& path, const RegistryAccessor& accessor,
                     RegValue value);
  ErrorCode DeleteValue(Hive hive, const Text& path, const RegistryAccessor& accessor,
                        const Text& name);

  // "Windows Registry Editor Version 5.00" text (UTF-8 here; UTF-16LE with BOM accepted on
  // import). Import merges into the store; on error nothing is changed and `error` reads
  // "<file>:<line>: <what>".
  bool ImportReg(const std::string& content, const std::string& fileName, std::string* error);
  std::string ExportReg() const;

 private:
  bool is64BitMachine_ = false;
  RegNode localMachine_;
  RegNode currentUser_;
};

// One value assignment in .reg syntax: "Name"="text", "Name"=dword:00000001, @="text",
// "Name"=hex(2):..., "Name"=hex(7):..., "Name"=hex:..., "Name"=- (deletion: type None).
// hex(0): (a REG_NONE value) is refused here, since type None already means deletion.
std::optional<RegValue> ParseRegValueAssignment(const std::string& line, std::string* error);

// "HKEY_LOCAL_MACHINE" / "HKLM" and "HKEY_CURRENT_USER" / "HKCU" (any letter case).
std::optional<Hive> ParseHive(const Text& name);
Text HiveName(Hive hive);

}  // namespace platform::sim
