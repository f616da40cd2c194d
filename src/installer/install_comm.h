// InstallComm: the run state decided at start, and the installer services shared by the windows
// and sequences (the installer log, process start, special folders and shortcuts).
#pragma once

#include "installer/locations.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/top_windows.h"

namespace installer {

using platform::Text;

// Decided at start by the launch logic.
inline Text Language;    // "English", "Japanese", any other text, or empty
inline Text UpdateMode;  // empty (normal), "AutoUpdate" or "Reupdate"
inline Text LastStatus;  // the log's Status in a start without arguments

// The installer log beside the running program.
Text InstallLogPath();
// Writes one log key; raises the framework's write error naming the file when refused.
void WriteLogValue(const Text& key, const Text& value);
// With a key name: writes that key with `status` as its value. Without: writes Status, Version
// and WinVersion, each only when its argument is not empty.
void WriteInstallLog(const Text& key, const Text& status, const Text& version,
                     const Text& winVersion);

// Creates a process from `commandLine`; when `wait`, waits for it with the windows alive.
void RunProgram(const Text& commandLine, bool wait);

// The shell's folder for a CSIDL without a trailing separator; empty when unresolved.
Text GetSpecialFolderPath(int csidl);
// A shortcut "<folder>\<name>.lnk" to `target`, working in the target's folder.
void CreateShortcut(int csidl, const Text& target, const Text& name);

// Deletes "<folder>\\<name>.lnk" when it exists.
void DeleteShortcut(int csidl, const Text& name);

// Hands a file to the shell (elevated on request), brings a window whose title holds
// `titleHint` to the front, and waits for the launched process. True when the shell accepted it.
bool ShellRunWait(const Text& file, const Text& parameters, bool elevate, const Text& titleHint);
// The window search's callback: false (stop) once a window with the hint is brought forward.
bool ActivateWindowByTitle(platform::WindowHandle window, const Text& titleHint);
// Starts a program by its full path without waiting for it.
void StartProgramWithoutWait(const Text& path);

// The Windows version as a short name ("7 Service Pack 1", "Windows XP Service Pack 3", ...).
Text GetWindowsVersionName();
// The name for one version record; empty when the record was not filled.
Text WindowsVersionName(const platform::OsVersion& version);

// The Windows families the sequences tell apart: XP (no consent prompts, "Add or Remove
// Programs"), Vista and 7 ("Programs and Features"), 8 (which also needs .NET 4.5), and the rest.
enum class WindowsFamily { Xp, VistaOr7, Windows8, Other };
// The family of a name that GetWindowsVersionName gave.
WindowsFamily FamilyOf(const Text& versionName);

}  // namespace installer
