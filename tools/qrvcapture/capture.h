// qrvcapture: what it gathers from the PC it runs on, in the shape of a simulated PC folder
// (docs/simulated-pc.md), and what it could not read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/machine_description.h"
#include "platform/sim/registry_store.h"
#include "platform/text.h"

namespace qrvcapture {

using platform::Text;

// One file or folder at a location the installer uses, as it will stand in the PC folder.
struct CapturedFile {
  Text path;  // the Windows path
  bool folder = false;
  std::uint64_t size = 0;
  // How the content was taken: "copied" (a small text file), "shortcut" (its target and
  // working folder), "system" (a program every Windows has) or "placeholder" (names and sizes
  // only: a launch of it fails in the simulator as "not a valid program").
  std::string how;
  std::string content;  // the bytes written into the PC folder
};

struct Capture {
  platform::sim::MachineDescription machine;
  std::vector<std::pair<char16_t, bool>> drives;  // letter, read-only
  Text program;  // the installer the simulator starts by default, when one was found
  platform::sim::RegistryStore registry;
  std::vector<CapturedFile> files;
  std::vector<std::string> facts;       // how the PC answered, for capture.txt
  std::vector<std::string> unreadable;  // what could not be read, and why
};

// Windows version, processor, rights, user and special folders.
void ProbeMachine(Capture& capture);
// The installer's registry keys in both views (native layout: WOW6432Node on a 64-bit PC).
void ProbeRegistry(Capture& capture);
// The files at the installer's fixed locations, its shortcuts, the medium it runs from (the
// folder of this program, when it holds the installer) except `outputFolder`.
void ProbeFiles(Capture& capture, const Text& outputFolder);
// The drives the captured paths lie on, and the installer to start by default.
void SettleDrivesAndProgram(Capture& capture);

// Writes the PC folder; false with `error` when it cannot.
bool WritePcFolder(const Capture& capture, const Text& folder, const std::string& howMade,
                   std::string* error);

// Windows error text: "access denied (5)".
std::string DescribeError(unsigned long code);

}  // namespace qrvcapture
