// Snapshots of a simulated PC's registry and files, and the change summary between two.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sim/machine.h"

namespace platform::sim {

// What a run changed: registry values and keys, files.
struct PcSnapshot {
  std::map<std::string, std::string> registry;  // "HKLM\...\[name]" -> value text
  std::map<std::string, std::string> files;     // "C:\..." -> content
};
PcSnapshot TakeSnapshot(const Machine& machine);
std::vector<std::string> DescribeChanges(const PcSnapshot& before, const PcSnapshot& after);

}  // namespace platform::sim
