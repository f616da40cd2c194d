// Text formats of a PC folder that other programs write too (a PC captured from a real one):
// machine.txt, whose parser is ParseMachineFile (pc_folder.h), and the simulated shortcut.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/machine_description.h"

namespace platform::sim {

// "folder NAME PATH": the CSIDL that NAME stands for ("desktop", "startup", ...).
std::optional<int> SpecialFolderCsidl(const Text& name);
// The name of a CSIDL in those lines; empty for a folder that machine.txt cannot place.
std::string SpecialFolderName(int csidl);
// Every CSIDL that machine.txt can place, in the order the file lists them.
std::vector<int> PlaceableSpecialFolders();

// Every line of the description, then the drives (letter, read-only) and the program. Parsing
// the result gives the same description back.
std::string FormatMachineFile(const MachineDescription& description,
                              const std::vector<std::pair<char16_t, bool>>& drives,
                              const Text& program);

// A .reg file's text (as RegistryStore::ExportReg writes it, UTF-8) in regedit's own encoding:
// UTF-16LE with a byte-order mark and CR LF line ends.
std::string RegeditFileBytes(const std::string& utf8);

// A simulated shortcut (.lnk): a small text file, not the binary shell-link format.
std::string ShortcutFileText(const Text& target, const Text& workingDirectory);

}  // namespace platform::sim
