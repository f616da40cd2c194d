#include "platform/sim/pc_snapshot.h"

#include <cstdio>

namespace platform::sim {

namespace {

std::string ValueText(const RegValue& value) {
  if (auto text = value.AsString()) return "\"" + ToUtf8(*text) + "\"";
  if (auto number = value.AsDword()) return "dword " + std::to_string(*number);
  if (auto texts = value.AsMultiString()) {
    std::string list = "multi-sz";
    for (const Text& text : *texts) list += " \"" + ToUtf8(text) + "\"";
    return list;
  }
  std::string hex = "type " + std::to_string(static_cast<unsigned>(value.type)) + ":";
  for (std::uint8_t byte : value.data) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02x", byte);
    hex += buffer;
  }
  return hex;
}

void SnapshotKey(const RegNode& node, const std::string& path, PcSnapshot* snapshot) {
  snapshot->registry[path + "\\"] = "";
  for (const RegValue& value : node.values) {
    snapshot->registry[path + "\\" + (value.name.empty() ? "@" : ToUtf8(value.name))] = ValueText(value);
  }
  for (const auto& [folded, child] : node.subkeys) {
    SnapshotKey(*child, path + "\\" + ToUtf8(child->name), snapshot);
  }
}

}  // namespace

PcSnapshot TakeSnapshot(const Machine& machine) {
  PcSnapshot snapshot;
  SnapshotKey(machine.registry.Root(Hive::LocalMachine), "HKLM", &snapshot);
  SnapshotKey(machine.registry.Root(Hive::CurrentUser), "HKCU", &snapshot);
  for (char16_t letter : machine.files.Drives()) {
    for (const Text& path : machine.files.ListFiles(Text{letter, u':', u'\\'})) {
      snapshot.files[ToUtf8(path)] = machine.files.ReadFile(path).value_or("");
    }
  }
  return snapshot;
}

namespace {

void Diff(const std::map<std::string, std::string>& before,
          const std::map<std::string, std::string>& after, const std::string& what, bool showValues,
          std::vector<std::string>* changes) {
  for (const auto& [name, value] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      changes->push_back("+ " + what + " " + name + (showValues && !value.empty() ? " = " + value : ""));
    } else if (old->second != value) {
      changes->push_back("~ " + what + " " + name + (showValues ? " = " + value : ""));
    }
  }
  for (const auto& [name, value] : before) {
    if (after.find(name) == after.end()) changes->push_back("- " + what + " " + name);
  }
}

// A key is worth a line of its own only when nothing listed below it already shows it.
void DropKeysShownByTheirContent(std::vector<std::string>* changes) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < changes->size(); ++i) {
    const std::string& change = (*changes)[i];
    const bool key = !change.empty() && change.back() == '\\';
    const bool shown = key && i + 1 < changes->size() &&
                       (*changes)[i + 1].compare(0, change.size(), change) == 0;
    if (!shown) kept.push_back(change);
  }
  *changes = std::move(kept);
}

}  // namespace

std::vector<std::string> DescribeChanges(const PcSnapshot& before, const PcSnapshot& after) {
  std::vector<std::string> changes;
  Diff(before.registry, after.registry, "registry", true, &changes);
  DropKeysShownByTheirContent(&changes);
  Diff(before.files, after.files, "file", false, &changes);
  return changes;
}

}  // namespace platform::sim
