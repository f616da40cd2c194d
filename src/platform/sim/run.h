// One start of a program on the simulated PC, as Windows starts a process: the command line
// built from the program's path and arguments, the machine installed for the seam, the program's
// entry run to its end or until the run is stopped, and the process's windows gone afterwards.
// qrvsim, the scenario tests and the test fixtures all start the program through here, so that a
// second start on one machine is a second start on the same PC.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "platform/text.h"

namespace platform::sim {

// What the started process runs; it returns the exit code. The program's entry begins by
// resetting every piece of state it keeps, as a fresh process would find it.
using ProgramEntry = std::function<int()>;

struct RunResult {
  int exitCode = 0;
  std::string stopped;  // why the run was stopped (hung, a window nobody can answer); empty when it ended
};

// Quotes one argument so that the program's runtime splits it back as it was: in double quotes
// when it is empty or holds a character at or below the blank.
Text QuoteArgument(const Text& argument);

// The command line Windows hands a program started by its path with `arguments`: the path in
// quotes, then each argument quoted as QuoteArgument does.
Text CommandLineFor(const Text& program, const std::vector<Text>& arguments);

// Starts `program` (a file on the PC) with `arguments` and runs `entry` on `machine`, with the
// front-end elevated as machine.program.elevated says. The trace records the start ("start"),
// and the end ("end") or why the run was stopped ("stopped").
RunResult RunProgram(Machine& machine, const Text& program, const std::vector<Text>& arguments,
                     const ProgramEntry& entry);

}  // namespace platform::sim
