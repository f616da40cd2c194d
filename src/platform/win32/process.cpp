// Processes through the Windows API.
#include "platform/process.h"

#include <memory>

#include "platform/win32/handles.h"
#include "platform/win32/message_pump.h"
#include "platform/win32/wide_text.h"

namespace platform {

struct ProcessState {
  win32::UniqueKernelHandle process;
};

void ProcessStateDeleter::operator()(ProcessState* state) const {
  std::default_delete<ProcessState>()(state);
}

namespace {

Process Own(HANDLE process) {
  if (process == nullptr) return Process();
  auto state = std::make_unique<ProcessState>(ProcessState{win32::UniqueKernelHandle(process)});
  return Process(std::unique_ptr<ProcessState, ProcessStateDeleter>(state.release()));
}

struct Started {
  bool ok = false;
  ErrorCode error = kSuccess;
  win32::UniqueKernelHandle process;
};

// CreateProcessW with no application name, so that a bare name is searched for; the function
// may write into the command line, hence the copy.
Started Start(const Text& commandLine, DWORD flags, STARTUPINFOW& startup) {
  std::wstring writable = win32::ToWide(commandLine);
  PROCESS_INFORMATION info{};
  Started started;
  started.ok = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, flags, nullptr,
                              nullptr, &startup, &info) != FALSE;
  if (!started.ok) {
    started.error = static_cast<ErrorCode>(GetLastError());
    return started;
  }
  win32::UniqueKernelHandle thread(info.hThread);
  started.process.reset(info.hProcess);
  return started;
}

}  // namespace

LaunchResult CreateProcess(const Text& commandLine) {
  // The child is started the way this program was (show-window state included).
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  Started started = Start(commandLine, CREATE_DEFAULT_ERROR_MODE, startup);
  LaunchResult result;
  result.ok = started.ok;
  result.error = started.error;
  result.process = Own(started.process.release());
  return result;
}

LaunchResult ShellExecute(WindowHandle owner, const Text& verb, const Text& file,
                          const Text& parameters) {
  const std::wstring wideVerb = win32::ToWide(verb);
  const std::wstring wideFile = win32::ToWide(file);
  const std::wstring wideParameters = win32::ToWide(parameters);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = win32::ToHwnd(owner);
  info.lpVerb = win32::OrNull(wideVerb);
  info.lpFile = wideFile.c_str();
  info.lpParameters = wideParameters.c_str();  // empty parameters as an empty text, not a null
  info.nShow = SW_SHOWNORMAL;
  LaunchResult result;
  result.ok = ShellExecuteExW(&info) != FALSE;
  if (!result.ok) {
    result.error = static_cast<ErrorCode>(GetLastError());
    return result;
  }
  // Null when the shell handed the file to a program that was already running.
  result.process = Own(info.hProcess);
  return result;
}

void WaitForProcessKeepingMessages(const Process& process) {
  if (!process.valid()) return;
  const HANDLE handle = process.state()->process.get();
  for (;;) {
    // The wait wakes only for messages that arrive after the queue was last read: read it empty.
    win32::HandleQueuedMessages();
    const DWORD woken = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) return;  // the process ended, or the handle is unusable
  }
}

bool StartWithoutWait(const Text& commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  return Start(commandLine, 0, startup).ok;
}

void Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace platform
