// The registry seam on Windows: the default view of a 32-bit process (no KEY_WOW64_* flag).
#include "platform/registry.h"

#include <memory>

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace platform {

struct RegKeyState {
  win32::UniqueKey key;
};

void RegKeyStateDeleter::operator()(RegKeyState* state) const {
  std::default_delete<RegKeyState>()(state);
}

namespace {

using win32::ToWide;

HKEY Root(Hive hive) { return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// The seam lets a path start with a backslash; the API would take it for an empty first name.
std::wstring SubPath(const Text& path) {
  TextView sub(path);
  if (!sub.empty() && sub.front() == u'\\') sub.remove_prefix(1);
  return ToWide(sub);
}

RegKey Wrap(win32::UniqueKey key) {
  auto state = std::make_unique<RegKeyState>(RegKeyState{std::move(key)});
  return RegKey(std::unique_ptr<RegKeyState, RegKeyStateDeleter>(state.release()));
}

RegKey Open(HKEY parent, const Text& path) {
  win32::UniqueKey key;
  const LONG result = RegOpenKeyExW(parent, SubPath(path).c_str(), 0, KEY_READ, key.put());
  if (result != ERROR_SUCCESS) return RegKey(result);
  return Wrap(std::move(key));
}

RegKey Create(HKEY parent, const Text& path, REGSAM access) {
  win32::UniqueKey key;
  const LONG result = RegCreateKeyExW(parent, SubPath(path).c_str(), 0, nullptr,
                                      REG_OPTION_NON_VOLATILE, access, nullptr, key.put(), nullptr);
  if (result != ERROR_SUCCESS) return RegKey(result);
  return Wrap(std::move(key));
}

enum class NameKind { Subkeys, Values };

// Enumerates until the API says there are no more items; a buffer grows when the key gained a
// longer name since RegQueryInfoKeyW.
std::vector<Text> EnumerateNames(HKEY handle, NameKind kind) {
  std::vector<Text> names;
  DWORD maxSubkey = 0;
  DWORD maxValue = 0;
  if (RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, nullptr, &maxSubkey, nullptr, nullptr,
                       &maxValue, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return names;
  }
  std::wstring buffer((kind == NameKind::Subkeys ? maxSubkey : maxValue) + 1, L'\0');
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG result =
        kind == NameKind::Subkeys
            ? RegEnumKeyExW(handle, index, buffer.data(), &length, nullptr, nullptr, nullptr,
                            nullptr)
            : RegEnumValueW(handle, index, buffer.data(), &length, nullptr, nullptr, nullptr,
                            nullptr);
    if (result == ERROR_MORE_DATA) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (result != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS, or the key went away
    names.push_back(win32::FromWide(std::wstring_view(buffer.data(), length)));
    ++index;
  }
  return names;
}

// A value's type and raw data, or why it cannot be read.
struct RawValue {
  ErrorCode error = kSuccess;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

RawValue QueryValue(const RegKey& key, const Text& name) {
  RawValue value;
  if (!key.valid()) {
    value.error = kErrorInvalidHandle;
    return value;
  }
  const HKEY handle = key.state()->key.get();
  const std::wstring wideName = ToWide(name);
  DWORD size = 0;
  LONG result = RegQueryValueExW(handle, wideName.c_str(), nullptr, &value.type, nullptr, &size);
  // The value may grow between the two calls; ask again with the size then reported.
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    value.data.resize(size);
    result = RegQueryValueExW(handle, wideName.c_str(), nullptr, &value.type,
                              value.data.empty() ? nullptr : value.data.data(), &size);
    if (result == ERROR_SUCCESS) {
      value.data.resize(size);
      break;
    }
  }
  value.error = result;
  return value;
}

}  // namespace

RegKey RegKey::OpenRead(Hive hive, const Text& path) { return Open(Root(hive), path); }

RegKey RegKey::OpenRead(const RegKey& parent, const Text& path) {
  if (!parent.valid()) return RegKey(kErrorInvalidHandle);
  return Open(parent.state()->key.get(), path);
}

RegKey RegKey::OpenOrCreate(Hive hive, const Text& path) {
  return Create(Root(hive), path, KEY_ALL_ACCESS);
}

RegKey RegKey::CreateRead(const RegKey& parent, const Text& path) {
  if (!parent.valid()) return RegKey(kErrorInvalidHandle);
  return Create(parent.state()->key.get(), path, KEY_READ);
}

std::vector<Text> RegKey::SubkeyNames() const {
  return valid() ? EnumerateNames(state_->key.get(), NameKind::Subkeys) : std::vector<Text>();
}

std::vector<Text> RegKey::ValueNames() const {
  return valid() ? EnumerateNames(state_->key.get(), NameKind::Values) : std::vector<Text>();
}

std::optional<Text> RegKey::ReadString(const Text& name, ErrorCode* error) const {
  const RawValue value = QueryValue(*this, name);
  ErrorCode code = value.error;
  std::optional<Text> text;
  if (code == kSuccess && value.type != REG_SZ && value.type != REG_EXPAND_SZ) {
    code = kErrorUnsupportedType;
  } else if (code == kSuccess) {
    // The stored data need not end with a NUL; the text ends at the first one.
    const Text units = FromUtf16Le(
        std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
    text = units.substr(0, units.find(u'\0'));
  }
  if (error != nullptr) *error = code;
  return text;
}

std::optional<std::uint32_t> RegKey::ReadInteger(const Text& name, ErrorCode* error) const {
  const RawValue value = QueryValue(*this, name);
  ErrorCode code = value.error;
  std::optional<std::uint32_t> number;
  // A REG_DWORD of another size than 4 bytes fails like another type.
  if (code == kSuccess && (value.type != REG_DWORD || value.data.size() != 4)) {
    code = kErrorUnsupportedType;
  } else if (code == kSuccess) {
    number = static_cast<std::uint32_t>(value.data[0]) |
             static_cast<std::uint32_t>(value.data[1]) << 8 |
             static_cast<std::uint32_t>(value.data[2]) << 16 |
             static_cast<std::uint32_t>(value.data[3]) << 24;
  }
  if (error != nullptr) *error = code;
  return number;
}

namespace {

// Deletes `name` below `parent` after every key below it, deepest first. Stops at the first
// failure: the parent of a key that stayed could not be deleted anyway.
LONG DeleteTree(HKEY parent, const std::wstring& name) {
  {
    win32::UniqueKey key;
    const LONG opened = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, key.put());
    if (opened != ERROR_SUCCESS) return opened;
    // All names first: deleting while enumerating would shift the indexes.
    for (const Text& child : EnumerateNames(key.get(), NameKind::Subkeys)) {
      const LONG result = DeleteTree(key.get(), ToWide(child));
      if (result != ERROR_SUCCESS) return result;
    }
  }
  return RegDeleteKeyW(parent, name.c_str());
}

}  // namespace

ErrorCode DeleteKeyTree(Hive hive, const Text& path) {
  const std::wstring sub = SubPath(path);
  // An empty path names the hive itself, which is never deleted.
  if (sub.empty()) return kErrorAccessDenied;
  return DeleteTree(Root(hive), sub);
}

}  // namespace platform
