// qrvcapture: writes a simulated PC folder for qrvsim from the PC it runs on, changing nothing
// on it. Usage: qrvcapture.exe [OUTDIR]  (default: a new folder on the desktop)
#include <cstdio>

#include "capture.h"
#include "platform/win32/windows_include.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace {

using platform::Text;
using platform::ToUtf8;

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;

// COM for the shell-link object that reads shortcuts, for the program's lifetime.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

std::string Stamp(const SYSTEMTIME& time) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond);
  return buffer;
}

Text FullPath(const Text& path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetFullPathNameW(platform::win32::ToWide(path).c_str(), MAX_PATH, buffer, nullptr);
  Text full = length > 0 && length < MAX_PATH ? platform::win32::FromWideBuffer(buffer, MAX_PATH) : path;
  while (full.size() > 3 && full.back() == u'\\') full.pop_back();
  return full;
}

Text DefaultOutput(const SYSTEMTIME& now) {
  char name[40];
  std::snprintf(name, sizeof name, "\\qrvcapture-%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return platform::GetSpecialFolderPath(platform::kCsidlDesktop) + platform::FromUtf8(name);
}

bool IsEmptyOrAbsent(const Text& folder) {
  if (platform::FileExists(folder)) return false;
  if (!platform::DirectoryExists(folder)) return true;
  WIN32_FIND_DATAW entry{};
  const HANDLE found = FindFirstFileW(platform::win32::ToWide(folder + u"\\*").c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return true;
  const platform::win32::UniqueFind search(found);
  bool empty = true;
  do {
    const std::wstring name = entry.cFileName;
    empty = name == L"." || name == L"..";
  } while (empty && FindNextFileW(search.get(), &entry) != FALSE);
  return empty;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 2 || (argc == 2 && (std::wstring(argv[1]) == L"/?" || std::wstring(argv[1]) == L"--help"))) {
    Print("usage: qrvcapture.exe [OUTDIR]\n"
          "Writes a simulated PC folder of this PC for qrvsim into OUTDIR (a new or empty folder;\n"
          "by default a new folder on the desktop). Changes nothing else on the PC.\n");
    return kExitUsage;
  }
  const ComApartment com;
  SYSTEMTIME local{};
  SYSTEMTIME utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  const Text output = FullPath(argc == 2 ? platform::win32::FromWide(argv[1]) : DefaultOutput(local));
  if (!IsEmptyOrAbsent(output)) {
    Print("qrvcapture: " + ToUtf8(output) + " already exists and is not empty\n");
    return kExitUsage;
  }

  qrvcapture::Capture capture;
  qrvcapture::ProbeMachine(capture);
  qrvcapture::ProbeRegistry(capture);
  qrvcapture::ProbeFiles(capture, output);
  qrvcapture::SettleDrivesAndProgram(capture);

  const std::string howMade =
      "A capture of this PC for qrvsim, made by qrvcapture (docs/capture.md).\n"
      "When:    " + Stamp(local) + " local time, " + Stamp(utc) + " UTC\n"
      "How:     " + ToUtf8(platform::win32::FromWide(GetCommandLineW())) + "\n"
      "From:    " + ToUtf8(platform::ProgramDirectory()) + "\n"
      "Program: " + (capture.program.empty() ? std::string("(no qrvInstaller.exe found; give qrvsim run --program)")
                                             : ToUtf8(capture.program)) + "\n";
  std::string error;
  if (!qrvcapture::WritePcFolder(capture, output, howMade, &error)) {
    Print("qrvcapture: " + error + "\n");
    return kExitUsage;
  }
  Print("qrvcapture: wrote " + ToUtf8(output) + "\n");
  if (capture.unreadable.empty()) {
    Print("qrvcapture: everything could be read\n");
  } else {
    Print("qrvcapture: could not read (listed in capture.txt too):\n");
    for (const std::string& line : capture.unreadable) Print("  " + line + "\n");
  }
  return kExitDone;
}
