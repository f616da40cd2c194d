#include "platform/sim/windows_installer.h"

#include "platform/command_line.h"
#include "platform/sim/machine.h"

namespace platform::sim {

namespace {

// Windows Installer's own report of what it did or refused.
void Say(Machine& machine, const std::string& who, std::string message) {
  machine.trace.Add({.kind = "msiexec", .process = who, .detail = std::move(message)});
}

struct KeyPath {
  Hive hive;
  Text path;
};

std::optional<KeyPath> ParseKeyPath(const Text& key) {
  const std::size_t slash = key.find(u'\\');
  const auto hive = ParseHive(key.substr(0, slash));
  if (!hive) return std::nullopt;
  return KeyPath{*hive, slash == Text::npos ? Text() : key.substr(slash + 1)};
}

// A list of strings as "[a, b]".
std::string DescribeList(const std::vector<Text>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i == 0 ? "\"" : ", \"") + ToUtf8(texts[i]) + "\"";
  return out + "]";
}

std::string Describe(const RegValue& value) {
  if (auto text = value.AsString()) return "\"" + ToUtf8(*text) + "\"";
  if (auto number = value.AsDword()) return std::to_string(*number);
  if (auto texts = value.AsMultiString()) return DescribeList(*texts);
  return "(" + std::to_string(value.data.size()) + " bytes)";
}

std::string ErrorText(ErrorCode code) {
  switch (code) {
    case kErrorAccessDenied:
      return "access denied";
    case kErrorFileNotFound:
      return "not found";
    case kErrorPathNotFound:
      return "folder not found";
    case kErrorWriteProtect:
      return "write-protected";
    default:
      return "error " + std::to_string(code);
  }
}

}  // namespace

bool ScriptEffects::KeyExists(const Text& key) const {
  const auto where = ParseKeyPath(key);
  return where && machine_.registry.OpenKey(where->hive, where->path, accessor_, false,
                                            nullptr) == kSuccess;
}

void ScriptEffects::SetValue(const Text& key, const RegValue& value) {
  const auto where = ParseKeyPath(key);
  ErrorCode error = where ? machine_.registry.CreateKey(where->hive, where->path, accessor_, true,
                                                        nullptr)
                          : kErrorFileNotFound;
  if (error == kSuccess) error = machine_.registry.SetValue(where->hive, where->path, accessor_, value);
  machine_.trace.Add({.kind = "registry",
                      .action = error == kSuccess ? "set" : "could not set",
                      .process = who_,
                      .path = ToUtf8(key),
                      .name = value.name.empty() ? "@" : ToUtf8(value.name),
                      .newValue = error == kSuccess ? Describe(value) : "",
                      .reason = error == kSuccess ? "" : ErrorText(error)});
}

void ScriptEffects::DeleteKey(const Text& key) {
  const auto where = ParseKeyPath(key);
  const ErrorCode error =
      where ? machine_.registry.DeleteTree(where->hive, where->path, accessor_) : kErrorFileNotFound;
  if (error == kErrorFileNotFound) return;  // nothing to delete
  machine_.trace.Add({.kind = "registry",
                      .action = error == kSuccess ? "deleted" : "could not delete",
                      .process = who_,
                      .path = ToUtf8(key),
                      .reason = error == kSuccess ? "" : ErrorText(error)});
}

void ScriptEffects::DeleteValue(const Text& key, const Text& name) {
  const auto where = ParseKeyPath(key);
  const ErrorCode error = where ? machine_.registry.DeleteValue(where->hive, where->path,
                                                                accessor_, name)
                                : kErrorFileNotFound;
  if (error == kErrorFileNotFound) return;
  machine_.trace.Add({.kind = "registry",
                      .action = error == kSuccess ? "deleted value" : "could not delete value",
                      .process = who_,
                      .path = ToUtf8(key),
                      .name = ToUtf8(name)});
}

void ScriptEffects::WriteFile(const Text& path, const std::string& content) {
  ErrorCode error = machine_.files.ForceDirectories(ParentPath(path));
  if (error == kSuccess) error = machine_.files.WriteFile(path, content);
  machine_.trace.Add({.kind = "file",
                      .action = error == kSuccess ? "wrote" : "could not write",
                      .process = who_,
                      .path = ToUtf8(path),
                      .reason = error == kSuccess ? "" : ErrorText(error)});
}

void ScriptEffects::DeleteFile(const Text& path) {
  if (!machine_.files.FileExists(path)) return;
  const ErrorCode error = machine_.processes.IsImageInUse(path) ? kErrorSharingViolation
                                                                 : machine_.files.DeleteFile(path);
  machine_.trace.Add({.kind = "file",
                      .action = error == kSuccess ? "deleted" : "could not delete",
                      .process = who_,
                      .path = ToUtf8(path),
                      .reason = error == kSuccess ? "" : ErrorText(error)});
}

void ScriptEffects::DeleteFolder(const Text& path) {
  if (!machine_.files.DirectoryExists(path)) return;
  const ErrorCode error = machine_.files.DeleteTree(
      path, [this](const Text& file) { return machine_.processes.IsImageInUse(file); });
  machine_.trace.Add({.kind = "file",
                      .action = error == kSuccess ? "deleted folder" : "deleted part of folder",
                      .process = who_,
                      .path = ToUtf8(path)});
}

int RunRegTool(Machine& machine, const Text& arguments, bool is64BitProcess, bool elevated,
               const std::string& who) {
  const std::vector<Text> words = SplitCommandLine(u"reg " + arguments);
  bool force = false;
  bool view32 = !is64BitProcess;
  std::vector<Text> rest;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const Text word = Folded(words[i]);
    if (word == u"/F") {
      force = true;
    } else if (word == u"/REG:32" || word == u"/REG:64") {
      view32 = word == u"/REG:32";
    } else {
      rest.push_back(words[i]);
    }
  }
  if (rest.size() != 2 || Folded(rest[0]) != u"DELETE" || !force) {
    // Only the unattended deletion is simulated; reg.exe would ask on its console otherwise.
    machine.trace.Add({.kind = "reg", .process = who, .detail = "not simulated: reg " + ToUtf8(arguments)});
    return 1;
  }
  const auto where = ParseKeyPath(rest[1]);
  const RegistryAccessor accessor{view32, elevated};
  const ErrorCode error = where ? machine.registry.DeleteTree(where->hive, where->path, accessor)
                                : kErrorFileNotFound;
  const std::string view = view32 ? " (32-bit view)" : " (64-bit view)";
  if (error == kSuccess) {
    const Text native = machine.registry.ViewPath(where->hive, where->path, accessor);
    machine.trace.Add({.kind = "registry",
                       .action = "deleted",
                       .process = who,
                       .path = (where->hive == Hive::LocalMachine ? "HKLM\\" : "HKCU\\") + ToUtf8(native)});
    return 0;
  }
  machine.trace.Add({.kind = "reg",
                     .process = who,
                     .detail = "could not delete " + ToUtf8(rest[1]) + view + " (" + ErrorText(error) + ")"});
  return 1;
}

Text AssemblyKeyName(const Text& filePath) { return ReplaceAll(filePath, u"\\", u"|"); }

namespace {

constexpr Millis kQuickExit = 1000;
const Text kUninstallKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct Request {
  bool install = false;
  bool remove = false;
  Text target;
  bool allUsers = false;
};

Request ParseArguments(const Text& arguments) {
  Request request;
  const std::vector<Text> words = SplitCommandLine(u"msiexec " + arguments);
  for (std::size_t i = 1; i < words.size(); ++i) {
    const Text word = Folded(words[i]);
    if ((word == u"/I" || word == u"/X") && i + 1 < words.size()) {
      (word == u"/I" ? request.install : request.remove) = true;
      request.target = words[++i];
    } else if (word == u"ALLUSERS=1" || word == u"ALLUSERS=2") {
      request.allUsers = true;
    }
  }
  return request;
}

Text ExpandFolders(Machine& machine, const MsiPackage& package, const Text& path) {
  const Text programFiles = (!package.x64 && machine.description.is64Bit())
                                ? u"C:\\Program Files (x86)"
                                : u"C:\\Program Files";
  Text expanded = ReplaceAll(path, u"[ProgramFilesFolder]", programFiles + u"\\");
  expanded = ReplaceAll(expanded, u"[ProgramFiles64Folder]", u"C:\\Program Files\\");
  return ReplaceAll(expanded, u"\\\\", u"\\");
}

Text AssemblyRoot(bool allUsers) {
  return allUsers ? u"HKLM\\SOFTWARE\\Classes\\Installer\\Assemblies\\"
                  : u"HKCU\\Software\\Microsoft\\Installer\\Assemblies\\";
}

Text UninstallRoot(bool allUsers) { return (allUsers ? u"HKLM\\" : u"HKCU\\") + kUninstallKey; }

// Per-machine work needs an administrator; Windows Installer asks for consent itself.
bool MayWorkPerMachine(Machine& machine, bool elevated, const std::string& who) {
  if (elevated) return true;
  const MachineDescription& pc = machine.description;
  if (pc.family() == WindowsFamily::VistaOrLater && pc.uac &&
      machine.desktop.AskConsent(u"Windows Installer")) {
    return true;
  }
  Say(machine, who, "the installation needs administrator rights (1625)");
  return false;
}

void Install(Machine& machine, const MsiPackage& package, const Text& packagePath, bool allUsers,
             const std::string& who) {
  ScriptEffects effects(machine, RegistryAccessor{!package.x64, true}, who);
  const Text sourceFolder = ParentPath(packagePath);
  for (const auto& file : package.files) {
    std::string content = ToUtf8(file.content);
    if (!file.source.empty()) {
      content = machine.files.ReadFile(sourceFolder + u"\\" + file.source).value_or("");
    }
    effects.WriteFile(ExpandFolders(machine, package, file.path), content);
  }
  for (const auto& assembly : package.assemblies) {
    const Text key = AssemblyRoot(allUsers) +
                     AssemblyKeyName(ExpandFolders(machine, package, assembly.file));
    effects.SetValue(key, RegValue::MultiString(assembly.name + u",Version=\"" + package.version +
                                                    u"\",Culture=\"neutral\"",
                                                {u"qrvsim"}));
  }
  for (const auto& entry : package.registry) effects.SetValue(entry.key, entry.value);
  const Text cached = u"C:\\Windows\\Installer\\" + package.productCode + u".msi";
  effects.WriteFile(cached, machine.files.ReadFile(packagePath).value_or(""));
  const Text uninstall = UninstallRoot(allUsers) + package.productCode;
  effects.SetValue(uninstall, RegValue::String(u"DisplayName", package.name));
  effects.SetValue(uninstall, RegValue::String(u"DisplayVersion", package.version));
  effects.SetValue(uninstall, RegValue::String(u"LocalPackage", cached));
  Say(machine, who, "installed " + ToUtf8(package.name) + " " +
                                   ToUtf8(package.version));
}

void Remove(Machine& machine, const MsiPackage& package, const Text& uninstallKey, bool allUsers,
            const Text& cachedPackage, const std::string& who) {
  ScriptEffects effects(machine, RegistryAccessor{!package.x64, true}, who);
  for (const auto& file : package.files) effects.DeleteFile(ExpandFolders(machine, package, file.path));
  for (const auto& assembly : package.assemblies) {
    effects.DeleteKey(AssemblyRoot(allUsers) +
                      AssemblyKeyName(ExpandFolders(machine, package, assembly.file)));
  }
  for (const auto& entry : package.registry) effects.DeleteValue(entry.key, entry.value.name);
  effects.DeleteKey(uninstallKey);
  effects.DeleteFile(cachedPackage);
  Say(machine, who, "removed " + ToUtf8(package.name) + " " +
                                   ToUtf8(package.version));
}

// The product's registration, looked up natively in both views and per user.
bool FindProduct(Machine& machine, const Text& productCode, Text* key, bool* allUsers,
                 Text* cachedPackage) {
  const std::pair<Hive, Text> places[] = {
      {Hive::LocalMachine, kUninstallKey + productCode},
      {Hive::LocalMachine, u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                               productCode},
      {Hive::CurrentUser, kUninstallKey + productCode},
  };
  for (const auto& [hive, path] : places) {
    const RegNode* node = machine.registry.Find(hive, path);
    if (node == nullptr) continue;
    const RegValue* local = node->Value(u"LocalPackage");
    *cachedPackage = local != nullptr ? local->AsString().value_or(Text()) : Text();
    *key = HiveName(hive) + u"\\" + path;
    *allUsers = hive == Hive::LocalMachine;
    return true;
  }
  return false;
}

}  // namespace

Millis RunWindowsInstaller(Machine& machine, const Text& arguments, bool elevated,
                           const std::string& who) {
  const Request request = ParseArguments(arguments);
  const Millis now = machine.clock.now();
  if (request.install) {
    const Text path = machine.files.Canonical(request.target);
    const auto content = machine.files.ReadFile(request.target);
    if (!content) {
      Say(machine, who, "cannot open the package " + ToUtf8(request.target) +
                                       " (1619)");
      return kQuickExit;
    }
    MsiPackage package;
    std::string error;
    if (!ParseMsiPackage(*content, ToUtf8(path), &package, &error)) {
      Say(machine, who, "not a valid package " + ToUtf8(path) + " (1620)");
      return kQuickExit;
    }
    Text existing, cached;
    bool existingAllUsers = false;
    if (FindProduct(machine, package.productCode, &existing, &existingAllUsers, &cached)) {
      Say(machine, who, "another version of this product is installed (1638)");
      return kQuickExit;
    }
    if (request.allUsers && !MayWorkPerMachine(machine, elevated, who)) return kQuickExit;
    machine.Schedule(now + package.duration, [&machine, package, path, request, who] {
      Install(machine, package, path, request.allUsers, who);
    });
    return package.duration;
  }
  if (request.remove) {
    Text key, cached;
    bool allUsers = false;
    if (!FindProduct(machine, request.target, &key, &allUsers, &cached)) {
      Say(machine, who, "product " + ToUtf8(request.target) +
                                       " is not installed (1605)");
      return kQuickExit;
    }
    MsiPackage package;
    std::string error;
    const auto content = machine.files.ReadFile(cached);
    if (!content || !ParseMsiPackage(*content, ToUtf8(cached), &package, &error)) {
      Say(machine, who, "the cached package " + ToUtf8(cached) +
                                       " is missing (1612)");
      return kQuickExit;
    }
    if (allUsers && !MayWorkPerMachine(machine, elevated, who)) return kQuickExit;
    machine.Schedule(now + package.duration, [&machine, package, key, allUsers, cached, who] {
      Remove(machine, package, key, allUsers, cached, who);
    });
    return package.duration;
  }
  Say(machine, who, "nothing to do for '" + ToUtf8(arguments) + "' (1639)");
  return kQuickExit;
}

}  // namespace platform::sim
