// The registry keys the installer reads, deletes or creates, copied into the simulated
// registry in their native layout. On a 64-bit PC both views are read through the 64-bit view:
// the 32-bit one is HKLM\SOFTWARE\WOW6432Node, except SOFTWARE\Classes, which both share.
#include <algorithm>

#include "capture.h"
#include "platform/win32/windows_include.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace qrvcapture {

namespace {

using platform::Hive;
using platform::ToUtf8;
using platform::sim::RegType;
using platform::sim::RegValue;

constexpr int kMaxDepth = 32;

// Where a key of one view lies in both views.
enum class Views { Both, Shared };

struct KeyToCapture {
  Hive hive;
  const wchar_t* path;
  Views views;
};

constexpr KeyToCapture kKeys[] = {
    // The USB driver's uninstall entries (32-bit, 64-bit) and the application's product.
    {Hive::LocalMachine,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}",
     Views::Both},
    {Hive::LocalMachine,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}",
     Views::Both},
    {Hive::LocalMachine,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}",
     Views::Both},
    // Windows Installer's assemblies, machine-wide and per user.
    {Hive::LocalMachine, L"SOFTWARE\\Classes\\Installer\\Assemblies", Views::Shared},
    {Hive::CurrentUser, L"Software\\Microsoft\\Installer\\Assemblies", Views::Shared},
    // The runtimes.
    {Hive::LocalMachine, L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client", Views::Both},
    {Hive::LocalMachine, L"SOFTWARE\\Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x86", Views::Both},
    {Hive::LocalMachine, L"SOFTWARE\\Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x64", Views::Both},
    // The maker's key with the old drivers' marker keys.
    {Hive::LocalMachine, L"SOFTWARE\\Halvoren", Views::Both},
};

std::string HiveText(Hive hive) { return hive == Hive::LocalMachine ? "HKLM" : "HKCU"; }

class TreeCopier {
 public:
  TreeCopier(Capture& capture, REGSAM view) : capture_(capture), view_(view) {}

  void Copy(Hive hive, const std::wstring& path) {
    const HKEY root = hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    platform::win32::UniqueKey key;
    const LONG result = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view_, key.put());
    if (result == ERROR_FILE_NOT_FOUND) return;  // absent, as on most PCs
    if (result != ERROR_SUCCESS) {
      Unreadable(hive, path, result);
      return;
    }
    CopyKey(hive, path, key.get(), 0);
  }

 private:
  void Unreadable(Hive hive, const std::wstring& path, LONG result) {
    capture_.unreadable.push_back(HiveText(hive) + "\\" + ToUtf8(platform::win32::FromWide(path)) +
                                  ": " + DescribeError(static_cast<unsigned long>(result)));
  }

  void CopyKey(Hive hive, const std::wstring& path, HKEY key, int depth) {
    platform::sim::RegNode& node = capture_.registry.Create(hive, platform::win32::FromWide(path));
    DWORD maxSubkey = 0;
    DWORD maxName = 0;
    DWORD maxData = 0;
    const LONG info = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &maxSubkey, nullptr,
                                       nullptr, &maxName, &maxData, nullptr, nullptr);
    if (info != ERROR_SUCCESS) {
      Unreadable(hive, path, info);
      return;
    }
    CopyValues(hive, path, key, node, maxName, maxData);
    if (depth >= kMaxDepth) {
      capture_.unreadable.push_back(HiveText(hive) + "\\" + ToUtf8(platform::win32::FromWide(path)) +
                                    ": keys deeper than " + std::to_string(kMaxDepth) + " left out");
      return;
    }
    for (const std::wstring& name : SubkeyNames(key, maxSubkey)) {
      platform::win32::UniqueKey subkey;
      const std::wstring subpath = path + L"\\" + name;
      const LONG opened = RegOpenKeyExW(key, name.c_str(), 0, KEY_READ | view_, subkey.put());
      if (opened != ERROR_SUCCESS) {
        Unreadable(hive, subpath, opened);
        continue;
      }
      CopyKey(hive, subpath, subkey.get(), depth + 1);
    }
  }

  void CopyValues(Hive hive, const std::wstring& path, HKEY key, platform::sim::RegNode& node,
                  DWORD maxName, DWORD maxData) {
    std::wstring name(maxName + 1, L'\0');
    std::vector<BYTE> data(maxData + 2);
    for (DWORD index = 0;;) {
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD dataSize = static_cast<DWORD>(data.size());
      DWORD type = REG_NONE;
      const LONG result =
          RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
      if (result == ERROR_MORE_DATA) {  // a value grew since RegQueryInfoKeyW
        name.resize(name.size() * 2);
        data.resize(std::max<std::size_t>(data.size() * 2, dataSize));
        continue;
      }
      if (result == ERROR_NO_MORE_ITEMS) return;
      if (result != ERROR_SUCCESS) {
        Unreadable(hive, path, result);
        return;
      }
      ++index;
      const Text valueName = platform::win32::FromWide(std::wstring_view(name.data(), nameLength));
      RegValue value;
      value.name = valueName;
      value.type = static_cast<RegType>(type);
      value.data.assign(data.begin(), data.begin() + dataSize);
      node.SetValue(std::move(value));
    }
  }

  static std::vector<std::wstring> SubkeyNames(HKEY key, DWORD maxSubkey) {
    std::vector<std::wstring> names;
    std::wstring buffer(maxSubkey + 1, L'\0');
    for (DWORD index = 0;;) {
      DWORD length = static_cast<DWORD>(buffer.size());
      const LONG result =
          RegEnumKeyExW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
      if (result == ERROR_MORE_DATA) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (result != ERROR_SUCCESS) return names;
      names.emplace_back(buffer.data(), length);
      ++index;
    }
  }

  Capture& capture_;
  REGSAM view_;
};

}  // namespace

void ProbeRegistry(Capture& capture) {
  const bool is64 = capture.machine.is64Bit();
  capture.registry.SetIs64BitMachine(is64);
  TreeCopier copier(capture, is64 ? KEY_WOW64_64KEY : 0);
  for (const KeyToCapture& key : kKeys) {
    const std::wstring path = key.path;
    copier.Copy(key.hive, path);
    if (is64 && key.views == Views::Both && key.hive == Hive::LocalMachine) {
      copier.Copy(key.hive, L"SOFTWARE\\WOW6432Node" + path.substr(std::wstring(L"SOFTWARE").size()));
    }
  }
}

}  // namespace qrvcapture
