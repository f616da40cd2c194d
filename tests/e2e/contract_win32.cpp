// The contract tables on the Windows API (under Wine in the end-to-end run). Prints each failure
// and each known Wine difference, then "N passed, M failed"; exits 1 on a failure.
//
// Usage: qrvcontract.exe [registry|profile|files|shell|process]...   (all when none is named)
// Started with "--probe" among its arguments it is a probe program instead: it writes its own
// path to C:\qrvcontract\ran.txt and ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "../contract/contract.h"

namespace {

using contract::Hive;
using platform::Text;

std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }
Text FromWide(const std::wstring& text) { return Text(text.begin(), text.end()); }

const wchar_t kRoot[] = L"C:\\qrvcontract";

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fwprintf(stderr, L"qrvcontract: cannot write %ls (%lu)\n", path.c_str(), GetLastError());
    return;
  }
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

int Probe() {
  const std::string path = platform::ToUtf8(FromWide(ModulePath()));
  WriteBytes(std::wstring(kRoot) + L"\\ran.txt", path);
  return 0;
}

void MakeFolders(const std::wstring& path) {
  for (std::size_t at = path.find(L'\\', 3); ; at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    if (at == std::wstring::npos) break;
  }
}

std::wstring Parent(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

void ClearFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ClearFolder(path);
      RemoveDirectoryW(path.c_str());
    } else {
      DeleteFileW(path.c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

class Win32Fixture : public contract::Fixture {
 public:
  Win32Fixture() {
    ClearFolder(kRoot);
    CreateDirectoryW(kRoot, nullptr);
    SetCurrentDirectoryW(kRoot);
  }
  ~Win32Fixture() override { StopHolders(); }

  bool OnWine() const override {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }
  Text Root() const override { return FromWide(kRoot); }
  Text ProgramFolder() const override { return FromWide(Parent(ModulePath())); }
  Text UserProfile() const override { return Environment(L"USERPROFILE"); }
  Text CommonAppData() const override { return Environment(L"ALLUSERSPROFILE"); }

  void SetString(Hive hive, View view, const Text& key, const Text& name, const Text& value,
                 bool expand) override {
    const std::wstring data = Wide(value);
    Set(hive, view, key, name, expand ? REG_EXPAND_SZ : REG_SZ, data.c_str(),
        (data.size() + 1) * sizeof(wchar_t));
  }
  void SetDword(Hive hive, View view, const Text& key, const Text& name,
                std::uint32_t value) override {
    const DWORD data = value;
    Set(hive, view, key, name, REG_DWORD, &data, sizeof data);
  }
  void SetMultiString(Hive hive, View view, const Text& key, const Text& name,
                      const Text& value) override {
    std::wstring data = Wide(value);
    data.push_back(L'\0');
    Set(hive, view, key, name, REG_MULTI_SZ, data.c_str(), (data.size() + 1) * sizeof(wchar_t));
  }
  void SetBinary(Hive hive, View view, const Text& key, const Text& name,
                 const std::string& bytes) override {
    Set(hive, view, key, name, REG_BINARY, bytes.data(), bytes.size());
  }
  void CreateKey(Hive hive, View view, const Text& key) override {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(RootKey(hive), Wide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | Flag(view),
                        nullptr, &handle, nullptr) == ERROR_SUCCESS) {
      RegCloseKey(handle);
    }
  }
  bool KeyExists(Hive hive, View view, const Text& key) override {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(RootKey(hive), Wide(key).c_str(), 0, KEY_READ | Flag(view), &handle) !=
        ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(handle);
    return true;
  }
  void DeleteKey(Hive hive, View view, const Text& key) override {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(RootKey(hive), Wide(key).c_str(), 0, KEY_ALL_ACCESS | Flag(view), &handle) !=
        ERROR_SUCCESS) {
      return;
    }
    std::vector<std::wstring> subkeys;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      subkeys.emplace_back(name, length);
    }
    RegCloseKey(handle);
    for (const std::wstring& subkey : subkeys) DeleteKey(hive, view, key + u"\\" + FromWide(subkey));
    using DeleteKeyEx = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
    const auto deleteKeyEx = reinterpret_cast<DeleteKeyEx>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDeleteKeyExW")));
    if (deleteKeyEx != nullptr) {
      deleteKeyEx(RootKey(hive), Wide(key).c_str(), Flag(view), 0);
    } else {
      RegDeleteKeyW(RootKey(hive), Wide(key).c_str());
    }
  }

  void WriteFile(const Text& path, const std::string& bytes) override {
    const std::wstring wide = Wide(path);
    MakeFolders(Parent(wide));
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteBytes(wide, bytes);
  }
  std::optional<std::string> ReadFile(const Text& path) override {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
  }
  void SetReadOnly(const Text& path, bool readOnly) override {
    SetFileAttributesW(Wide(path).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  }
  void MakeProbeProgram(const Text& path) override {
    MakeFolders(Parent(Wide(path)));
    CopyFileW(ModulePath().c_str(), Wide(path).c_str(), FALSE);
  }
  void HoldImage(const Text& path) override {
    MakeFolders(Parent(Wide(path)));
    CopyFileW(ModulePath().c_str(), Wide(path).c_str(), FALSE);
    std::wstring commandLine = L"\"" + Wide(path) + L"\" --hold";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
      CloseHandle(process.hThread);
      holders_.push_back(process.hProcess);
      WaitForInputIdle(process.hProcess, 5000);
    }
  }
  void StopHolders() override {
    for (HANDLE holder : holders_) {
      TerminateProcess(holder, 0);
      WaitForSingleObject(holder, 10000);
      CloseHandle(holder);
    }
    holders_.clear();
  }
  void AllowNextElevation() override {}

 private:
  static Text Environment(const wchar_t* name) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? FromWide(std::wstring(buffer, length)) : Text();
  }
  static HKEY RootKey(Hive hive) {
    return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  }
  static REGSAM Flag(View view) { return view == View::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }
  void Set(Hive hive, View view, const Text& key, const Text& name, DWORD type, const void* data,
           std::size_t size) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(RootKey(hive), Wide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | Flag(view),
                        nullptr, &handle, nullptr) != ERROR_SUCCESS) {
      return;
    }
    RegSetValueExW(handle, Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                   static_cast<DWORD>(size));
    RegCloseKey(handle);
  }

  std::vector<HANDLE> holders_;
};

void Print(const char* heading, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s: %s\n", heading, line.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> arguments(argv + 1, argv + argc);
  for (const std::wstring& argument : arguments) {
    if (argument == L"--probe") return Probe();
    if (argument == L"--hold") {
      Sleep(INFINITE);
      return 0;
    }
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  using Table = void (*)(contract::Fixture&, contract::Report&);
  const std::pair<const wchar_t*, Table> tables[] = {
      {L"registry", contract::RegistryContract}, {L"profile", contract::ProfileContract},
      {L"files", contract::FilesContract},       {L"shell", contract::ShellContract},
      {L"process", contract::ProcessContract},
  };
  int passed = 0;
  int failed = 0;
  for (const auto& [name, table] : tables) {
    bool wanted = arguments.empty();
    for (const std::wstring& argument : arguments) wanted = wanted || argument == name;
    if (!wanted) continue;
    Win32Fixture fixture;
    contract::Report report;
    table(fixture, report);
    Print("FAIL", report.failures);
    Print("wine differs", report.wineDifferences);
    passed += report.passed;
    failed += static_cast<int>(report.failures.size());
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
