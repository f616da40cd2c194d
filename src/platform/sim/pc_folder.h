// A simulated PC kept in a folder: machine.txt (the description), registry.reg (both hives),
// answers.txt (the user's remaining answers) and one folder per drive letter.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/machine.h"

namespace platform::sim {

struct PcFolderInfo {
  Text program;  // the executable that a run starts by default
  std::vector<char16_t> readOnlyDrives;
};

// Reads and checks the whole folder into `machine` (every program and package file on the
// drives must parse). On error `error` names the file and line and the machine is unusable.
bool LoadPcFolder(const std::string& folder, Machine& machine, PcFolderInfo* info,
                  std::string* error);
// Writes the machine back: registry, drives, remaining answers and the clock.
bool SavePcFolder(const std::string& folder, const Machine& machine, const PcFolderInfo& info,
                  std::string* error);

// Makes a new PC folder from the template `templateName` in `templatesRoot` (its files, the
// media that its template.txt names, and a fresh Windows's own folders). `name` receives the
// machine's description. On error nothing is left behind.
bool CreatePcFromTemplate(const std::string& templatesRoot, const std::string& templateName,
                          const std::string& pcFolder, Text* name, std::string* error);

// machine.txt, parsed and written.
bool ParseMachineFile(const std::string& content, const std::string& fileName,
                      MachineDescription* description, PcFolderInfo* info, Millis* clock,
                      std::vector<std::pair<char16_t, bool>>* drives, std::string* error);

// machine.txt with its clock set to `clock`: the description stays as written.
std::string MachineFileWithClock(const std::string& content, Millis clock);

// Folders and system files of a fresh Windows of the machine's family: the user's profile with
// its desktop and start menu, the all-users start menu, Program Files, and the system's
// Windows Installer.
void CreateStandardFolders(Machine& machine);

}  // namespace platform::sim
