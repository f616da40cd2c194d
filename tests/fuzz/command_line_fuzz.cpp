// The command-line splitters: the program's own (its arguments) and the simulated
// CreateProcess's (the program to start and the rest). Any line splits without fault; what
// comes out, quoted and joined, splits back the same.
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/command_line.h"
#include "platform/sim/processes.h"

using namespace platform;
using fuzz::Check;
using fuzz::Show;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Raw UTF-16 code units, as GetCommandLineW gives them: any unit, NULs and lone surrogates too.
  Text line;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    line.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  const std::vector<Text> arguments = SplitCommandLine(line);
  Text joined;
  std::size_t characters = 0;
  for (const Text& argument : arguments) {
    Check(!argument.empty(), "no argument is empty");
    Check(argument.find(u'"') == Text::npos, "quotes are dropped", Show(argument));
    characters += argument.size();
    joined += u" \"" + argument + u"\"";
  }
  Check(characters <= line.size(), "arguments are made of the line's characters");
  Check(SplitCommandLine(joined) == arguments, "quoted arguments split back into the same list");

  const auto [program, rest] = sim::SplitProgramAndArguments(line);
  Check(rest == TrimControls(rest), "the arguments after the program are trimmed");
  if (program.find(u'"') == Text::npos) {
    const auto again = sim::SplitProgramAndArguments(u"\"" + program + u"\" " + rest);
    Check(again.first == program && again.second == rest, "a quoted program splits back the same",
          Show(program) + Show(rest) + " / " + Show(again.first) + Show(again.second));
  }
  return 0;
}
