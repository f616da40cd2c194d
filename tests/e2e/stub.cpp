// A stand-in for the external programs in the Windows end-to-end tests. Copied under the name of
// the program it replaces ("setup.exe", "Utility.exe", ...), it runs the script in the side file
// "<its own path>.stub", written in the simulator's program-script format: a window with the
// title, waits (scaled by QRV_STUB_TIME_SCALE, default 1/100), registry and file effects, and
// "exit", after which a copy of itself carries the remaining lines on in the background.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sim/program_script.h"

namespace {

using platform::Text;
using platform::sim::Directive;
using platform::sim::SkipBlock;
using Op = Directive::Op;

std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

Text FromWide(const std::wstring& text) { return Text(text.begin(), text.end()); }

// A path of the script with its environment variables ("%ProgramFiles%") as this process sees them.
std::wstring PathOf(const Text& text) {
  const std::wstring raw = Wide(text);
  std::wstring expanded(32768, L'\0');
  const DWORD length = ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
  if (length == 0 || length > expanded.size()) return raw;
  expanded.resize(length - 1);
  return expanded;
}

std::wstring ModulePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

double TimeScale() {
  const char* scale = std::getenv("QRV_STUB_TIME_SCALE");
  return scale != nullptr ? std::atof(scale) : 0.01;
}

// Waits while keeping the window responsive.
void Pump(DWORD milliseconds) {
  // GetTickCount (XP has no GetTickCount64): differences stay right across its wrap.
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (milliseconds != INFINITE && elapsed >= milliseconds) return;
    const DWORD left = milliseconds == INFINITE ? INFINITE : milliseconds - elapsed;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

HWND ShowTitle(const Text& title) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QrvStubWindow";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"QrvStubWindow", Wide(title).c_str(), WS_OVERLAPPEDWINDOW, 40, 40,
                                360, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

struct Key {
  HKEY root;
  std::wstring path;
};

bool ParseKey(const Text& text, Key* key) {
  const std::size_t slash = text.find(u'\\');
  const Text hive = platform::Folded(text.substr(0, slash));
  if (hive == u"HKLM" || hive == u"HKEY_LOCAL_MACHINE") {
    key->root = HKEY_LOCAL_MACHINE;
  } else if (hive == u"HKCU" || hive == u"HKEY_CURRENT_USER") {
    key->root = HKEY_CURRENT_USER;
  } else {
    return false;
  }
  key->path = slash == Text::npos ? L"" : Wide(text.substr(slash + 1));
  return true;
}

class Runner {
 public:
  Runner(platform::sim::ProgramScript script, std::wstring arguments, REGSAM view)
      : script_(std::move(script)), arguments_(std::move(arguments)), view_(view) {}

  void Run(std::size_t next) {
    auto& directives = script_.directives;
    while (next < directives.size()) {
      const Directive& d = directives[next++];
      switch (d.op) {
        case Op::Title:
          if (window_ == nullptr) window_ = ShowTitle(d.text);
          break;
        case Op::Wait:
          Pump(static_cast<DWORD>(static_cast<double>(d.duration) * TimeScale()));
          break;
        case Op::Exit:
          ContinueInBackground(next);
          return;
        case Op::Hang:
          Pump(INFINITE);
          return;
        case Op::RegSet:
          SetValue(d.key, d.value);
          break;
        case Op::RegDeleteKey:
          DeleteKey(d.key);
          break;
        case Op::RegDeleteValue:
          DeleteValue(d.key, d.text);
          break;
        case Op::FileWrite: {
          CreateFolders(FolderOf(PathOf(d.key)));
          std::ofstream(std::filesystem::path(PathOf(d.key)), std::ios::binary) << platform::ToUtf8(d.text);
          break;
        }
        case Op::FileCopy: {
          std::wstring from = PathOf(d.text);
          if (from.find(L':') == std::wstring::npos) from = FolderOf(ModulePath()) + L"\\" + from;
          const std::wstring to = PathOf(d.key);
          CreateFolders(FolderOf(to));
          CopyFileW(from.c_str(), to.c_str(), FALSE);
          CopyFileW((from + L".stub").c_str(), (to + L".stub").c_str(), FALSE);
          break;
        }
        case Op::FileDelete:
          DeleteFileW(PathOf(d.key).c_str());
          break;
        case Op::FolderDelete:
          DeleteFolder(PathOf(d.key));
          break;
        case Op::Run: {
          STARTUPINFOW startup{};
          startup.cb = sizeof startup;
          PROCESS_INFORMATION process{};
          std::wstring line = PathOf(d.text);
          if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
          }
          break;
        }
        case Op::IfArg:
        case Op::IfKey:
        case Op::IfFile: {
          bool holds;
          if (d.op == Op::IfArg) {
            holds = arguments_.find(Wide(d.key)) != std::wstring::npos;
          } else if (d.op == Op::IfKey) {
            holds = KeyExists(d.key);
          } else {
            const DWORD attributes = GetFileAttributesW(PathOf(d.key).c_str());
            holds = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
          }
          if (holds == d.negate) next = SkipBlock(script_.directives, next, true);
          break;
        }
        case Op::Else:
          next = SkipBlock(script_.directives, next, false);
          break;
        case Op::RequiresAdmin:
        case Op::Bits64:
        case Op::End:
        case Op::Builtin:
          break;
      }
    }
  }

 private:
  // The process ends now; a copy of this program runs the remaining lines.
  void ContinueInBackground(std::size_t next) {
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    if (next >= script_.directives.size()) return;
    std::wstring line = L"\"" + ModulePath() + L"\" --qrvstub-resume=" + std::to_wstring(next) + L" " +
                        arguments_;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }

  bool KeyExists(const Text& text) const {
    Key key;
    HKEY opened;
    if (!ParseKey(text, &key) ||
        RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_READ | view_, &opened) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(opened);
    return true;
  }

  void SetValue(const Text& text, const platform::sim::RegValue& value) const {
    Key key;
    HKEY opened;
    if (!ParseKey(text, &key) ||
        RegCreateKeyExW(key.root, key.path.c_str(), 0, nullptr, 0, KEY_WRITE | view_, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
      return;
    }
    RegSetValueExW(opened, Wide(value.name).c_str(), 0, static_cast<DWORD>(value.type),
                   value.data.data(), static_cast<DWORD>(value.data.size()));
    RegCloseKey(opened);
  }

  void DeleteValue(const Text& text, const Text& name) const {
    Key key;
    HKEY opened;
    if (!ParseKey(text, &key) ||
        RegOpenKeyExW(key.root, key.path.c_str(), 0, KEY_WRITE | view_, &opened) != ERROR_SUCCESS) {
      return;
    }
    RegDeleteValueW(opened, Wide(name).c_str());
    RegCloseKey(opened);
  }

  void DeleteKey(const Text& text) const {
    Key key;
    if (!ParseKey(text, &key)) return;
    DeleteTree(key.root, key.path);
  }

  void DeleteTree(HKEY root, const std::wstring& path) const {
    HKEY opened;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view_, &opened) == ERROR_SUCCESS) {
      wchar_t name[256];
      for (;;) {
        DWORD length = 256;
        if (RegEnumKeyExW(opened, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
          break;
        }
        DeleteTree(root, path + L"\\" + name);
      }
      RegCloseKey(opened);
    }
    RegDeleteKeyW(root, path.c_str());
  }

  static void CreateFolders(const std::wstring& folder) {
    for (std::size_t at = folder.find(L'\\', 3); ; at = folder.find(L'\\', at + 1)) {
      CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
      if (at == std::wstring::npos) return;
    }
  }

  static void DeleteFolder(const std::wstring& folder) {
    std::wstring source = folder;
    source.push_back(L'\0');
    source.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = source.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    SHFileOperationW(&operation);
  }

  platform::sim::ProgramScript script_;
  std::wstring arguments_;
  REGSAM view_;
  HWND window_ = nullptr;
};

// The command line after the program's own path.
std::wstring ArgumentsOf(const wchar_t* commandLine) {
  std::wstring line = commandLine;
  std::size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    at = line.find(L'"', 1);
    at = at == std::wstring::npos ? line.size() : at + 1;
  } else {
    at = line.find(L' ');
    if (at == std::wstring::npos) at = line.size();
  }
  while (at < line.size() && line[at] == L' ') ++at;
  return line.substr(at);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring sideFile = ModulePath() + L".stub";
  std::ifstream in(std::filesystem::path(sideFile), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  platform::sim::ProgramScript script;
  std::string error;
  if (!platform::sim::ParseProgramScript(content.str(), platform::ToUtf8(FromWide(sideFile)), &script,
                                         &error)) {
    MessageBoxW(nullptr, (L"Cannot run " + sideFile).c_str(), L"qrvstub", MB_OK | MB_ICONERROR);
    return 1;
  }
  std::wstring arguments = ArgumentsOf(GetCommandLineW());
  std::size_t start = 0;
  const std::wstring resume = L"--qrvstub-resume=";
  if (arguments.rfind(resume, 0) == 0) {
    const std::size_t blank = arguments.find(L' ');
    start = std::stoul(arguments.substr(resume.size(), blank - resume.size()));
    arguments = blank == std::wstring::npos ? L"" : arguments.substr(blank + 1);
  }
  const REGSAM view = script.is64Bit ? KEY_WOW64_64KEY : 0;
  Runner(std::move(script), std::move(arguments), view).Run(start);
  return 0;
}
