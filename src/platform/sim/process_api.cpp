// Processes as the front-end starts them on the simulated PC.
#include <memory>

#include "platform/process.h"
#include "platform/sim/machine.h"

namespace platform {

struct ProcessState {
  std::uint32_t id;
};

void ProcessStateDeleter::operator()(ProcessState* state) const {
  std::default_delete<ProcessState>()(state);
}

namespace {

sim::LaunchRequest FromProgram(const sim::Machine& machine) {
  sim::LaunchRequest request;
  request.parentElevated = machine.ProgramElevated();
  request.parentFolder = sim::ParentPath(machine.program.path);
  request.currentDirectory = machine.program.currentDirectory;
  return request;
}

LaunchResult ToResult(const sim::LaunchOutcome& outcome) {
  LaunchResult result;
  result.ok = outcome.error == kSuccess;
  result.error = outcome.error;
  if (outcome.process != 0) {
    result.process = Process(std::unique_ptr<ProcessState, ProcessStateDeleter>(
        std::make_unique<ProcessState>(ProcessState{outcome.process}).release()));
  }
  return result;
}

}  // namespace

LaunchResult CreateProcess(const Text& commandLine) {
  sim::Machine& machine = sim::CurrentMachine();
  sim::LaunchRequest request = FromProgram(machine);
  request.commandLine = commandLine;
  return ToResult(machine.processes.Launch(request));
}

LaunchResult ShellExecute(WindowHandle, const Text& verb, const Text& file, const Text& parameters) {
  sim::Machine& machine = sim::CurrentMachine();
  sim::LaunchRequest request = FromProgram(machine);
  request.viaShell = true;
  request.verb = verb;
  request.file = file;
  request.parameters = parameters;
  const sim::LaunchOutcome outcome = machine.processes.Launch(request);
  // Without SEE_MASK_FLAG_NO_UI the shell reports a file it cannot run in its own box.
  if (outcome.error == kErrorFileNotFound || outcome.error == kErrorBadExeFormat) {
    const Text message = outcome.error == kErrorFileNotFound
                             ? u"Windows cannot find '" + file +
                                   u"'. Make sure you typed the name correctly, and then try again."
                             : file + u" is not a valid Win32 application.";
    machine.desktop.MessageBox(message, sim::FileNameOf(file).empty() ? file : sim::FileNameOf(file),
                               kMbOk | kMbIconError);
  }
  return ToResult(outcome);
}

void WaitForProcessKeepingMessages(const Process& process) {
  if (!process.valid()) return;
  sim::Machine& machine = sim::CurrentMachine();
  const std::uint32_t id = process.state()->id;
  const sim::SimProcess* running = machine.processes.Find(id);
  const std::string name = running != nullptr ? ToUtf8(running->image) : "a process";
  machine.desktop.RunUntil([&machine, id] { return !machine.processes.IsRunning(id); },
                           "waiting for " + name + ", which never ends");
}

bool StartWithoutWait(const Text& commandLine) { return CreateProcess(commandLine).ok; }

void Sleep(std::uint32_t milliseconds) {
  sim::Machine& machine = sim::CurrentMachine();
  machine.AdvanceTo(machine.clock.now() + milliseconds);
}

}  // namespace platform
