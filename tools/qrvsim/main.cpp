// qrvsim: runs the installer on a simulated PC kept in a folder, prints what happened, and
// leaves the folder in its new state so that the next run continues from it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_folder.h"
#include "platform/sim/pc_snapshot.h"
#include "platform/sim/run.h"
#include "platform/sim/scenario.h"
#include "platform/sim/words.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::sim;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitStopped = 3;

const char kUsage[] =
    "usage:\n"
    "  qrvsim new PCDIR [--from TEMPLATE]\n"
    "  qrvsim run PCDIR [--program WINPATH] [-- ARGS...]\n"
    "  qrvsim templates\n"
    "  qrvsim scenario NAME PCDIR\n";

const char kDefaultTemplate[] = "win7-x64";

fs::path TemplatesRoot() {
  if (const char* custom = std::getenv("QRVSIM_PCS")) return custom;
  return fs::path(QRV_SOURCE_DIR) / "pcs";
}

int Fail(const std::string& message, int code) {
  std::cerr << "qrvsim: " << message << "\n";
  return code;
}

int New(const std::vector<std::string>& args) {
  if (args.empty()) return Fail(std::string("missing PCDIR\n") + kUsage, kExitUsage);
  const std::string pcFolder = args[0];
  std::string templateName = kDefaultTemplate;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--from" && i + 1 < args.size()) {
      templateName = args[++i];
    } else {
      return Fail("unexpected '" + args[i] + "'\n" + kUsage, kExitUsage);
    }
  }
  std::string error;
  Text name;
  if (!CreatePcFromTemplate(TemplatesRoot().string(), templateName, pcFolder, &name, &error)) {
    return Fail(error, kExitUsage);
  }
  std::cout << "qrvsim: created " << pcFolder << " from " << templateName << " (" << ToUtf8(name)
            << ")\n";
  return kExitOk;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Fail(std::string("missing PCDIR\n") + kUsage, kExitUsage);
  const std::string pcFolder = args[0];
  Text programOverride;
  std::vector<Text> programArgs;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--program" && i + 1 < args.size()) {
      programOverride = FromUtf8(args[++i]);
    } else if (args[i] == "--") {
      for (++i; i < args.size(); ++i) programArgs.push_back(FromUtf8(args[i]));
      break;
    } else {
      return Fail("unexpected '" + args[i] + "'\n" + kUsage, kExitUsage);
    }
  }

  Machine machine;
  PcFolderInfo info;
  std::string error;
  if (!LoadPcFolder(pcFolder, machine, &info, &error)) return Fail(error, kExitUsage);
  const Text program = programOverride.empty() ? info.program : programOverride;
  if (program.empty()) return Fail(pcFolder + "/machine.txt: no program is named", kExitUsage);
  if (!machine.files.FileExists(program)) {
    return Fail("the program " + ToUtf8(program) + " is not on the PC", kExitUsage);
  }

  const PcSnapshot before = TakeSnapshot(machine);
  const RunResult result = RunProgram(machine, program, programArgs, installer::Main);
  std::cout << machine.trace.Format();
  std::cout << "\nchanges:\n";
  const auto changes = DescribeChanges(before, TakeSnapshot(machine));
  if (changes.empty()) std::cout << "  (none)\n";
  for (const auto& change : changes) std::cout << "  " << change << "\n";
  if (!SavePcFolder(pcFolder, machine, info, &error)) return Fail(error, kExitUsage);
  if (!result.stopped.empty()) return Fail(result.stopped, kExitStopped);
  return kExitOk;
}

// Builds the PC of a scenario of the catalogue and tells how to replay its starts.
int MakeScenario(const std::vector<std::string>& args) {
  const std::vector<std::string> names = ScenarioNames(TemplatesRoot().string());
  if (args.size() != 2) {
    std::string list;
    for (const auto& name : names) list += "  " + name + "\n";
    return Fail(std::string("expected: qrvsim scenario NAME PCDIR; the scenarios:\n") + list, kExitUsage);
  }
  Scenario scenario;
  std::string error;
  if (!LoadScenario(TemplatesRoot().string(), args[0], &scenario, &error)) return Fail(error, kExitUsage);
  if (!CreateScenarioPc(TemplatesRoot().string(), scenario, args[1], &error)) return Fail(error, kExitUsage);
  std::cout << "qrvsim: created " << args[1] << " for the scenario " << scenario.name << " (template "
            << scenario.templateName << ")\n  " << ToUtf8(scenario.about) << "\nreplay it with:\n";
  for (const auto& arguments : scenario.starts) {
    const std::string words = ReplayArguments(arguments);
    std::cout << "  qrvsim run " << args[1] << (words.empty() ? "" : " " + words) << "\n";
  }
  return kExitOk;
}

int Templates() {
  for (const auto& entry : fs::directory_iterator(TemplatesRoot())) {
    if (fs::is_regular_file(entry.path() / "machine.txt")) {
      std::cout << entry.path().filename().string() << "\n";
    }
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Fail(std::string("no command\n") + kUsage, kExitUsage);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (args[0] == "new") return New(rest);
    if (args[0] == "run") return Run(rest);
    if (args[0] == "templates") return Templates();
    if (args[0] == "scenario") return MakeScenario(rest);
  } catch (const std::exception& error) {
    return Fail(error.what(), kExitUsage);
  }
  return Fail("unknown command '" + args[0] + "'\n" + kUsage, kExitUsage);
}
