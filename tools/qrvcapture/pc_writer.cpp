// The PC folder: machine.txt, registry.reg, capture.txt, an empty answers.txt and one folder
// per drive holding the captured files.
#include <set>

#include "capture.h"
#include "platform/win32/windows_include.h"
#include "platform/files.h"
#include "platform/sim/pc_format.h"
#include "platform/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace qrvcapture {

namespace {

using platform::ToUtf8;
using platform::win32::ToWide;

char16_t DriveOf(const Text& path) {
  if (path.size() < 2 || path[1] != u':') return 0;
  const char16_t letter = path[0] >= u'a' && path[0] <= u'z' ? static_cast<char16_t>(path[0] - 32) : path[0];
  return letter >= u'A' && letter <= u'Z' ? letter : 0;
}

// "C:\Program Files\x" -> FOLDER\C\Program Files\x
Text HostPath(const Text& folder, const Text& windowsPath) {
  return folder + u"\\" + Text(1, DriveOf(windowsPath)) + windowsPath.substr(2);
}

bool WriteNewFile(const Text& path, const std::string& content) {
  const HANDLE created = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) return false;
  const platform::win32::UniqueKernelHandle file(created);
  DWORD written = 0;
  return content.empty() ||
         (WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) != FALSE &&
          written == content.size());
}

Text ParentOf(const Text& path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == Text::npos ? Text() : path.substr(0, slash);
}

std::string CaptureReport(const Capture& capture, const std::string& howMade) {
  std::string out = howMade;
  out += "\nHow the PC answered:\n";
  for (const std::string& fact : capture.facts) out += "  " + fact + "\n";
  out += "\nFiles at the installer's locations (size in bytes; copied, shortcut, system or placeholder):\n";
  for (const CapturedFile& file : capture.files) {
    if (!file.folder) out += "  " + ToUtf8(file.path) + "  " + std::to_string(file.size) + "  " + file.how + "\n";
  }
  out += "\nCould not be read:\n";
  if (capture.unreadable.empty()) out += "  (nothing)\n";
  for (const std::string& line : capture.unreadable) out += "  " + line + "\n";
  return out;
}

}  // namespace

void SettleDrivesAndProgram(Capture& capture) {
  std::set<char16_t> letters{u'C'};
  for (const CapturedFile& file : capture.files) {
    if (DriveOf(file.path) != 0) letters.insert(DriveOf(file.path));
  }
  for (char16_t letter : letters) {
    const std::wstring root{static_cast<wchar_t>(letter), L':', L'\\'};
    capture.drives.emplace_back(letter, GetDriveTypeW(root.c_str()) == DRIVE_CDROM);
  }
  const Text beside = platform::ProgramDirectory() + u"\\qrvInstaller.exe";
  const Text updateFolder = u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\qrvInstaller.exe";
  for (const Text& candidate : {beside, updateFolder}) {
    if (platform::FileExists(candidate)) {
      capture.program = candidate;
      return;
    }
  }
}

bool WritePcFolder(const Capture& capture, const Text& folder, const std::string& howMade,
                   std::string* error) {
  auto fail = [error](const Text& path) {
    *error = ToUtf8(path) + ": cannot be written, " + DescribeError(GetLastError());
    return false;
  };
  if (!platform::ForceDirectories(folder)) return fail(folder);
  const std::string machine = "# Made by qrvcapture; see capture.txt.\n" +
                              platform::sim::FormatMachineFile(capture.machine, capture.drives, capture.program);
  const std::pair<const char16_t*, std::string> topFiles[] = {
      {u"machine.txt", machine},
      {u"registry.reg", platform::sim::RegeditFileBytes(capture.registry.ExportReg())},
      {u"answers.txt", "# The user's answers for qrvsim run, one a line (docs/simulated-pc.md).\n"},
      {u"capture.txt", CaptureReport(capture, howMade)},
  };
  for (const auto& [name, content] : topFiles) {
    if (!WriteNewFile(folder + u"\\" + name, content)) return fail(folder + u"\\" + name);
  }
  for (const auto& [letter, readOnly] : capture.drives) {
    const Text drive = folder + u"\\" + Text(1, letter);
    if (!platform::ForceDirectories(drive)) return fail(drive);
  }
  for (const CapturedFile& file : capture.files) {
    if (DriveOf(file.path) == 0) continue;
    const Text host = HostPath(folder, file.path);
    if (file.folder) {
      if (!platform::ForceDirectories(host)) return fail(host);
      continue;
    }
    if (!platform::ForceDirectories(ParentOf(host)) || !WriteNewFile(host, file.content)) return fail(host);
  }
  return true;
}

}  // namespace qrvcapture
