#include "platform/command_line.h"

namespace platform {

std::vector<Text> SplitCommandLine(const Text& commandLine) {
  std::vector<Text> arguments;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  for (;;) {
    while (i < n && commandLine[i] <= u' ') ++i;
    Text argument;
    bool quoted = false;
    while (i < n && (quoted || commandLine[i] > u' ')) {
      if (commandLine[i] == u'"') {
        quoted = !quoted;
      } else {
        argument.push_back(commandLine[i]);
      }
      ++i;
    }
    if (argument.empty()) return arguments;
    arguments.push_back(std::move(argument));
  }
}

std::vector<Text> CommandLineArguments() {
  std::vector<Text> all = SplitCommandLine(RawCommandLine());
  if (!all.empty()) all.erase(all.begin());
  return all;
}

}  // namespace platform
