// Simulated processes: launch rules (search order, elevation, bad files), program scripts run
// on the virtual clock, and the built-in Windows Installer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/sim/clock.h"
#include "platform/sim/program_script.h"
#include "platform/text.h"
#include "platform/top_windows.h"

namespace platform::sim {

class Machine;

struct SimProcess {
  std::uint32_t id = 0;
  Text image;        // full path of the executable
  Text commandLine;
  bool elevated = false;
  bool running = true;
  bool is64Bit = false;
  Millis started = 0;
  Millis ended = kNever;
  WindowHandle window = 0;
  ProgramScript script;
  std::size_t next = 0;  // next directive
};

struct LaunchRequest {
  Text commandLine;     // CreateProcess: the whole line; ShellExecute: built from file+params
  Text file;            // ShellExecute only
  Text parameters;      // ShellExecute only
  Text verb;            // "runas" or empty
  bool viaShell = false;
  bool parentElevated = false;
  Text parentFolder;    // the launching program's folder (CreateProcess searches it first)
  Text currentDirectory;
};

struct LaunchOutcome {
  ErrorCode error = kSuccess;
  std::uint32_t process = 0;  // 0 when nothing started
};

class Processes {
 public:
  explicit Processes(Machine& machine) : machine_(machine) {}

  LaunchOutcome Launch(const LaunchRequest& request);
  SimProcess* Find(std::uint32_t id);
  bool IsRunning(std::uint32_t id) const;
  // Whether a running process was started from this file (in use, cannot be deleted).
  bool IsImageInUse(const Text& path) const;
  // Ends a running process where it stands, as TerminateProcess does.
  void Terminate(std::uint32_t id);
  const std::vector<std::unique_ptr<SimProcess>>& all() const { return processes_; }

  // Resolves a bare or relative file name the way CreateProcess (or the shell) searches.
  Text Resolve(const Text& file, const LaunchRequest& request) const;

 private:
  void Step(std::uint32_t id);
  void EndProcess(SimProcess& process);
  Machine& machine_;
  std::vector<std::unique_ptr<SimProcess>> processes_;
  std::uint32_t nextId_ = 1000;
};

// Splits a command line into the program part and the rest, the way CreateProcess reads it:
// a quoted first token, or the text up to the first blank.
std::pair<Text, Text> SplitProgramAndArguments(const Text& commandLine);

}  // namespace platform::sim
