// Registry access in the default view of a 32-bit process (no view flag): on a 64-bit PC the
// platform redirects HKLM\SOFTWARE to its WOW6432Node where Windows does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "platform/text.h"

namespace platform {

enum class Hive { LocalMachine, CurrentUser };

struct RegKeyState;
struct RegKeyStateDeleter {
  void operator()(RegKeyState* state) const;
};

// An open registry key. Move-only; closed on destruction. A failed open yields an invalid key
// whose error() tells why (kErrorFileNotFound, kErrorAccessDenied, ...).
class RegKey {
 public:
  RegKey() = default;
  explicit RegKey(ErrorCode error) : error_(error) {}
  RegKey(std::unique_ptr<RegKeyState, RegKeyStateDeleter> state) : state_(std::move(state)) {}

  // RegOpenKeyExW with KEY_READ. A leading backslash in the path names the same key as without.
  static RegKey OpenRead(Hive hive, const Text& path);
  static RegKey OpenRead(const RegKey& parent, const Text& path);
  // RegCreateKeyExW with KEY_ALL_ACCESS: opens the key, creating missing keys on the way.
  static RegKey OpenOrCreate(Hive hive, const Text& path);
  // RegCreateKeyExW with KEY_READ below an open key (creates the key when missing and allowed).
  static RegKey CreateRead(const RegKey& parent, const Text& path);

  bool valid() const { return state_ != nullptr; }
  ErrorCode error() const { return error_; }
  RegKeyState* state() const { return state_.get(); }

  // Names in the registry's enumeration order; empty when the key is invalid.
  std::vector<Text> SubkeyNames() const;
  std::vector<Text> ValueNames() const;

  // REG_SZ / REG_EXPAND_SZ. nullopt when missing (kErrorFileNotFound) or of another type
  // (kErrorUnsupportedType); `error` receives the reason when given.
  std::optional<Text> ReadString(const Text& name, ErrorCode* error = nullptr) const;
  // REG_DWORD, same failure rules.
  std::optional<std::uint32_t> ReadInteger(const Text& name, ErrorCode* error = nullptr) const;

  void Close() { state_.reset(); }

 private:
  std::unique_ptr<RegKeyState, RegKeyStateDeleter> state_;
  ErrorCode error_ = kSuccess;
};

// Deletes a key with every key below it (RegDeleteKeyExW over the tree, deepest first).
ErrorCode DeleteKeyTree(Hive hive, const Text& path);

}  // namespace platform
