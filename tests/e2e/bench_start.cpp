// Figures: the time from starting a program to its first visible window with a given title.
// Usage: qrvbench_start TITLE "COMMAND LINE"   (prints milliseconds, then closes the window)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  DWORD process;
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t text[256] = L"";
  if (process == search->process && IsWindowVisible(window) &&
      GetWindowTextW(window, text, 256) > 0 && std::wstring(text) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  std::wstring line = argv[2];
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  LARGE_INTEGER start, shown;
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return 1;
  }
  Search search{child.dwProcessId, argv[1], nullptr};
  // A figure, not a test: a short poll measures the moment closely enough.
  for (int tries = 0; search.found == nullptr && tries < 15000; ++tries) {
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(2);
  }
  QueryPerformanceCounter(&shown);
  int result = 1;
  if (search.found != nullptr) {
    std::printf("%.0f\n", Milliseconds(start, shown));
    result = 0;
  }
  if (search.found != nullptr) PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return result;
}
