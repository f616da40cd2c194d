// Files and folders, with Windows paths ("C:\\Program Files\\...").
#pragma once

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/top_windows.h"

namespace platform {

bool FileExists(const Text& path);       // a file, not a folder
bool DirectoryExists(const Text& path);  // a folder
// CopyFileW.
bool CopyFile(const Text& from, const Text& to, bool failIfExists);
bool DeleteFile(const Text& path);
// Creates the folder and every missing parent.
bool ForceDirectories(const Text& path);
// SHFileOperationW(FO_DELETE) with FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI and no undo:
// the tree is deleted for good; files that cannot be deleted stay. `path` has no trailing
// separator; `owner` parents whatever the shell might still show. Returns the shell's result
// code (0 = success).
int ShellDeleteTree(const Text& path, WindowHandle owner = 0);

// The running executable's full path and its folder (without a trailing separator).
Text ProgramPath();
Text ProgramDirectory();
Text CurrentDirectory();

}  // namespace platform
