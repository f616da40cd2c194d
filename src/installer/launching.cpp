// InstallComm: launching programs through the shell, finding the launched program's window,
// and starting a program without waiting for it.
#include "installer/install_comm.h"
#include "platform/process.h"
#include "platform/top_windows.h"

namespace installer {

namespace {

constexpr int kWindowSearchPasses = 31;
constexpr std::uint32_t kWindowSearchPauseMs = 1000;
// GetWindowTextW's buffer: at most 99 characters of a title are compared.
constexpr int kTitleBufferChars = 100;

// Brings forward the first top-level window whose title holds the hint, trying once a second.
// The pauses freeze the windows, as the search has always done.
void BringLaunchedWindowForward(const Text& titleHint) {
  for (int pass = 0; pass < kWindowSearchPasses; ++pass) {
    const bool stopped = !platform::EnumTopLevelWindows(
        [&titleHint](platform::WindowHandle window) { return ActivateWindowByTitle(window, titleHint); });
    if (stopped) return;
    platform::Sleep(kWindowSearchPauseMs);
  }
}

}  // namespace

bool ShellRunWait(const Text& file, const Text& parameters, bool elevate, const Text& titleHint) {
  const platform::WindowHandle owner = platform::FindWindowByTitle(u"qrvInstaller");
  platform::LaunchResult launched =
      platform::ShellExecute(owner, elevate ? u"runas" : u"", file, parameters);
  // The search runs even after a failed launch.
  if (!titleHint.empty()) BringLaunchedWindowForward(titleHint);
  platform::WaitForProcessKeepingMessages(launched.process);
  launched.process.Close();
  return launched.ok;
}

bool ActivateWindowByTitle(platform::WindowHandle window, const Text& titleHint) {
  if (window == 0) return true;
  const Text title = platform::GetWindowText(window, kTitleBufferChars);
  if (!platform::Contains(title, titleHint)) return true;
  platform::SetForegroundWindow(window);
  return false;
}

void StartProgramWithoutWait(const Text& path) {
  // Quoted, so that Windows does not try "C:\Program.exe" and the like before the real file.
  platform::StartWithoutWait(u"\"" + path + u"\"");
}

}  // namespace installer
