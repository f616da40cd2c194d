#include "platform/sim/registry_store.h"

#include <utility>

namespace platform::sim {

namespace {

// The names of a key path. A leading backslash is ignored, and so is one trailing backslash
// (RegOpenKeyExW accepts "SOFTWARE\x\"). Doubled backslashes name an empty key, which cannot
// exist: such a path is refused (nullopt) and the checked operations report kErrorFileNotFound
// (Windows itself fails them only when its key cache misses, so programs must not rely on it).
std::optional<std::vector<Text>> SplitKeyPath(TextView path) {
  if (StartsWith(path, u"\\")) path.remove_prefix(1);
  if (path.size() >= 2 && path.back() == u'\\' && path[path.size() - 2] != u'\\') {
    path.remove_suffix(1);
  }
  std::vector<Text> names;
  if (path.empty()) return names;
  names = Split(path, u'\\');
  for (const Text& name : names) {
    if (name.empty()) return std::nullopt;
  }
  return names;
}

Text JoinKeyPath(const std::vector<Text>& names) {
  Text path;
  for (const Text& name : names) {
    if (!path.empty()) path.push_back(u'\\');
    path += name;
  }
  return path;
}

template <typename Node>  // RegNode or const RegNode
Node* FindNames(Node& root, const std::vector<Text>& names) {
  Node* node = &root;
  for (const Text& name : names) {
    node = node->Subkey(name);
    if (node == nullptr) return nullptr;
  }
  return node;
}

RegNode& CreateNames(RegNode& root, const std::vector<Text>& names) {
  RegNode* node = &root;
  for (const Text& name : names) {
    std::unique_ptr<RegNode>& slot = node->subkeys[Folded(name)];
    if (!slot) {
      slot = std::make_unique<RegNode>();
      slot->name = name;
    }
    node = slot.get();
  }
  return *node;
}

// The names of the native key that `path` names for `accessor`; nullopt for an invalid path.
std::optional<std::vector<Text>> NativeNames(const RegistryStore& store, Hive hive,
                                             const Text& path, const RegistryAccessor& accessor) {
  if (!SplitKeyPath(path)) return std::nullopt;
  return SplitKeyPath(store.ViewPath(hive, path, accessor));
}

bool MayWrite(Hive hive, const RegistryAccessor& accessor) {
  return hive == Hive::CurrentUser || accessor.mayWriteMachine;
}

void AppendUtf16Le(std::vector<std::uint8_t>& data, TextView text) {
  const std::string bytes = ToUtf16Le(text);
  data.insert(data.end(), bytes.begin(), bytes.end());
  data.push_back(0);
  data.push_back(0);
}

Text Units(const std::vector<std::uint8_t>& data) {
  return FromUtf16Le(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace

RegValue RegValue::String(const Text& name, const Text& text, RegType type) {
  RegValue value{name, type, {}};
  AppendUtf16Le(value.data, text);
  return value;
}

RegValue RegValue::Dword(const Text& name, std::uint32_t number) {
  RegValue value{name, RegType::Dword, {}};
  for (int shift = 0; shift < 32; shift += 8) {
    value.data.push_back(static_cast<std::uint8_t>(number >> shift));
  }
  return value;
}

RegValue RegValue::MultiString(const Text& name, const std::vector<Text>& texts) {
  RegValue value{name, RegType::MultiSz, {}};
  for (const Text& text : texts) AppendUtf16Le(value.data, text);
  // The list ends with an empty string; an empty list is that empty string alone.
  value.data.push_back(0);
  value.data.push_back(0);
  return value;
}

std::optional<Text> RegValue::AsString() const {
  if (type != RegType::Sz && type != RegType::ExpandSz) return std::nullopt;
  const Text units = Units(data);
  return units.substr(0, units.find(u'\0'));
}

std::optional<std::vector<Text>> RegValue::AsMultiString() const {
  if (type != RegType::MultiSz) return std::nullopt;
  std::vector<Text> texts;
  Text text;
  for (char16_t c : Units(data)) {
    if (c != 0) {
      text.push_back(c);
    } else if (text.empty()) {
      break;  // the empty string that ends the list
    } else {
      texts.push_back(std::move(text));
      text.clear();
    }
  }
  if (!text.empty()) texts.push_back(std::move(text));
  return texts;
}

std::optional<std::uint32_t> RegValue::AsDword() const {
  if (type != RegType::Dword || data.size() != 4) return std::nullopt;
  return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

RegNode* RegNode::Subkey(const Text& name) const {
  const auto it = subkeys.find(Folded(name));
  return it == subkeys.end() ? nullptr : it->second.get();
}

RegValue* RegNode::Value(const Text& name) {
  for (RegValue& value : values) {
    if (EqualsIgnoreCase(value.name, name)) return &value;
  }
  return nullptr;
}

const RegValue* RegNode::Value(const Text& name) const {
  for (const RegValue& value : values) {
    if (EqualsIgnoreCase(value.name, name)) return &value;
  }
  return nullptr;
}

void RegNode::SetValue(RegValue value) {
  if (RegValue* existing = Value(value.name)) {
    // Windows keeps the name as first written.
    existing->type = value.type;
    existing->data = std::move(value.data);
    return;
  }
  values.push_back(std::move(value));
}

bool RegNode::DeleteValue(const Text& name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (EqualsIgnoreCase(it->name, name)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<Text> RegNode::SubkeyNames() const {
  std::vector<Text> names;
  names.reserve(subkeys.size());
  for (const auto& [folded, node] : subkeys) names.push_back(node->name);
  return names;
}

std::vector<Text> RegNode::ValueNames() const {
  std::vector<Text> names;
  names.reserve(values.size());
  for (const RegValue& value : values) names.push_back(value.name);
  return names;
}

RegistryStore::RegistryStore() = default;

RegNode& RegistryStore::Root(Hive hive) {
  return hive == Hive::LocalMachine ? localMachine_ : currentUser_;
}

const RegNode& RegistryStore::Root(Hive hive) const {
  return hive == Hive::LocalMachine ? localMachine_ : currentUser_;
}

RegNode* RegistryStore::Find(Hive hive, const Text& path) {
  const auto names = SplitKeyPath(path);
  return names ? FindNames(Root(hive), *names) : nullptr;
}

const RegNode* RegistryStore::Find(Hive hive, const Text& path) const {
  const auto names = SplitKeyPath(path);
  return names ? FindNames(Root(hive), *names) : nullptr;
}

RegNode& RegistryStore::Create(Hive hive, const Text& path) {
  // Unchecked: empty names from doubled backslashes are skipped here.
  std::vector<Text> names;
  for (Text& name : Split(path, u'\\')) {
    if (!name.empty()) names.push_back(std::move(name));
  }
  return CreateNames(Root(hive), names);
}

bool RegistryStore::Delete(Hive hive, const Text& path) {
  auto names = SplitKeyPath(path);
  if (!names || names->empty()) return false;
  const Text last = std::move(names->back());
  names->pop_back();
  RegNode* parent = FindNames(Root(hive), *names);
  return parent != nullptr && parent->subkeys.erase(Folded(last)) > 0;
}

Text RegistryStore::ViewPath(Hive hive, const Text& path, const RegistryAccessor& accessor) const {
  TextView rest(path);
  if (StartsWith(rest, u"\\")) rest.remove_prefix(1);
  if (hive != Hive::LocalMachine || !is64BitMachine_ || !accessor.is32BitProcess) {
    return Text(rest);
  }
  const std::size_t firstEnd = rest.find(u'\\');
  const TextView first = rest.substr(0, firstEnd);
  if (!EqualsIgnoreCase(first, u"SOFTWARE")) return Text(rest);
  const TextView below = firstEnd == TextView::npos ? TextView() : rest.substr(firstEnd + 1);
  const TextView second = below.substr(0, below.find(u'\\'));
  // Windows 7 shares SOFTWARE\Classes between the views, but redirects a few of its subkeys
  // (CLSID, Interface, TypeLib, ...) to Classes\Wow6432Node; the simulator shares all of it.
  if (EqualsIgnoreCase(second, u"Classes") || EqualsIgnoreCase(second, u"WOW6432Node")) {
    return Text(rest);
  }
  // SOFTWARE itself is redirected too: a 32-bit process enumerating it sees WOW6432Node's
  // subkeys (where Windows 7 also shows a Classes link; the simulator does not).
  Text native(first);
  native += u"\\WOW6432Node";
  if (!below.empty()) {
    native.push_back(u'\\');
    native += below;
  }
  return native;
}

ErrorCode RegistryStore::OpenKey(Hive hive, const Text& path, const RegistryAccessor& accessor,
                                 bool forWrite, Text* nativePath) const {
  const auto names = NativeNames(*this, hive, path, accessor);
  if (!names || FindNames(Root(hive), *names) == nullptr) return kErrorFileNotFound;
  if (forWrite && !MayWrite(hive, accessor)) return kErrorAccessDenied;
  if (nativePath != nullptr) *nativePath = JoinKeyPath(*names);
  return kSuccess;
}

ErrorCode RegistryStore::CreateKey(Hive hive, const Text& path, const RegistryAccessor& accessor,
                                   bool forWrite, Text* nativePath) {
  const auto names = NativeNames(*this, hive, path, accessor);
  if (!names) return kErrorFileNotFound;
  const bool exists = FindNames(Root(hive), *names) != nullptr;
  // A key name holds at most 255 characters.
  for (const Text& name : *names) {
    if (name.size() > 255) return kErrorInvalidParameter;
  }
  // An existing key opened for reading needs no rights; creating one needs KEY_CREATE_SUB_KEY
  // on its parent.
  if ((forWrite || !exists) && !MayWrite(hive, accessor)) return kErrorAccessDenied;
  if (!exists) CreateNames(Root(hive), *names);
  if (nativePath != nullptr) *nativePath = JoinKeyPath(*names);
  return kSuccess;
}

ErrorCode RegistryStore::DeleteTree(Hive hive, const Text& path, const RegistryAccessor& accessor) {
  const auto names = NativeNames(*this, hive, path, accessor);
  if (!names || FindNames(Root(hive), *names) == nullptr) return kErrorFileNotFound;
  // A hive's root cannot be deleted, by anyone.
  if (names->empty() || !MayWrite(hive, accessor)) return kErrorAccessDenied;
  return Delete(hive, JoinKeyPath(*names)) ? kSuccess : kErrorFileNotFound;
}

ErrorCode RegistryStore::SetValue(Hive hive, const Text& path, const RegistryAccessor& accessor,
                                  RegValue value) {
  const auto names = NativeNames(*this, hive, path, accessor);
  RegNode* node = names ? FindNames(Root(hive), *names) : nullptr;
  if (node == nullptr) return kErrorFileNotFound;
  if (!MayWrite(hive, accessor)) return kErrorAccessDenied;
  node->SetValue(std::move(value));
  return kSuccess;
}

ErrorCode RegistryStore::DeleteValue(Hive hive, const Text& path, const RegistryAccessor& accessor,
                                     const Text& name) {
  const auto names = NativeNames(*this, hive, path, accessor);
  RegNode* node = names ? FindNames(Root(hive), *names) : nullptr;
  if (node == nullptr) return kErrorFileNotFound;
  if (!MayWrite(hive, accessor)) return kErrorAccessDenied;
  return node->DeleteValue(name) ? kSuccess : kErrorFileNotFound;
}

std::optional<Hive> ParseHive(const Text& name) {
  if (EqualsIgnoreCase(name, u"HKEY_LOCAL_MACHINE") || EqualsIgnoreCase(name, u"HKLM")) {
    return Hive::LocalMachine;
  }
  if (EqualsIgnoreCase(name, u"HKEY_CURRENT_USER") || EqualsIgnoreCase(name, u"HKCU")) {
    return Hive::CurrentUser;
  }
  return std::nullopt;
}

Text HiveName(Hive hive) {
  return hive == Hive::LocalMachine ? u"HKEY_LOCAL_MACHINE" : u"HKEY_CURRENT_USER";
}

}  // namespace platform::sim
