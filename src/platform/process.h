// Processes: creation, shell execution, the wait that keeps windows alive, start without wait.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/top_windows.h"

namespace platform {

struct ProcessState;
struct ProcessStateDeleter {
  void operator()(ProcessState* state) const;
};

// A process handle. Move-only; closed on destruction. Invalid when nothing was started.
class Process {
 public:
  Process() = default;
  explicit Process(std::unique_ptr<ProcessState, ProcessStateDeleter> state)
      : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  ProcessState* state() const { return state_.get(); }
  void Close() { state_.reset(); }

 private:
  std::unique_ptr<ProcessState, ProcessStateDeleter> state_;
};

struct LaunchResult {
  bool ok = false;
  ErrorCode error = kSuccess;
  Process process;  // may be invalid even when ok (the shell started no new process)
};

// CreateProcessW with no application name, the caller's command line, CREATE_DEFAULT_ERROR_MODE,
// this process's startup information, environment and current directory. A bare file name is
// searched for in the program's folder, the current folder, the system folders and PATH.
LaunchResult CreateProcess(const Text& commandLine);

// ShellExecuteExW with SEE_MASK_NOCLOSEPROCESS and SW_SHOWNORMAL. `verb` empty is the default
// verb; "runas" asks for elevation (the user may decline: kErrorCancelled).
LaunchResult ShellExecute(WindowHandle owner, const Text& verb, const Text& file,
                          const Text& parameters);

// Blocks until the process ends, handling window messages as they arrive (never spins).
// Returns at once for an invalid process.
void WaitForProcessKeepingMessages(const Process& process);

// Starts a command line without waiting (shown with SW_SHOW). The path is quoted by the caller.
bool StartWithoutWait(const Text& commandLine);

// Blocks the thread; no messages are handled.
void Sleep(std::uint32_t milliseconds);

}  // namespace platform
