#include "platform/sim/scenario.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/sim/file_system.h"
#include "platform/sim/host_files.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_folder.h"
#include "platform/sim/words.h"

namespace platform::sim {

namespace fs = std::filesystem;

namespace {

constexpr char kScenarioFile[] = "scenario.txt";

fs::path ScenarioFolder(const std::string& pcsRoot, const std::string& name) {
  return fs::path(pcsRoot) / "scenarios" / name;
}

// The host path of a file or folder on the PC, each name matched without regard to case as
// Windows matches it; empty when there is none.
fs::path FindOnPc(const fs::path& pcFolder, const Text& windowsPath) {
  const auto split = SplitWindowsPath(windowsPath);
  if (!split) return {};
  std::error_code ec;
  fs::path at = pcFolder / std::string(1, static_cast<char>(split->drive));
  for (const Text& part : split->parts) {
    if (!fs::is_directory(at, ec)) return {};
    fs::path next;
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      if (EqualsIgnoreCase(FromUtf8(entry.path().filename().string()), part)) {
        next = entry.path();
        break;
      }
    }
    if (next.empty()) return {};
    at = next;
  }
  return fs::exists(at, ec) ? at : fs::path();
}

bool IsDriveFolder(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  return entry.is_directory() && name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Lays the scenario's files over the PC folder; `registry` receives the fragment to merge.
bool LayFiles(const fs::path& from, const fs::path& pcFolder, std::string* registry,
              std::string* error) {
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (name == kScenarioFile) continue;
    if (name == "answers.txt") {
      fs::copy_file(entry.path(), pcFolder / name, fs::copy_options::overwrite_existing);
    } else if (name == "registry.reg") {
      if (!ReadHostFile(entry.path(), registry)) {
        *error = entry.path().string() + ": cannot be read";
        return false;
      }
    } else if (IsDriveFolder(entry)) {
      const fs::path drive = pcFolder / std::string(1, static_cast<char>(std::toupper(name[0])));
      if (!fs::is_directory(drive)) {
        *error = entry.path().string() + ": the PC has no drive " + drive.filename().string() + ":";
        return false;
      }
      fs::copy(entry.path(), drive, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    } else {
      *error = entry.path().string() +
               ": unexpected (a scenario holds scenario.txt, answers.txt, registry.reg and drive folders)";
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> ScenarioNames(const std::string& pcsRoot) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(pcsRoot) / "scenarios", ec)) {
    if (fs::is_regular_file(entry.path() / kScenarioFile)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool LoadScenario(const std::string& pcsRoot, const std::string& name, Scenario* scenario,
                  std::string* error) {
  const fs::path file = ScenarioFolder(pcsRoot, name) / kScenarioFile;
  std::string content;
  if (name.empty() || !fs::is_regular_file(file) || !ReadHostFile(file, &content)) {
    *error = "no scenario '" + name + "' in " + (fs::path(pcsRoot) / "scenarios").string();
    return false;
  }
  Scenario parsed;
  parsed.name = name;
  int lineNumber = 0;
  for (const Text& line : Split(FromUtf8(content), u'\n')) {
    ++lineNumber;
    auto fail = [&](const std::string& message) {
      *error = file.string() + ":" + std::to_string(lineNumber) + ": " + message;
      return false;
    };
    std::vector<Text> w;
    std::string what;
    if (!SplitWords(line, &w, &what)) return fail(what);
    if (w.empty()) continue;
    if (w[0] == u"about" && w.size() == 2 && parsed.about.empty()) {
      parsed.about = w[1];
    } else if (w[0] == u"template" && w.size() == 2 && parsed.templateName.empty()) {
      parsed.templateName = ToUtf8(w[1]);
    } else if (w[0] == u"remove" && w.size() == 2 && SplitWindowsPath(w[1])) {
      parsed.removals.push_back(w[1]);
    } else if (w[0] == u"start") {
      parsed.starts.emplace_back(w.begin() + 1, w.end());
    } else {
      return fail("unknown, repeated or malformed line '" + ToUtf8(TrimControls(line)) +
                  "' (about \"TEXT\", template NAME, remove \"WINPATH\", start [ARGS...])");
    }
  }
  if (parsed.templateName.empty() || parsed.starts.empty()) {
    *error = file.string() + ": a scenario names its template and at least one start";
    return false;
  }
  *scenario = std::move(parsed);
  return true;
}

bool CreateScenarioPc(const std::string& pcsRoot, const Scenario& scenario,
                      const std::string& pcFolder, std::string* error) {
  Text name;
  if (!CreatePcFromTemplate(pcsRoot, scenario.templateName, pcFolder, &name, error)) return false;
  const fs::path target(pcFolder);
  auto fail = [&](const std::string& message) {
    fs::remove_all(target);
    *error = message;
    return false;
  };
  std::string registry;
  std::string problem;
  if (!LayFiles(ScenarioFolder(pcsRoot, scenario.name), target, &registry, &problem)) return fail(problem);
  for (const Text& removal : scenario.removals) {
    const fs::path found = FindOnPc(target, removal);
    if (found.empty()) {
      return fail(scenario.name + ": remove \"" + ToUtf8(removal) + "\": not on the PC");
    }
    fs::remove_all(found);
  }
  // Loading checks everything laid over the template; the registry merges on the loaded PC.
  Machine machine;
  PcFolderInfo info;
  if (!LoadPcFolder(pcFolder, machine, &info, &problem)) return fail(problem);
  if (!registry.empty() &&
      !machine.registry.ImportReg(registry, scenario.name + "/registry.reg", &problem)) {
    return fail(problem);
  }
  if (!SavePcFolder(pcFolder, machine, info, &problem)) return fail(problem);
  return true;
}

std::string ReplayArguments(const std::vector<Text>& arguments) {
  if (arguments.empty()) return "";
  std::string words = "--";
  for (const Text& argument : arguments) {
    const std::string word = ToUtf8(argument);
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
    words += " " + (plain ? word : "'" + ToUtf8(ReplaceAll(argument, u"'", u"'\\''")) + "'");
  }
  return words;
}

}  // namespace platform::sim
