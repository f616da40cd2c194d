// Shell folders and shortcuts on the simulated PC.
//
// A simulated shortcut (.lnk) is a small UTF-8 text file, not the binary Shell Link format:
//
//   [qrvsim shell link]
//   Target=C:\Program Files\App\app.exe
//   WorkingDirectory=C:\Program Files\App
//
// Lines end with CR LF; reading accepts LF alone too. Everything after the first '=' is the
// value, taken as written. Lines with other names are ignored, so the format can grow.
#include <optional>

#include "platform/shell.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_format.h"

namespace platform {

namespace {

constexpr char16_t kLinkHeader[] = u"[qrvsim shell link]";

// The folder each CSIDL names: where machine.txt places it, else on a default installation
// of the family, or empty.
Text SpecialFolder(const sim::MachineDescription& description, int csidl) {
  if (const auto placed = description.specialFolders.find(csidl);
      placed != description.specialFolders.end()) {
    return placed->second;
  }
  if (csidl == kCsidlProgramFilesX86) {
    return description.is64Bit() ? u"C:\\Program Files (x86)" : u"C:\\Program Files";
  }
  const Text& user = description.userName;
  if (description.family() == sim::WindowsFamily::Xp) {
    const Text profile = u"C:\\Documents and Settings\\" + user;
    const Text allUsers = u"C:\\Documents and Settings\\All Users";
    switch (csidl) {
      case kCsidlDesktop: return profile + u"\\Desktop";
      case kCsidlPrograms: return profile + u"\\Start Menu\\Programs";
      case kCsidlStartup: return profile + u"\\Start Menu\\Programs\\Startup";
      case kCsidlCommonPrograms: return allUsers + u"\\Start Menu\\Programs";
      case kCsidlCommonStartup: return allUsers + u"\\Start Menu\\Programs\\Startup";
      case kCsidlCommonDesktop: return allUsers + u"\\Desktop";
      default: return Text();
    }
  }
  const Text profile = u"C:\\Users\\" + user;
  const Text programs = profile + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  const Text commonPrograms = u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
  switch (csidl) {
    case kCsidlDesktop: return profile + u"\\Desktop";
    case kCsidlPrograms: return programs;
    case kCsidlStartup: return programs + u"\\Startup";
    case kCsidlCommonPrograms: return commonPrograms;
    case kCsidlCommonStartup: return commonPrograms + u"\\Startup";
    case kCsidlCommonDesktop: return u"C:\\Users\\Public\\Desktop";
    default: return Text();
  }
}

bool HasLineBreak(const Text& text) { return text.find_first_of(u"\r\n") != Text::npos; }

}  // namespace

// The owner window only parents the shell's error UI, which the simulator does not show.
Text GetSpecialFolderPath(int csidl, WindowHandle /*owner*/) {
  const sim::Machine& machine = sim::CurrentMachine();
  const Text folder = SpecialFolder(machine.description, csidl);
  if (folder.empty() || !machine.files.DirectoryExists(folder)) return Text();
  return machine.files.Canonical(folder);
}

ShellLinkResult SaveShellLink(const Text& givenPath, const Text& target,
                              const Text& workingDirectory) {
  // One value a line: a line break cannot be stored.
  if (HasLineBreak(target)) return ShellLinkResult::SetPathFailed;
  if (HasLineBreak(workingDirectory)) return ShellLinkResult::SetWorkingDirectoryFailed;
  sim::Machine& machine = sim::CurrentMachine();
  // IPersistFile::Save takes the path as the file system resolves it.
  const Text linkPath = sim::FullPathName(givenPath, machine.program.currentDirectory);
  const bool existed = machine.files.FileExists(linkPath);
  const ErrorCode error =
      machine.files.WriteFile(linkPath, sim::ShortcutFileText(target, workingDirectory));
  sim::TraceEvent event{.kind = "shortcut",
                        .action = existed ? "replaced" : "created",
                        .path = ToUtf8(machine.files.Canonical(linkPath)),
                        .newValue = ToUtf8(target),
                        .detail = ToUtf8(workingDirectory)};
  if (error != kSuccess) {
    event.action = "could not create";
    event.reason = sim::DescribeFileError(error);
    machine.trace.Add(std::move(event));
    return ShellLinkResult::SaveFailed;
  }
  machine.trace.Add(std::move(event));
  return ShellLinkResult::Saved;
}

std::optional<ShellLinkInfo> ReadShellLink(const Text& linkPath) {
  const sim::Machine& machine = sim::CurrentMachine();
  const auto bytes =
      machine.files.ReadFile(sim::FullPathName(linkPath, machine.program.currentDirectory));
  if (!bytes) return std::nullopt;
  std::vector<Text> lines = Split(FromUtf8(*bytes), u'\n');
  for (Text& line : lines) {
    if (!line.empty() && line.back() == u'\r') line.pop_back();
  }
  if (lines.front() != kLinkHeader) return std::nullopt;
  std::optional<Text> target;
  ShellLinkInfo info;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t equals = lines[i].find(u'=');
    if (equals == Text::npos) continue;
    const TextView name = TextView(lines[i]).substr(0, equals);
    const Text value = lines[i].substr(equals + 1);
    if (name == u"Target" && !target) target = value;
    if (name == u"WorkingDirectory" && info.workingDirectory.empty()) info.workingDirectory = value;
  }
  if (!target) return std::nullopt;
  info.target = std::move(*target);
  return info;
}

}  // namespace platform
