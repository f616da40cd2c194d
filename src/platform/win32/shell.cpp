// Shell folders and shortcuts through the shell's COM objects. The caller's thread has COM
// initialised (the program's entry does it); otherwise the shell-link object is unavailable.
#include "platform/shell.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

struct ShellLinkObject {
  win32::ComPtr<IShellLinkW> link;
  win32::ComPtr<IPersistFile> file;
  bool ok() const { return static_cast<bool>(link) && static_cast<bool>(file); }
};

ShellLinkObject CreateShellLink() {
  ShellLinkObject object;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(object.link.put())))) {
    return object;
  }
  if (FAILED(object.link.get()->QueryInterface(IID_IPersistFile,
                                               reinterpret_cast<void**>(object.file.put())))) {
    object.file.reset();
  }
  return object;
}

}  // namespace

Text GetSpecialFolderPath(int csidl, WindowHandle owner) {
  win32::UniquePidl pidl;
  if (FAILED(SHGetSpecialFolderLocation(win32::ToHwnd(owner), csidl, pidl.put()))) return Text();
  wchar_t path[MAX_PATH] = {};
  if (SHGetPathFromIDListW(pidl.get(), path) == FALSE) return Text();
  return win32::FromWideBuffer(path, MAX_PATH);
}

ShellLinkResult SaveShellLink(const Text& linkPath, const Text& target,
                              const Text& workingDirectory) {
  const ShellLinkObject object = CreateShellLink();
  if (!object.ok()) return ShellLinkResult::ObjectUnavailable;
  if (object.link.get()->SetPath(win32::ToWide(target).c_str()) != S_OK) {
    return ShellLinkResult::SetPathFailed;
  }
  if (object.link.get()->SetWorkingDirectory(win32::ToWide(workingDirectory).c_str()) != S_OK) {
    return ShellLinkResult::SetWorkingDirectoryFailed;
  }
  if (FAILED(object.file.get()->Save(win32::ToWide(linkPath).c_str(), FALSE))) {
    return ShellLinkResult::SaveFailed;
  }
  return ShellLinkResult::Saved;
}

std::optional<ShellLinkInfo> ReadShellLink(const Text& linkPath) {
  const ShellLinkObject object = CreateShellLink();
  if (!object.ok()) return std::nullopt;
  if (FAILED(object.file.get()->Load(win32::ToWide(linkPath).c_str(), STGM_READ))) {
    return std::nullopt;
  }
  wchar_t target[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  // The path as it was set, without expanding environment strings or resolving the target.
  if (FAILED(object.link.get()->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
      FAILED(object.link.get()->GetWorkingDirectory(folder, MAX_PATH))) {
    return std::nullopt;
  }
  return ShellLinkInfo{win32::FromWideBuffer(target, MAX_PATH),
                       win32::FromWideBuffer(folder, MAX_PATH)};
}

}  // namespace platform
