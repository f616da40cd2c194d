// The registry seam on the simulated PC, acting as the front-end process (a 32-bit program
// with the rights of its user and elevation).
#include "platform/registry.h"
#include "platform/sim/machine.h"

namespace platform {

// A key handle names its key by path and reads the live store on every call. Unlike a
// Windows handle, it does not pin the key: if the key is deleted it behaves as missing
// (Windows would report ERROR_KEY_DELETED), and a key created again at the same path is seen.
struct RegKeyState {
  Hive hive;
  Text nativePath;  // after the 32-bit view's redirection
  bool forWrite;
};

void RegKeyStateDeleter::operator()(RegKeyState* state) const {
  std::default_delete<RegKeyState>()(state);
}

namespace {

std::string ShortHiveName(Hive hive) { return hive == Hive::LocalMachine ? "HKLM" : "HKCU"; }

RegKey MakeKey(Hive hive, Text nativePath, bool forWrite) {
  auto state = std::make_unique<RegKeyState>(RegKeyState{hive, std::move(nativePath), forWrite});
  return RegKey(std::unique_ptr<RegKeyState, RegKeyStateDeleter>(state.release()));
}

// A path below an open key. The parent's path is already native; applying the view to the
// joined path again leaves it unchanged, and redirects a path given below a hive's root.
Text Below(const RegKeyState& parent, const Text& path) {
  TextView sub(path);
  if (StartsWith(sub, u"\\")) sub.remove_prefix(1);
  if (parent.nativePath.empty()) return Text(sub);
  if (sub.empty()) return parent.nativePath;
  return parent.nativePath + u"\\" + Text(sub);
}

RegKey Open(Hive hive, const Text& path) {
  sim::Machine& machine = sim::CurrentMachine();
  Text native;
  const ErrorCode error =
      machine.registry.OpenKey(hive, path, machine.ProgramRegistryAccessor(), false, &native);
  if (error != kSuccess) return RegKey(error);
  return MakeKey(hive, std::move(native), false);
}

RegKey Create(Hive hive, const Text& path, bool forWrite) {
  sim::Machine& machine = sim::CurrentMachine();
  const sim::RegistryAccessor accessor = machine.ProgramRegistryAccessor();
  const bool existed =
      machine.registry.Find(hive, machine.registry.ViewPath(hive, path, accessor)) != nullptr;
  Text native;
  const ErrorCode error = machine.registry.CreateKey(hive, path, accessor, forWrite, &native);
  if (error != kSuccess) return RegKey(error);
  if (!existed) {
    machine.trace.Add({.kind = "registry", .action = "created", .path = ShortHiveName(hive) + "\\" + ToUtf8(native)});
  }
  return MakeKey(hive, std::move(native), forWrite);
}

const sim::RegNode* Node(const RegKey& key) {
  if (!key.valid()) return nullptr;
  return sim::CurrentMachine().registry.Find(key.state()->hive, key.state()->nativePath);
}

const sim::RegValue* FindValue(const RegKey& key, const Text& name, ErrorCode* error) {
  const sim::RegNode* node = Node(key);
  const sim::RegValue* value = node != nullptr ? node->Value(name) : nullptr;
  if (value == nullptr && error != nullptr) {
    *error = key.valid() ? kErrorFileNotFound : kErrorInvalidHandle;
  }
  return value;
}

}  // namespace

RegKey RegKey::OpenRead(Hive hive, const Text& path) { return Open(hive, path); }

RegKey RegKey::OpenRead(const RegKey& parent, const Text& path) {
  if (!parent.valid()) return RegKey(kErrorInvalidHandle);
  return Open(parent.state()->hive, Below(*parent.state(), path));
}

RegKey RegKey::OpenOrCreate(Hive hive, const Text& path) { return Create(hive, path, true); }

RegKey RegKey::CreateRead(const RegKey& parent, const Text& path) {
  if (!parent.valid()) return RegKey(kErrorInvalidHandle);
  // A deleted parent must not come back to life through its path.
  if (Node(parent) == nullptr) return RegKey(kErrorFileNotFound);
  return Create(parent.state()->hive, Below(*parent.state(), path), false);
}

std::vector<Text> RegKey::SubkeyNames() const {
  const sim::RegNode* node = Node(*this);
  return node != nullptr ? node->SubkeyNames() : std::vector<Text>();
}

std::vector<Text> RegKey::ValueNames() const {
  const sim::RegNode* node = Node(*this);
  return node != nullptr ? node->ValueNames() : std::vector<Text>();
}

std::optional<Text> RegKey::ReadString(const Text& name, ErrorCode* error) const {
  const sim::RegValue* value = FindValue(*this, name, error);
  if (value == nullptr) return std::nullopt;
  auto text = value->AsString();
  if (error != nullptr) *error = text ? kSuccess : kErrorUnsupportedType;
  return text;
}

std::optional<std::uint32_t> RegKey::ReadInteger(const Text& name, ErrorCode* error) const {
  const sim::RegValue* value = FindValue(*this, name, error);
  if (value == nullptr) return std::nullopt;
  // A REG_DWORD of another size than 4 bytes fails like another type.
  const auto number = value->AsDword();
  if (error != nullptr) *error = number ? kSuccess : kErrorUnsupportedType;
  return number;
}

ErrorCode DeleteKeyTree(Hive hive, const Text& path) {
  sim::Machine& machine = sim::CurrentMachine();
  const sim::RegistryAccessor accessor = machine.ProgramRegistryAccessor();
  Text native;
  machine.registry.OpenKey(hive, path, accessor, false, &native);
  const ErrorCode error = machine.registry.DeleteTree(hive, path, accessor);
  if (error == kSuccess) {
    machine.trace.Add({.kind = "registry", .action = "deleted", .path = ShortHiveName(hive) + "\\" + ToUtf8(native)});
  }
  return error;
}

}  // namespace platform
