// qrvsim: runs the installer on a simulated PC kept in a folder, prints what happened, and
// leaves the folder in its new state so that the next run continues from it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/forms.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_folder.h"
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
    "  qrvsim templates\n";

const char kDefaultTemplate[] = "win7-x64";

fs::path TemplatesRoot() {
  if (const char* custom = std::getenv("QRVSIM_PCS")) return custom;
  return fs::path(QRV_SOURCE_DIR) / "pcs";
}

int Fail(const std::string& message, int code) {
  std::cerr << "qrvsim: " << message << "\n";
  return code;
}

// template.txt lines: "medium LETTER NAME [FOLDER]" copies pcs/media/NAME onto that drive, or
// into FOLDER ("C:\Halvoren\QRV Trelvo Link\InstallNew") of it.
bool CopyMedia(const fs::path& templateFolder, const fs::path& pcFolder, std::string* error) {
  std::ifstream in(templateFolder / "template.txt");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<Text> words;
    std::string what;
    if (!SplitWords(FromUtf8(line), &words, &what)) {
      *error = (templateFolder / "template.txt").string() + ":" + std::to_string(number) + ": " + what;
      return false;
    }
    if (words.empty()) continue;
    if ((words.size() != 3 && words.size() != 4) || words[0] != u"medium" || words[1].size() != 1) {
      *error = (templateFolder / "template.txt").string() + ":" + std::to_string(number) +
               ": expected: medium LETTER NAME [FOLDER]";
      return false;
    }
    const fs::path medium = TemplatesRoot() / "media" / ToUtf8(words[2]);
    if (!fs::is_directory(medium)) {
      *error = medium.string() + ": no such medium";
      return false;
    }
    fs::path target = pcFolder / ToUtf8(words[1]);
    if (words.size() == 4) {
      const auto split = SplitWindowsPath(words[3]);
      if (!split) {
        *error = (templateFolder / "template.txt").string() + ":" + std::to_string(number) +
                 ": FOLDER must be a full Windows path";
        return false;
      }
      for (const Text& part : split->parts) target /= ToUtf8(part);
    }
    fs::create_directories(target);
    fs::copy(medium, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  return true;
}

int New(const std::vector<std::string>& args) {
  if (args.empty()) return Fail(std::string("missing PCDIR\n") + kUsage, kExitUsage);
  const fs::path pcFolder = args[0];
  std::string templateName = kDefaultTemplate;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--from" && i + 1 < args.size()) {
      templateName = args[++i];
    } else {
      return Fail("unexpected '" + args[i] + "'\n" + kUsage, kExitUsage);
    }
  }
  const fs::path templateFolder = TemplatesRoot() / templateName;
  if (!fs::is_regular_file(templateFolder / "machine.txt")) {
    return Fail("no template '" + templateName + "' (see: qrvsim templates)", kExitUsage);
  }
  if (fs::exists(pcFolder) && !fs::is_empty(pcFolder)) {
    return Fail(pcFolder.string() + ": already exists and is not empty", kExitUsage);
  }
  std::string error;
  fs::create_directories(pcFolder);
  for (const auto& entry : fs::directory_iterator(templateFolder)) {
    if (entry.path().filename() == "template.txt") continue;
    fs::copy(entry.path(), pcFolder / entry.path().filename(), fs::copy_options::recursive);
  }
  if (!CopyMedia(templateFolder, pcFolder, &error)) {
    fs::remove_all(pcFolder);
    return Fail(error, kExitUsage);
  }
  // Every declared drive gets its folder, then the fresh Windows's own folders and files.
  Machine machine;
  PcFolderInfo info;
  {
    std::ifstream in(pcFolder / "machine.txt");
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Millis clock = 0;
    std::vector<std::pair<char16_t, bool>> drives;
    if (!ParseMachineFile(content, (pcFolder / "machine.txt").string(), &machine.description, &info,
                          &clock, &drives, &error)) {
      fs::remove_all(pcFolder);
      return Fail(error, kExitUsage);
    }
    for (const auto& [letter, readOnly] : drives) {
      fs::create_directories(pcFolder / std::string(1, static_cast<char>(letter)));
    }
  }
  if (!LoadPcFolder(pcFolder.string(), machine, &info, &error)) {
    fs::remove_all(pcFolder);
    return Fail(error, kExitUsage);
  }
  CreateStandardFolders(machine);
  if (!SavePcFolder(pcFolder.string(), machine, info, &error)) return Fail(error, kExitUsage);
  std::cout << "qrvsim: created " << pcFolder.string() << " from " << templateName << " ("
            << ToUtf8(machine.description.name) << ")\n";
  return kExitOk;
}

Text QuoteArgument(const std::string& argument) {
  const Text text = FromUtf8(argument);
  if (!text.empty() && text.find_first_of(u" \t") == Text::npos) return text;
  return u"\"" + text + u"\"";
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Fail(std::string("missing PCDIR\n") + kUsage, kExitUsage);
  const std::string pcFolder = args[0];
  Text programOverride;
  std::vector<std::string> programArgs;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--program" && i + 1 < args.size()) {
      programOverride = FromUtf8(args[++i]);
    } else if (args[i] == "--") {
      programArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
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
  machine.program.path = machine.files.Canonical(program);
  machine.program.currentDirectory = ParentPath(machine.program.path);
  machine.program.commandLine = u"\"" + machine.program.path + u"\"";
  for (const auto& argument : programArgs) machine.program.commandLine += u" " + QuoteArgument(argument);

  const PcSnapshot before = TakeSnapshot(machine);
  MachineScope scope(machine);
  machine.trace.Add("start", ToUtf8(machine.program.commandLine) + " on " + ToUtf8(machine.description.name));
  std::string stopped;
  try {
    Application::Reset();
    installer::Main();
    machine.trace.Add("end", "the program ended");
  } catch (const RunStopped& stop) {
    stopped = stop.reason;
    machine.trace.Add("stopped", stop.reason);
  }
  std::cout << machine.trace.Format();
  std::cout << "\nchanges:\n";
  const auto changes = DescribeChanges(before, TakeSnapshot(machine));
  if (changes.empty()) std::cout << "  (none)\n";
  for (const auto& change : changes) std::cout << "  " << change << "\n";
  if (!SavePcFolder(pcFolder, machine, info, &error)) return Fail(error, kExitUsage);
  if (!stopped.empty()) return Fail(stopped, kExitStopped);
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
  } catch (const std::exception& error) {
    return Fail(error.what(), kExitUsage);
  }
  return Fail("unknown command '" + args[0] + "'\n" + kUsage, kExitUsage);
}
