// The files at the installer's fixed locations, its shortcuts and its medium: names and sizes,
// the content of small text files (its log, install.txt, the settings file), shortcuts as the
// simulator keeps them.
#include "capture.h"
#include "platform/win32/windows_include.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/sim/pc_format.h"
#include "platform/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace qrvcapture {

namespace {

using platform::ToUtf8;
using platform::win32::ToWide;

constexpr std::uint64_t kLargestCopiedText = 64 * 1024;
constexpr std::size_t kMostFilesPerTree = 2000;
constexpr int kMaxDepth = 16;

// Trees and files whose absence is normal on a PC.
constexpr const char16_t* kTrees[] = {
    u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series",
    u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew",
    u"C:\\Program Files\\InstallShield Installation Information\\{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}",
    // The 32-bit driver's maintenance program, where its 32-bit setup keeps it on 64-bit Windows.
    u"C:\\Program Files (x86)\\InstallShield Installation Information\\{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}",
    u"C:\\Program Files (x86)\\InstallShield Installation Information\\{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}",
};
constexpr const char16_t* kFiles[] = {
    u"C:\\Program Files\\Halvoren\\QRV Trelvo Link\\QRVTrelvoLink.exe",
    u"C:\\Halvoren\\K7Series\\TrelvoLink\\qrvtl.ini",
};

struct Shortcut {
  int csidl;
  const char16_t* name;
};
constexpr Shortcut kShortcuts[] = {
    {platform::kCsidlDesktop, u"Update TLK7"},
    {platform::kCsidlDesktop, u"Update QRVTL"},
    {platform::kCsidlDesktop, u"Trelvo Link For K7 Series"},
    {platform::kCsidlStartup, u"Trelvo Link For K7 Series"},
    {platform::kCsidlCommonPrograms, u"Trelvo Link For K7 Series"},
    {platform::kCsidlCommonStartup, u"Trelvo Link For K7 Series"},
};

struct Found {
  bool exists = false;
  bool folder = false;
  std::uint64_t size = 0;
  DWORD error = ERROR_SUCCESS;  // why it could not be looked at, when not "not found"
};

Found Look(const Text& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data) == FALSE) {
    const DWORD error = GetLastError();
    const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return Found{false, false, 0, absent ? ERROR_SUCCESS : error};
  }
  return Found{true, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
               (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, ERROR_SUCCESS};
}

bool EndsWithFolded(const Text& text, const char16_t* suffix) {
  return platform::EndsWith(platform::Folded(text), platform::Folded(Text(suffix)));
}

bool IsSmallText(const Text& path, std::uint64_t size) {
  if (size > kLargestCopiedText) return false;
  for (const char16_t* extension : {u".txt", u".ini", u".log"}) {
    if (EndsWithFolded(path, extension)) return true;
  }
  return false;
}

// Reads with every sharing mode, so nothing that has the file open is disturbed.
bool ReadWholeFile(const Text& path, std::string* content, DWORD* error) {
  const HANDLE opened =
      CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  const platform::win32::UniqueKernelHandle file(opened);
  content->clear();
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) == FALSE) {
      *error = GetLastError();
      return false;
    }
    if (read == 0) return true;
    content->append(buffer, read);
  }
}

std::string Placeholder(std::uint64_t size) {
  return "qrvcapture: " + std::to_string(size) + " bytes on the PC; only the name and size are kept\r\n";
}

class FileCollector {
 public:
  FileCollector(Capture& capture, const Text& outputFolder)
      : capture_(capture), output_(platform::Folded(outputFolder)) {}

  void File(const Text& path) {
    const Found found = Look(path);
    if (found.error != ERROR_SUCCESS) return Unreadable(path, found.error);
    if (!found.exists) return;
    if (found.folder) return Tree(path);
    Take(path, found.size);
  }

  void Tree(const Text& root) {
    const Found found = Look(root);
    if (found.error != ERROR_SUCCESS) return Unreadable(root, found.error);
    if (!found.exists) return;
    if (!found.folder) return Take(root, found.size);
    filesInTree_ = 0;
    Walk(root, 0);
  }

  void Folder(const Text& path) { capture_.files.push_back(CapturedFile{path, true, 0, "", ""}); }

  void System(const Text& path, const std::string& script) {
    const Found found = Look(path);
    if (found.exists && !found.folder) {
      capture_.files.push_back(CapturedFile{path, false, found.size, "system", script});
    }
  }

 private:
  void Unreadable(const Text& path, DWORD error) {
    capture_.unreadable.push_back(ToUtf8(path) + ": " + DescribeError(error));
  }

  bool IsOutput(const Text& path) const {
    const Text folded = platform::Folded(path);
    return folded == output_ || platform::StartsWith(folded, output_ + u"\\");
  }

  void Walk(const Text& folder, int depth) {
    if (IsOutput(folder)) return;
    Folder(folder);
    if (depth >= kMaxDepth) {
      capture_.unreadable.push_back(ToUtf8(folder) + ": folders deeper than " + std::to_string(kMaxDepth) +
                                    " left out");
      return;
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE found = FindFirstFileW(ToWide(folder + u"\\*").c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) Unreadable(folder, error);
      return;
    }
    const platform::win32::UniqueFind search(found);
    std::vector<std::pair<Text, std::uint64_t>> files;
    std::vector<Text> folders;
    do {
      const Text name = platform::win32::FromWideBuffer(entry.cFileName, MAX_PATH);
      if (name == u"." || name == u"..") continue;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        folders.push_back(folder + u"\\" + name);
      } else {
        files.emplace_back(folder + u"\\" + name,
                           (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow);
      }
    } while (FindNextFileW(search.get(), &entry) != FALSE);
    for (const auto& [path, size] : files) {
      if (++filesInTree_ > kMostFilesPerTree) {
        capture_.unreadable.push_back(ToUtf8(folder) + ": more than " + std::to_string(kMostFilesPerTree) +
                                      " files; the rest left out");
        return;
      }
      Take(path, size);
    }
    for (const Text& path : folders) Walk(path, depth + 1);
  }

  void Take(const Text& path, std::uint64_t size) {
    if (IsOutput(path)) return;
    CapturedFile file{path, false, size, "placeholder", Placeholder(size)};
    DWORD error = ERROR_SUCCESS;
    if (EndsWithFolded(path, u".lnk")) {
      if (const auto link = platform::ReadShellLink(path)) {
        file.how = "shortcut";
        file.content = platform::sim::ShortcutFileText(link->target, link->workingDirectory);
      } else {
        capture_.unreadable.push_back(ToUtf8(path) + ": not a shortcut the shell can read");
      }
    } else if (IsSmallText(path, size)) {
      if (ReadWholeFile(path, &file.content, &error)) {
        file.how = "copied";
      } else {
        file.content = Placeholder(size);
        Unreadable(path, error);
      }
    }
    capture_.files.push_back(std::move(file));
  }

  Capture& capture_;
  Text output_;
  std::size_t filesInTree_ = 0;
};

Text SystemFolder() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? platform::win32::FromWideBuffer(buffer, MAX_PATH) : Text();
}

}  // namespace

void ProbeFiles(Capture& capture, const Text& outputFolder) {
  FileCollector collector(capture, outputFolder);
  for (const char16_t* tree : kTrees) collector.Tree(tree);
  for (const char16_t* file : kFiles) collector.File(file);
  // The special folders exist in the PC folder even when empty: the shell resolves only
  // folders that exist.
  for (const auto& [csidl, folder] : capture.machine.specialFolders) collector.Folder(folder);
  for (const Shortcut& shortcut : kShortcuts) {
    const auto folder = capture.machine.specialFolders.find(shortcut.csidl);
    if (folder != capture.machine.specialFolders.end()) {
      collector.File(folder->second + u"\\" + shortcut.name + u".lnk");
    }
  }
  // The installer asks Windows Installer for its packages.
  const Text system = SystemFolder();
  if (!system.empty()) {
    collector.System(system + u"\\msiexec.exe",
                     "qrvsim program\n# the system's Windows Installer\nbuiltin msiexec\n");
  }
  // The medium this program runs from, when the installer lies beside it.
  const Text medium = platform::ProgramDirectory();
  if (platform::FileExists(medium + u"\\qrvInstaller.exe") || platform::FileExists(medium + u"\\install.txt")) {
    collector.Tree(medium);
  }
}

}  // namespace qrvcapture
