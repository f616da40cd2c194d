// Figures: how much CPU the installer's process wait uses while a child program runs for 10 s.
// Usage: bench_wait "COMMAND LINE OF A CHILD THAT RUNS 10 s"
#include "platform/win32/windows_include.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/process.h"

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring line = argv[1];
  const platform::LaunchResult child = platform::CreateProcess(platform::Text(line.begin(), line.end()));
  if (!child.ok) return 1;
  const double cpuBefore = CpuSeconds();
  const DWORD start = GetTickCount();
  platform::WaitForProcessKeepingMessages(child.process);
  const double wall = static_cast<double>(GetTickCount() - start) / 1000.0;
  const double cpu = std::max(0.0, CpuSeconds() - cpuBefore);
  std::printf("wait %.2f s, cpu %.3f s (%.2f %%)\n", wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0);
  return 0;
}
