// Files and folders through the Windows API.
#include "platform/files.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_include.h"

namespace platform {

using win32::ToWide;

namespace {

DWORD Attributes(const Text& path) { return GetFileAttributesW(ToWide(path).c_str()); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Length of the part of a path that cannot be created: "C:\", "\\server\share\", or nothing.
std::size_t RootLength(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') {
    return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // Past the server and share names.
    std::size_t i = 2;
    for (int part = 0; part < 2 && i < path.size(); ++part) {
      while (i < path.size() && !IsSeparator(path[i])) ++i;
      if (i < path.size()) ++i;
    }
    return i;
  }
  return 0;
}

}  // namespace

bool FileExists(const Text& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const Text& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CopyFile(const Text& from, const Text& to, bool failIfExists) {
  return CopyFileW(ToWide(from).c_str(), ToWide(to).c_str(), failIfExists) != FALSE;
}

bool DeleteFile(const Text& path) { return DeleteFileW(ToWide(path).c_str()) != FALSE; }

bool ForceDirectories(const Text& path) {
  const std::wstring wide = ToWide(path);
  // Every level from the root down, each created when missing.
  for (std::size_t end = RootLength(wide); end <= wide.size(); ++end) {
    if (end < wide.size() && !IsSeparator(wide[end])) continue;
    if (end == 0 || IsSeparator(wide[end - 1])) continue;  // the root, or a doubled separator
    const std::wstring level = wide.substr(0, end);
    // Asked first: creating an existing folder can fail with another error than "exists",
    // e.g. on a read-only medium.
    const DWORD attributes = GetFileAttributesW(level.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    if (CreateDirectoryW(level.c_str(), nullptr) == FALSE &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  return DirectoryExists(path);
}

int ShellDeleteTree(const Text& path, WindowHandle owner) {
  // The source is a list of names, each ended by a NUL, the list by one more.
  std::wstring from = ToWide(path);
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = win32::ToHwnd(owner);
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  return SHFileOperationW(&operation);
}

}  // namespace platform
