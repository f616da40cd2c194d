// Figures: how much CPU the installer's process wait uses while a child program runs for 10 s,
// or (poll) a loop that polls the process with a zero time-out and handles messages between polls.
// Usage: bench_wait wait|poll "COMMAND LINE OF A CHILD THAT RUNS 10 s"
#include "platform/win32/windows_include.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/process.h"
#include "platform/win32/message_pump.h"

namespace {

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The loop the blocking wait replaced: it never sleeps.
bool PollChild(std::wstring line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return false;
  }
  while (WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
    platform::win32::HandleQueuedMessages();
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return true;
}

bool WaitForChild(const std::wstring& line) {
  const platform::LaunchResult child =
      platform::CreateProcess(platform::Text(line.begin(), line.end()));
  if (!child.ok) return false;
  platform::WaitForProcessKeepingMessages(child.process);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const bool poll = std::wstring(argv[1]) == L"poll";
  const double cpuBefore = CpuSeconds();
  const DWORD start = GetTickCount();
  if (!(poll ? PollChild(argv[2]) : WaitForChild(argv[2]))) return 1;
  const double wall = static_cast<double>(GetTickCount() - start) / 1000.0;
  const double cpu = std::max(0.0, CpuSeconds() - cpuBefore);
  std::printf("%.2f %.3f\n", wall, cpu);
  return 0;
}
