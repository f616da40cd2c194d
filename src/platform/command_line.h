// The program's command line, split the way its runtime splits it.
#pragma once

#include <vector>

#include "platform/text.h"

namespace platform {

// The command line as the process received it (GetCommandLineW).
Text RawCommandLine();

// Whitespace (codes up to 32) separates; double quotes group and are dropped; an empty
// argument ends the list. Element 0 is the program path.
std::vector<Text> SplitCommandLine(const Text& commandLine);

// The arguments after the program path.
std::vector<Text> CommandLineArguments();

}  // namespace platform
