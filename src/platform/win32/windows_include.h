// The Windows headers the backend uses, included once and in one order.
//
// <windows.h> defines A/W-switching macros whose names are also names of the seam (CreateProcess,
// MessageBox, ...). They are undefined right after the include, so the seam's functions keep
// their names and the backend calls the W functions by their full names.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <commctrl.h>

#undef CopyFile
#undef CreateDirectory
#undef CreateProcess
#undef DeleteFile
#undef GetWindowText
#undef MessageBox
#undef ShellExecute
#undef WriteProfileString
