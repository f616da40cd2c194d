#include "platform/sim/pc_folder.h"

#include <filesystem>
#include <fstream>

#include "platform/sim/host_files.h"
#include "platform/sim/pc_format.h"
#include "platform/sim/words.h"

namespace platform::sim {

namespace fs = std::filesystem;

namespace {

bool ParseYesNo(const Text& word, bool* out) {
  if (word == u"yes" || word == u"no") {
    *out = word == u"yes";
    return true;
  }
  return false;
}

// A decimal number up to `limit`; larger ones are refused, never cut to the field's width.
bool ParseUnsigned(const Text& word, std::uint64_t* out, std::uint64_t limit = 0xFFFFFFFF) {
  if (word.empty()) return false;
  std::uint64_t value = 0;
  for (char16_t c : word) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - u'0');
    if (value > limit) return false;
  }
  *out = value;
  return true;
}

// Every program script and package on the drives must parse, so that a run never stops on a
// faulty file half-way.
bool CheckDriveFiles(const Machine& machine, std::string* error) {
  for (char16_t letter : machine.files.Drives()) {
    for (const Text& path : machine.files.ListFiles(Text{letter, u':', u'\\'})) {
      const bool program = EndsWith(Folded(path), u".EXE");
      const bool package = EndsWith(Folded(path), u".MSI");
      if (!program && !package) continue;
      const std::string content = machine.files.ReadFile(path).value_or("");
      std::string problem;
      if (program) {
        ProgramScript script;
        ParseProgramScript(content, ToUtf8(path), &script, &problem);
      } else {
        MsiPackage msi;
        ParseMsiPackage(content, ToUtf8(path), &msi, &problem);
      }
      if (!problem.empty()) {
        *error = problem;
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ParseMachineFile(const std::string& content, const std::string& fileName,
                      MachineDescription* description, PcFolderInfo* info, Millis* clock,
                      std::vector<std::pair<char16_t, bool>>* drives, std::string* error) {
  MachineDescription parsed;
  PcFolderInfo parsedInfo;
  Millis parsedClock = 0;
  std::vector<std::pair<char16_t, bool>> parsedDrives;
  int lineNumber = 0;
  for (const Text& line : Split(FromUtf8(content), u'\n')) {
    ++lineNumber;
    std::vector<Text> w;
    std::string what;
    auto fail = [&](const std::string& message) {
      *error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
      return false;
    };
    if (!SplitWords(line, &w, &what)) return fail(what);
    if (w.empty()) continue;
    const std::string key = ToUtf8(w[0]);
    std::uint64_t number = 0;
    if (key == "name" && w.size() == 2) {
      parsed.name = w[1];
    } else if (key == "version" && w.size() == 2) {
      const std::vector<Text> parts = Split(w[1], u'.');
      std::uint64_t major = 0, minor = 0;
      if (parts.size() != 2 || !ParseUnsigned(parts[0], &major) || !ParseUnsigned(parts[1], &minor)) {
        return fail("expected: version MAJOR.MINOR");
      }
      parsed.major = static_cast<std::uint32_t>(major);
      parsed.minor = static_cast<std::uint32_t>(minor);
    } else if (key == "platform" && w.size() == 2 && ParseUnsigned(w[1], &number)) {
      parsed.platformId = static_cast<std::uint32_t>(number);
    } else if (key == "service-pack" && w.size() == 2) {
      parsed.servicePack = w[1];
    } else if (key == "version-query" && w.size() == 2 && w[1] == u"fails") {
      parsed.versionQueryFails = true;
    } else if (key == "architecture" && w.size() == 2 && ParseUnsigned(w[1], &number, 0xFFFF)) {
      parsed.architecture = static_cast<std::uint16_t>(number);
    } else if (key == "build" && w.size() == 2 && ParseUnsigned(w[1], &number) &&
               number <= 0xFFFFFFFF) {
      parsed.build = static_cast<std::uint32_t>(number);
    } else if (key == "product-type" && w.size() == 2 && ParseUnsigned(w[1], &number) &&
               number <= 0xFF) {
      parsed.productType = static_cast<std::uint8_t>(number);
    } else if (key == "architecture-32bit" && w.size() == 2 && ParseUnsigned(w[1], &number) &&
               number <= 0xFFFF) {
      parsed.architecture32Bit = static_cast<std::uint16_t>(number);
    } else if (key == "elevated" && w.size() == 2 && ParseYesNo(w[1], &parsed.elevated)) {
    } else if (key == "folder" && w.size() == 3 && SpecialFolderCsidl(w[1]) &&
               SplitWindowsPath(w[2])) {
      parsed.specialFolders[*SpecialFolderCsidl(w[1])] = w[2];
    } else if (key == "native-system-info" && w.size() == 2 &&
               ParseYesNo(w[1], &parsed.hasNativeSystemInfo)) {
    } else if (key == "uac" && w.size() == 2 && ParseYesNo(w[1], &parsed.uac)) {
    } else if (key == "administrator" && w.size() == 2 && ParseYesNo(w[1], &parsed.administrator)) {
    } else if (key == "year" && w.size() == 2 && ParseUnsigned(w[1], &number) && number >= 1980 &&
               number <= 9999) {
      parsed.year = static_cast<int>(number);
    } else if (key == "user" && w.size() == 2 && !w[1].empty()) {
      parsed.userName = w[1];
    } else if (key == "drive" && (w.size() == 2 || (w.size() == 3 && w[2] == u"read-only")) &&
               w[1].size() == 1 && FoldCase(w[1][0]) >= u'A' && FoldCase(w[1][0]) <= u'Z') {
      parsedDrives.emplace_back(FoldCase(w[1][0]), w.size() == 3);
    } else if (key == "program" && w.size() == 2 && SplitWindowsPath(w[1])) {
      parsedInfo.program = w[1];
    } else if (key == "clock" && w.size() == 2 && ParseUnsigned(w[1], &number, kLatestClock)) {
      parsedClock = static_cast<Millis>(number);
    } else {
      return fail("unknown or malformed line '" + ToUtf8(TrimControls(line)) + "'");
    }
  }
  if (parsedDrives.empty()) {
    *error = fileName + ": no drive is declared (drive C)";
    return false;
  }
  *description = parsed;
  *info = parsedInfo;
  *clock = parsedClock;
  *drives = parsedDrives;
  return true;
}

std::string MachineFileWithClock(const std::string& content, Millis clock) {
  std::string text;
  for (const Text& line : Split(FromUtf8(content), u'\n')) {
    std::vector<Text> words;
    std::string ignored;
    if (SplitWords(line, &words, &ignored) && !words.empty() && words[0] == u"clock") continue;
    if (line.empty()) continue;
    text += ToUtf8(line) + "\n";
  }
  return text + "clock " + std::to_string(clock) + "\n";
}

bool LoadPcFolder(const std::string& folder, Machine& machine, PcFolderInfo* info,
                  std::string* error) {
  const fs::path root(folder);
  if (!fs::is_directory(root)) {
    *error = folder + ": not a folder";
    return false;
  }
  std::string content;
  const fs::path machineFile = root / "machine.txt";
  if (!ReadHostFile(machineFile, &content)) {
    *error = machineFile.string() + ": cannot be read";
    return false;
  }
  Millis clock = 0;
  std::vector<std::pair<char16_t, bool>> drives;
  if (!ParseMachineFile(content, machineFile.string(), &machine.description, info, &clock, &drives,
                        error)) {
    return false;
  }
  machine.registry.SetIs64BitMachine(machine.description.is64Bit());
  machine.clock.AdvanceTo(clock);
  for (const auto& [letter, readOnly] : drives) {
    const fs::path driveFolder = root / std::string(1, static_cast<char>(letter));
    if (!fs::is_directory(driveFolder)) {
      *error = driveFolder.string() + ": the folder of drive " + std::string(1, static_cast<char>(letter)) +
               ": is missing";
      return false;
    }
    if (!machine.files.LoadDrive(letter, driveFolder.string(), readOnly, error)) return false;
    if (readOnly) info->readOnlyDrives.push_back(letter);
  }
  const fs::path registryFile = root / "registry.reg";
  if (fs::exists(registryFile)) {
    if (!ReadHostFile(registryFile, &content)) {
      *error = registryFile.string() + ": cannot be read";
      return false;
    }
    if (!machine.registry.ImportReg(content, registryFile.string(), error)) return false;
  }
  const fs::path answersFile = root / "answers.txt";
  if (fs::exists(answersFile)) {
    if (!ReadHostFile(answersFile, &content)) {
      *error = answersFile.string() + ": cannot be read";
      return false;
    }
    if (!machine.user.Load(content, answersFile.string(), error)) return false;
  }
  if (!info->program.empty() && !machine.files.FileExists(info->program)) {
    *error = machineFile.string() + ": the program " + ToUtf8(info->program) + " is not on the PC";
    return false;
  }
  return CheckDriveFiles(machine, error);
}

bool SavePcFolder(const std::string& folder, const Machine& machine, const PcFolderInfo& info,
                  std::string* error) {
  const fs::path root(folder);
  if (machine.clock.now() > kLatestClock) {
    *error = folder + ": the virtual clock ran past the latest time a PC folder holds";
    return false;
  }
  {
    const fs::path machineFile = root / "machine.txt";
    std::string old;
    ReadHostFile(machineFile, &old);
    if (!WriteHostFile(machineFile, MachineFileWithClock(old, machine.clock.now()))) {
      *error = machineFile.string() + ": cannot be written";
      return false;
    }
  }
  if (!WriteHostFile(root / "registry.reg", machine.registry.ExportReg()) ||
      !WriteHostFile(root / "answers.txt", machine.user.Save())) {
    *error = folder + ": cannot be written";
    return false;
  }
  for (char16_t letter : machine.files.Drives()) {
    bool readOnly = false;
    for (char16_t ro : info.readOnlyDrives) readOnly |= ro == letter;
    if (readOnly) continue;  // nothing can have changed there
    const fs::path driveFolder = root / std::string(1, static_cast<char>(letter));
    if (!machine.files.SaveDrive(letter, driveFolder.string(), error)) return false;
  }
  return true;
}

namespace {

// template.txt lines: "medium LETTER NAME [FOLDER]" copies pcs/media/NAME onto that drive, or
// into FOLDER ("C:\Halvoren\QRV Trelvo Link\InstallNew") of it.
bool CopyMedia(const std::string& templatesRoot, const fs::path& templateFolder, const fs::path& pcFolder,
               std::string* error) {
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
    const fs::path medium = fs::path(templatesRoot) / "media" / ToUtf8(words[2]);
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

}  // namespace

bool CreatePcFromTemplate(const std::string& templatesRoot, const std::string& templateName,
                          const std::string& pcFolder, Text* name, std::string* error) {
  const fs::path templateFolder = fs::path(templatesRoot) / templateName;
  const fs::path target(pcFolder);
  if (!fs::is_regular_file(templateFolder / "machine.txt")) {
    *error = "no template '" + templateName + "' in " + templatesRoot;
    return false;
  }
  if (fs::exists(target) && !fs::is_empty(target)) {
    *error = pcFolder + ": already exists and is not empty";
    return false;
  }
  fs::create_directories(target);
  auto fail = [&](const std::string& message) {
    fs::remove_all(target);
    *error = message;
    return false;
  };
  for (const auto& entry : fs::directory_iterator(templateFolder)) {
    if (entry.path().filename() == "template.txt") continue;
    fs::copy(entry.path(), target / entry.path().filename(), fs::copy_options::recursive);
  }
  std::string problem;
  if (!CopyMedia(templatesRoot, templateFolder, target, &problem)) return fail(problem);
  // Every declared drive gets its folder, then the fresh Windows's own folders and files.
  Machine machine;
  PcFolderInfo info;
  std::string content;
  Millis clock = 0;
  std::vector<std::pair<char16_t, bool>> drives;
  if (!ReadHostFile(target / "machine.txt", &content) ||
      !ParseMachineFile(content, (target / "machine.txt").string(), &machine.description, &info, &clock,
                        &drives, &problem)) {
    return fail(problem.empty() ? (target / "machine.txt").string() + ": cannot be read" : problem);
  }
  for (const auto& [letter, readOnly] : drives) {
    fs::create_directories(target / std::string(1, static_cast<char>(letter)));
  }
  if (!LoadPcFolder(pcFolder, machine, &info, &problem)) return fail(problem);
  CreateStandardFolders(machine);
  if (!SavePcFolder(pcFolder, machine, info, &problem)) return fail(problem);
  *name = machine.description.name;
  return true;
}

void CreateStandardFolders(Machine& machine) {
  FileSystem& files = machine.files;
  if (!files.HasDrive(u'C')) files.AddDrive(u'C', false);
  const Text user = machine.description.userName;
  std::vector<Text> folders;
  if (machine.description.family() == WindowsFamily::Xp) {
    const Text profile = u"C:\\Documents and Settings\\" + user;
    const Text allUsers = u"C:\\Documents and Settings\\All Users";
    folders = {profile + u"\\Desktop", profile + u"\\Start Menu\\Programs\\Startup",
               allUsers + u"\\Desktop", allUsers + u"\\Start Menu\\Programs\\Startup"};
  } else {
    const Text profile = u"C:\\Users\\" + user;
    const Text programData = u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
    folders = {profile + u"\\Desktop",
               profile + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
               programData + u"\\Startup", u"C:\\Users\\Public\\Desktop"};
  }
  for (const auto& [csidl, path] : machine.description.specialFolders) folders.push_back(path);
  folders.push_back(u"C:\\Program Files");
  if (machine.description.is64Bit()) folders.push_back(u"C:\\Program Files (x86)");
  folders.push_back(u"C:\\Windows\\System32");
  folders.push_back(u"C:\\Windows\\Installer");
  if (machine.description.is64Bit()) folders.push_back(u"C:\\Windows\\SysWOW64");
  for (const Text& folder : folders) files.ForceDirectories(folder);
  files.WriteFile(u"C:\\Windows\\System32\\msiexec.exe",
                  "qrvsim program\n# the system's Windows Installer\nbuiltin msiexec\n");
  // reg.exe of the system's own bitness in System32, the 32-bit one in SysWOW64.
  const std::string reg = "qrvsim program\n# the system's registry console tool\n";
  if (machine.description.is64Bit()) {
    files.WriteFile(u"C:\\Windows\\System32\\reg.exe", reg + "bits 64\nbuiltin reg\n");
    files.WriteFile(u"C:\\Windows\\SysWOW64\\reg.exe", reg + "builtin reg\n");
  } else {
    files.WriteFile(u"C:\\Windows\\System32\\reg.exe", reg + "builtin reg\n");
  }
}

}  // namespace platform::sim
