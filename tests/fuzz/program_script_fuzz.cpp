// Program scripts and Windows Installer packages: any file parses or is refused without fault,
// with the refusal saying where; what parses runs on a simulated Windows 7 x64 (a program
// started from the CD, a package installed and removed by the system's msiexec) without fault.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_folder.h"

using namespace platform;
using namespace platform::sim;
using fuzz::Check;

namespace {

void CheckRefusal(bool parsed, const std::string& error) {
  Check(parsed || error.empty() || error.starts_with("D:\\fuzz\\file:"),
        "a refusal names the file and line", error);
  Check(!parsed || error.empty(), "a parsed file reports no error", error);
}

// Runs the machine's events until nothing is left to do, a bounded number of steps at most:
// a script may start itself again forever, which Windows would let it do too.
void RunEvents(Machine& machine) {
  for (int step = 0; step < 400; ++step) {
    const Millis next = machine.NextEventTime();
    if (next == kNever) return;
    machine.AdvanceTo(next);
  }
}

void Launch(Machine& machine, const Text& commandLine, bool elevated) {
  LaunchRequest request;
  request.commandLine = commandLine;
  request.parentElevated = elevated;
  request.parentFolder = u"D:\\";
  request.currentDirectory = u"D:\\";
  try {
    machine.processes.Launch(request);
    RunEvents(machine);
  } catch (const RunStopped&) {
    // A prompt with no answer left, or programs that never let the clock move: the run ends.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  ProgramScript script;
  MsiPackage package;
  std::string error;
  const bool isProgram = ParseProgramScript(content, "D:\\fuzz\\file", &script, &error);
  CheckRefusal(isProgram, error);
  const bool isPackage = ParseMsiPackage(content, "D:\\fuzz\\file", &package, &error);
  CheckRefusal(isPackage, error);
  if (!isProgram && !isPackage) return 0;

  Machine machine;
  MachineScope scope(machine);
  CreateStandardFolders(machine);
  machine.files.AddDrive(u'D', false);
  machine.files.ForceDirectories(u"D:\\fuzz");
  machine.files.WriteFile(u"D:\\fuzz\\TrelvoLinkK7.exe", "qrvsim program\nhang\n");
  for (int i = 0; i < 3; ++i) {
    Answer consent;
    consent.kind = AnswerKind::Consent;
    machine.user.Add(consent);
  }
  const bool elevated = size % 2 == 0;
  if (isProgram) {
    machine.files.WriteFile(u"D:\\fuzz\\setup.exe", content);
    machine.files.AddDrive(u'D', true);  // started from the CD
    Launch(machine, u"\"D:\\fuzz\\setup.exe\" /q /norestart", elevated);
  } else {
    machine.files.WriteFile(u"D:\\fuzz\\app.msi", content);
    Launch(machine, u"msiexec /i \"D:\\fuzz\\app.msi\" /q ALLUSERS=1", elevated);
    Launch(machine, u"msiexec /x " + package.productCode + u" /q", elevated);
  }
  return 0;
}
