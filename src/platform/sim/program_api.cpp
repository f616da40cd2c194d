// The front-end process as the simulated PC presents it: its path, folder and command line.
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/sim/machine.h"

namespace platform {

Text RawCommandLine() { return sim::CurrentMachine().program.commandLine; }

Text ProgramPath() { return sim::CurrentMachine().program.path; }

Text ProgramDirectory() { return sim::ParentPath(sim::CurrentMachine().program.path); }

Text CurrentDirectory() { return sim::CurrentMachine().program.currentDirectory; }

}  // namespace platform
