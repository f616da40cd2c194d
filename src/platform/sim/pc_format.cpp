#include "platform/sim/pc_format.h"

#include "platform/shell.h"
#include "platform/sim/words.h"

namespace platform::sim {

namespace {

struct NamedFolder {
  int csidl;
  const char* name;
};

constexpr NamedFolder kFolders[] = {
    {kCsidlDesktop, "desktop"},
    {kCsidlPrograms, "programs"},
    {kCsidlStartup, "startup"},
    {kCsidlCommonPrograms, "common-programs"},
    {kCsidlCommonStartup, "common-startup"},
    {kCsidlCommonDesktop, "common-desktop"},
};

std::string YesNo(bool on) { return on ? "yes" : "no"; }

// A trailing backslash would read as an escaped quote; "C:" names the same folder as "C:\".
Text WithoutTrailingSeparator(Text path) {
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

}  // namespace

std::optional<int> SpecialFolderCsidl(const Text& name) {
  for (const NamedFolder& folder : kFolders) {
    if (ToUtf8(name) == folder.name) return folder.csidl;
  }
  return std::nullopt;
}

std::string SpecialFolderName(int csidl) {
  for (const NamedFolder& folder : kFolders) {
    if (folder.csidl == csidl) return folder.name;
  }
  return std::string();
}

std::vector<int> PlaceableSpecialFolders() {
  std::vector<int> csidls;
  for (const NamedFolder& folder : kFolders) csidls.push_back(folder.csidl);
  return csidls;
}

std::string FormatMachineFile(const MachineDescription& description,
                              const std::vector<std::pair<char16_t, bool>>& drives,
                              const Text& program) {
  std::string out;
  auto line = [&out](const std::string& key, const std::string& value) {
    out += key + " " + value + "\n";
  };
  line("name", Quote(description.name));
  line("version", std::to_string(description.major) + "." + std::to_string(description.minor));
  if (description.build != 0) line("build", std::to_string(description.build));
  line("platform", std::to_string(description.platformId));
  line("service-pack", Quote(description.servicePack));
  line("product-type", std::to_string(description.productType));
  if (description.versionQueryFails) line("version-query", "fails");
  line("architecture", std::to_string(description.architecture));
  if (description.architecture32Bit) {
    line("architecture-32bit", std::to_string(*description.architecture32Bit));
  }
  line("native-system-info", YesNo(description.hasNativeSystemInfo));
  line("uac", YesNo(description.uac));
  line("administrator", YesNo(description.administrator));
  line("elevated", YesNo(description.elevated));
  line("user", Quote(description.userName));
  line("year", std::to_string(description.year));
  for (const auto& [csidl, path] : description.specialFolders) {
    const std::string name = SpecialFolderName(csidl);
    if (!name.empty()) line("folder", name + " " + Quote(WithoutTrailingSeparator(path)));
  }
  for (const auto& [letter, readOnly] : drives) {
    line("drive", ToUtf8(Text(1, letter)) + (readOnly ? " read-only" : ""));
  }
  if (!program.empty()) line("program", Quote(program));
  return out;
}

std::string RegeditFileBytes(const std::string& utf8) {
  return "\xFF\xFE" + ToUtf16Le(ReplaceAll(FromUtf8(utf8), u"\n", u"\r\n"));
}

std::string ShortcutFileText(const Text& target, const Text& workingDirectory) {
  return ToUtf8(u"[qrvsim shell link]\r\nTarget=" + target + u"\r\nWorkingDirectory=" +
                workingDirectory + u"\r\n");
}

}  // namespace platform::sim
