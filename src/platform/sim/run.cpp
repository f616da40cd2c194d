#include "platform/sim/run.h"

#include <algorithm>

#include "platform/sim/file_system.h"

namespace platform::sim {

Text QuoteArgument(const Text& argument) {
  const bool plain = !argument.empty() &&
                     std::none_of(argument.begin(), argument.end(), [](char16_t c) { return c <= u' '; });
  return plain ? argument : u"\"" + argument + u"\"";
}

Text CommandLineFor(const Text& program, const std::vector<Text>& arguments) {
  Text line = u"\"" + program + u"\"";
  for (const Text& argument : arguments) line += u" " + QuoteArgument(argument);
  return line;
}

RunResult RunProgram(Machine& machine, const Text& program, const std::vector<Text>& arguments,
                     const ProgramEntry& entry) {
  machine.program.path = machine.files.Canonical(program);
  machine.program.currentDirectory = ParentPath(machine.program.path);
  machine.program.commandLine = CommandLineFor(machine.program.path, arguments);
  RunResult result;
  MachineScope scope(machine);
  machine.trace.Add({.kind = "start", .path = ToUtf8(machine.program.commandLine),
                     .newValue = ToUtf8(machine.description.name)});
  try {
    result.exitCode = entry();
    machine.trace.Add({.kind = "end", .action = "ended"});
  } catch (const RunStopped& stop) {
    result.stopped = stop.reason;
    machine.trace.Add({.kind = "stopped", .reason = stop.reason});
  }
  machine.desktop.ProgramEnded();
  return result;
}

}  // namespace platform::sim
