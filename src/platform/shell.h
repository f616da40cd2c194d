// Shell folders and shortcuts.
#pragma once

#include <optional>

#include "platform/text.h"
#include "platform/top_windows.h"

namespace platform {

inline constexpr int kCsidlDesktop = 0;
inline constexpr int kCsidlPrograms = 2;
inline constexpr int kCsidlStartup = 7;
inline constexpr int kCsidlCommonPrograms = 23;
inline constexpr int kCsidlCommonStartup = 24;
inline constexpr int kCsidlCommonDesktop = 25;
inline constexpr int kCsidlProgramFilesX86 = 42;  // "Program Files (x86)"; "Program Files" on 32-bit

// SHGetSpecialFolderLocation + SHGetPathFromIDListW: the folder without a trailing separator,
// or empty when the shell cannot resolve it.
Text GetSpecialFolderPath(int csidl, WindowHandle owner = 0);

enum class ShellLinkResult {
  Saved,
  ObjectUnavailable,  // the shell-link object or one of its interfaces cannot be obtained
  SetPathFailed,
  SetWorkingDirectoryFailed,
  SaveFailed,
};

// Writes a shortcut holding only a target and a working folder; replaces an existing file.
ShellLinkResult SaveShellLink(const Text& linkPath, const Text& target,
                              const Text& workingDirectory);

struct ShellLinkInfo {
  Text target;
  Text workingDirectory;
};
std::optional<ShellLinkInfo> ReadShellLink(const Text& linkPath);

}  // namespace platform
