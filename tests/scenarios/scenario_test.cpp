// The scenario catalogue: every scenario in pcs/scenarios is built on a fresh PC folder and run
// start by start exactly as `qrvsim run` runs it (the PC saved between starts), then checked for
// what the user saw and what the PC holds afterwards. The checks live in the table below, one
// entry per scenario folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "platform/forms.h"
#include "platform/profile.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc_folder.h"
#include "platform/sim/pc_snapshot.h"
#include "platform/sim/run.h"
#include "platform/sim/scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::sim;

const std::string kPcs = QRV_SOURCE_DIR "/pcs";

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) {
    // Other builds may run the same scenario at the same time.
    path_ = fs::temp_directory_path() /
            ("qrv-scenario-" + name + "-" + std::to_string(std::random_device{}()));
    fs::remove_all(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// What one start of the program showed and left behind.
struct Start {
  std::string stopped;  // why the run stopped; empty when the program ended
  std::string trace;
  std::vector<TraceEvent> events;
  PcSnapshot before, after;
  std::map<std::string, std::string> log;  // the installer log's keys; empty when there is none
  std::size_t answersLeft = 0;
};

// One start on the PC folder, as `qrvsim run` does it: load, run the program, save.
Start RunStart(const std::string& pcFolder, const std::vector<Text>& arguments) {
  Start start;
  Machine machine;
  PcFolderInfo info;
  std::string error;
  if (!LoadPcFolder(pcFolder, machine, &info, &error)) {
    start.stopped = error;
    return start;
  }
  start.before = TakeSnapshot(machine);
  start.stopped = RunProgram(machine, info.program, arguments, installer::Main).stopped;
  {
    MachineScope scope(machine);
    const Text logFile = machine.program.currentDirectory + u"\\qrvInstaller.log";
    if (machine.files.FileExists(logFile)) {
      for (const char16_t* key : {u"Language", u"Status", u"WinVersion", u"Uninstall", u"Version"}) {
        start.log[ToUtf8(key)] = ToUtf8(ReadProfileString(logFile, u"qrvInstaller", key, u"<none>"));
      }
    }
  }
  start.trace = machine.trace.Format();
  start.events = machine.trace.events();
  start.after = TakeSnapshot(machine);
  start.answersLeft = machine.user.remaining();
  if (!SavePcFolder(pcFolder, machine, info, &error)) start.stopped = error;
  return start;
}

// ---- Reading a start ----

std::vector<TraceEvent> OfKind(const Start& s, const std::string& kind) {
  std::vector<TraceEvent> found;
  for (const auto& event : s.events) {
    if (event.kind == kind) found.push_back(event);
  }
  return found;
}

// True when `part` stands in one of the event's names: its path, process, value name, new value,
// detail, window or control.
bool Holds(const TraceEvent& e, const std::string& part) {
  for (const std::string* field : {&e.path, &e.process, &e.name, &e.newValue, &e.detail, &e.window,
                                   &e.controlCaption}) {
    if (field->find(part) != std::string::npos) return true;
  }
  return false;
}

// The first event of `kind` whose action is `action` (any when empty) and that holds `part`.
std::optional<std::size_t> Find(const Start& s, const std::string& kind, const std::string& action,
                                const std::string& part) {
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    const TraceEvent& e = s.events[i];
    if (e.kind == kind && (action.empty() || e.action == action) && Holds(e, part)) return i;
  }
  return std::nullopt;
}

bool Traced(const Start& s, const std::string& kind, const std::string& action, const std::string& part) {
  return Find(s, kind, action, part).has_value();
}

// The index in the trace, and the virtual time, of that event.
std::size_t IndexOf(const Start& s, const std::string& kind, const std::string& action, const std::string& part) {
  const auto at = Find(s, kind, action, part);
  if (!at) ADD_FAILURE() << "no " << kind << " event " << action << " with '" << part << "'";
  return at.value_or(s.events.size());
}

Millis TimeOf(const Start& s, const std::string& kind, const std::string& action, const std::string& part) {
  const std::size_t at = IndexOf(s, kind, action, part);
  return at < s.events.size() ? s.events[at].time : 0;
}

// The forms shown modally, in order.
std::vector<std::string> Modals(const Start& s) {
  std::vector<std::string> names;
  for (const auto& event : OfKind(s, "window")) {
    if (event.action == "shown modal") names.push_back(event.window);
  }
  return names;
}

// The first showing of a form: its size and state, then a line for each control.
std::string Picture(const Start& s, const std::string& form) {
  for (const auto& event : OfKind(s, "window")) {
    if (!event.action.starts_with("shown") || event.window != form) continue;
    std::string picture = event.detail;
    for (const auto& line : event.texts) picture += "\n" + line;
    return picture;
  }
  return "(" + form + " not shown)";
}

// Programs launched: whether, how, and the command line.
std::vector<std::string> Launches(const Start& s) {
  std::vector<std::string> launches;
  for (const auto& event : OfKind(s, "launch")) {
    launches.push_back(event.action + " (" + event.detail + "): " + event.path +
                       (event.reason.empty() ? "" : " -- " + event.reason));
  }
  return launches;
}

// Message boxes: caption (and "(topmost)"), text, buttons.
std::vector<std::string> Boxes(const Start& s) {
  std::vector<std::string> boxes;
  for (const auto& event : OfKind(s, "msgbox")) {
    std::string box = "\"" + event.windowCaption + "\"" + (event.detail.empty() ? "" : " (" + event.detail + ")") +
                      "\n" + event.newValue + "\n";
    for (std::size_t i = 0; i < event.texts.size(); ++i) box += (i == 0 ? "[" : " [") + event.texts[i] + "]";
    boxes.push_back(box);
  }
  return boxes;
}

std::string Completion(const std::string& text) {
  return "\"Installer.exe\" (topmost)\n" + text + "\n[OK]";
}
std::string Cancelled(const std::string& text) { return "\"Installer.exe\"\n" + text + "\n[OK]"; }
std::string ShellCannotFind(const std::string& file, const std::string& path) {
  return "\"" + file + "\"\nWindows cannot find '" + path +
         "'. Make sure you typed the name correctly, and then try again.\n[OK]";
}

// The texts of the manual-removal prompts (the message dialog's label), line breaks as "\n".
std::vector<std::string> Prompts(const Start& s) {
  std::vector<std::string> prompts;
  for (const auto& event : OfKind(s, "window")) {
    if (event.action != "shown modal" || event.window != "frmMessageDlg") continue;
    for (const auto& line : event.texts) {
      if (!line.ends_with("\"  <lblMessage>")) continue;
      const std::size_t begin = line.find('"') + 1;
      Text caption = FromUtf8(line.substr(begin, line.size() - begin - 15));
      caption = ReplaceAll(ReplaceAll(caption, u"\n          ", u"\n"), u"\\\"", u"\"");
      prompts.push_back(ToUtf8(caption));
    }
  }
  return prompts;
}

std::string Lines(const std::string& text) {
  return ToUtf8(ReplaceAll(FromUtf8(text), u"\r\n", u"\n"));
}

// An INI write as "Key=Value", without its section.
std::string KeyAndValue(const TraceEvent& write) {
  return write.name.substr(write.name.find("] ") + 2) + "=" + write.newValue;
}

bool IsLogWrite(const TraceEvent& event) {
  return event.kind == "ini" && event.path.ends_with("qrvInstaller.log") &&
         event.name.starts_with("[qrvInstaller] ");
}

// Writes to the installer log, in order, as "Key=Value".
std::vector<std::string> LogWrites(const Start& s) {
  std::vector<std::string> writes;
  for (const auto& event : s.events) {
    if (IsLogWrite(event)) writes.push_back(KeyAndValue(event));
  }
  return writes;
}

std::size_t IndexOfLogWrite(const Start& s, const std::string& write) {
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    if (IsLogWrite(s.events[i]) && KeyAndValue(s.events[i]) == write) return i;
  }
  ADD_FAILURE() << "no log write " << write;
  return s.events.size();
}

bool Exists(const Start& s, const std::string& file) { return s.after.files.count(file) != 0; }

std::string Content(const Start& s, const std::string& file) {
  const auto found = s.after.files.find(file);
  return found == s.after.files.end() ? "<none>" : found->second;
}

std::string Value(const Start& s, const std::string& name) {
  const auto found = s.after.registry.find(name);
  return found == s.after.registry.end() ? "<none>" : found->second;
}

bool HasKey(const Start& s, const std::string& key) { return s.after.registry.count(key + "\\") != 0; }

// "x64 2.2.0.0": the bitness folder and version of every application assembly registered
// machine-wide; "none" when there is none.
std::string InstalledApp(const Start& s) {
  const std::string assemblies = R"(HKLM\SOFTWARE\Classes\Installer\Assemblies\)";
  const std::string marker = "TrelvoLinkK7,Version=\"";
  std::string found;
  for (const auto& [name, value] : s.after.registry) {
    const std::size_t at = name.find(marker);
    if (name.rfind(assemblies, 0) != 0 || at == std::string::npos) continue;
    const std::string bits = name.find("|x64|") != std::string::npos ? "x64" : "x86";
    const std::size_t begin = at + marker.size();
    found += (found.empty() ? "" : ", ") + bits + " " + name.substr(begin, name.find('"', begin) - begin);
  }
  return found.empty() ? "none" : found;
}

// "32-bit 05.00": the USB driver packages registered (both registry views); "none".
std::string InstalledDriver(const Start& s) {
  const std::pair<const char*, const char*> packages[] = {
      {"32-bit", "{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}"},
      {"64-bit", "{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}"}};
  std::string found;
  for (const auto& [bits, code] : packages) {
    for (const char* view : {"", "WOW6432Node\\"}) {
      const std::string value = Value(s, std::string("HKLM\\SOFTWARE\\") + view +
                                             "Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + code +
                                             "\\DisplayVersion");
      if (value != "<none>") found += (found.empty() ? "" : ", ") + std::string(bits) + " " + value;
    }
  }
  return found.empty() ? "none" : found;
}

// The .NET 4 Client Profile version and whether the C++ runtime is recorded, in either view.
std::string Runtimes(const Start& s, const std::string& vcArch) {
  std::string dotNet = "none", vc = "none";
  for (const char* view : {"", "WOW6432Node\\"}) {
    const std::string root = std::string("HKLM\\SOFTWARE\\") + view + "Microsoft\\";
    const std::string version = Value(s, root + R"(NET Framework Setup\NDP\v4\Client\Version)");
    if (version != "<none>") dotNet = version;
    if (Value(s, root + R"(VisualStudio\10.0\VC\VCRedist\)" + vcArch + R"(\Installed)") == "dword 1") {
      vc = "installed";
    }
  }
  return ".NET " + dotNet + ", C++ " + vc;
}

bool ChangedOnDrive(const Start& s, char drive) {
  for (const std::string& change : DescribeChanges(s.before, s.after)) {
    if (change.find(std::string(" ") + drive + ":\\") != std::string::npos) return true;
  }
  return false;
}

// ---- Places on the PCs ----

const std::string kDesktop = R"(C:\Users\Taro\Desktop\)";
const std::string kStartup = R"(C:\Users\Taro\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Startup\)";
const std::string kCommonPrograms = R"(C:\ProgramData\Microsoft\Windows\Start Menu\Programs\)";
const std::string kCommonStartup = kCommonPrograms + "Startup\\";
const std::string kAppLink = "Trelvo Link For K7 Series.lnk";
const std::string kApp64 = R"(C:\Program Files\Halvoren\Trelvo Link For K7 Series\x64\)";
const std::string kApp86 = R"(C:\Program Files\Halvoren\Trelvo Link For K7 Series\x86\)";
const std::string kUpdateFolder = R"(C:\Halvoren\QRV Trelvo Link\InstallNew\)";
const std::string kSettings = R"(C:\Halvoren\K7Series\TrelvoLink\qrvtl.ini)";

const std::string kPromptEnglish =
    "Please click the OK button\r\n\r\nafter uninstalling \"Trelvo Link For K7 Series\"\r\n\r\n"
    "using \"Programs and Features\" of the Control Panel.\r\n\r\n";
const std::string kPromptJapanese =
    "コントロールパネルのプログラムと機能で\r\n\r\n\"Trelvo Link For K7 Series\"をアンインストールしてから"
    "\r\n\r\nOKをクリックしてください\r\n\r\n";
const std::string kNextStepEnglish = "Next, please double-click the \"Update TLK7\" icon of a desktop.";

const std::string kSilentRemoval =
    R"(started (shell, verb runas, elevated): "C:\Windows\System32\msiexec.exe" /q /x {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152})";
const std::string kUpdateInstall =
    R"(started (process): "C:\Windows\System32\msiexec.exe" /i "C:\Halvoren\QRV Trelvo Link\InstallNew\TrelvoLinkK7Installer.msi" /q ALLUSERS=1 DISABLEADVTSHORTCUTS=1)";
const std::string kUpdatedAppStarted =
    R"(started (process): "C:\Program Files\Halvoren\Trelvo Link For K7 Series\x64\TrelvoLinkK7.exe")";

// A normal installation's end: the application of the package, its flag for the first start.
void ExpectApplicationInstalled(const Start& s, const std::string& folder, const std::string& app) {
  EXPECT_EQ(InstalledApp(s), app);
  EXPECT_TRUE(Exists(s, folder + "TrelvoLinkK7.exe"));
  EXPECT_TRUE(Exists(s, folder + "PortRelay.dll"));
  EXPECT_NE(Content(s, kSettings).find("[qrvtl]\r\nStartupCheck=True"), std::string::npos)
      << Content(s, kSettings);
}

struct Outcome {
  std::vector<Start> starts;
  const Start& first() const { return starts.front(); }
  const Start& last() const { return starts.back(); }
};

using Check = std::function<void(const Outcome&)>;

// What each scenario must show. The key is the scenario's folder name.
const std::map<std::string, Check>& Checks() {
  static const std::map<std::string, Check> checks = {
      {"first-install-win7",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Modals(s), (std::vector<std::string>{"frmAccept", "frmSetupList"}));
         EXPECT_NE(Picture(s, "frmSetupList").find(R"([ ]    "Not Installed"  <cbxQrvTl>)"), std::string::npos);
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\DotNetFx\dotNetFx40_Client_x86_x64.exe")",
             R"(started (shell, elevated): "D:\vcredist\vcredist_x64.exe")",
             R"(started (shell, elevated): "D:\x64\usb0100\setup.exe" /clone_wait)",
             R"(started (shell, verb runas, elevated): "C:\Windows\System32\msiexec.exe" /i "D:\x64\dc0210\TrelvoLinkK7Installer.msi" /q ALLUSERS=1 DISABLEADVTSHORTCUTS=1)"}));
         EXPECT_NE(Picture(s, "frmStatus").find(R"("Installing Trelvo Link ...")"), std::string::npos);
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
         EXPECT_LT(IndexOf(s, "window", "hidden", "frmStatus"), IndexOf(s, "msgbox", "", "completed"));
         EXPECT_EQ(Runtimes(s, "x64"), ".NET \"4.0.30319\", C++ installed");
         EXPECT_EQ(InstalledDriver(s), "64-bit \"01.00\"");
         ExpectApplicationInstalled(s, kApp64, "x64 2.1.0.5");
         // Nothing is logged in a normal installation, and the CD stays as it was.
         EXPECT_TRUE(s.log.empty());
         EXPECT_FALSE(ChangedOnDrive(s, 'D'));
       }},
      {"first-install-xp-japanese",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_NE(Picture(s, "frmAccept").find(R"(button "同意する"  <btnYes>)"), std::string::npos);
         EXPECT_NE(Picture(s, "frmSetupList").find(R"([ ]    "未インストール"  <cbxUSB>)"), std::string::npos);
         // Windows XP: no elevation prompt, and Windows Installer without the "runas" verb.
         EXPECT_TRUE(OfKind(s, "consent").empty());
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\DotNetFx\dotNetFx40_Client_x86_x64.exe")",
             R"(started (shell, elevated): "D:\vcredist\vcredist_x86.exe")",
             R"(started (shell, elevated): "D:\x86\usb0500\setup.exe" /clone_wait)",
             R"(started (shell, elevated): "C:\Windows\System32\msiexec.exe" /i "D:\x86\dc0210\TrelvoLinkK7Installer.msi" /q ALLUSERS=1 DISABLEADVTSHORTCUTS=1)"}));
         EXPECT_NE(Picture(s, "frmStatus").find(R"("Trelvo Link 本体をインストール中 ...")"), std::string::npos);
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("インストールが完了しました。")}));
         EXPECT_EQ(Runtimes(s, "x86"), ".NET \"4.0.30319\", C++ installed");
         EXPECT_EQ(InstalledDriver(s), "32-bit \"05.00\"");
         ExpectApplicationInstalled(s, kApp86, "x86 2.1.0.5");
       }},
      {"first-install-win8",
       [](const Outcome& o) {
         const Start& s = o.first();
         // Version 6.2 without a service pack is "8": the .NET Framework 4.5 installer.
         ASSERT_FALSE(Launches(s).empty());
         EXPECT_EQ(Launches(s)[0], R"(started (shell, elevated): "D:\DotNetFx\dotnetfx45_full_x86_x64.exe")");
         EXPECT_EQ(Launches(s).size(), 4u);
         EXPECT_EQ(Runtimes(s, "x64"), ".NET \"4.5.50709\", C++ installed");
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
         ExpectApplicationInstalled(s, kApp64, "x64 2.1.0.5");
       }},
      {"licence-refused",
       [](const Outcome& o) {
         ASSERT_EQ(o.starts.size(), 2u);
         EXPECT_TRUE(Traced(o.starts[0], "user", "clicks", "DECLINE"));
         EXPECT_TRUE(Traced(o.starts[1], "user", "clicks", "Return"));
         for (const Start& s : o.starts) {
           EXPECT_EQ(Modals(s), (std::vector<std::string>{"frmAccept"}));
           EXPECT_TRUE(Launches(s).empty());
           EXPECT_TRUE(Boxes(s).empty());
           EXPECT_TRUE(s.log.empty());
         }
         EXPECT_EQ(DescribeChanges(o.first().before, o.last().after), std::vector<std::string>{});
       }},
      {"update",
       [](const Outcome& o) {
         ASSERT_EQ(o.starts.size(), 2u);
         const Start& s = o.first();
         EXPECT_EQ(Modals(s), (std::vector<std::string>{"frmSetupList"}));
         EXPECT_NE(Picture(s, "frmSetupList").find("635x371, minimised"), std::string::npos);
         EXPECT_EQ(Launches(s), (std::vector<std::string>{kSilentRemoval, kUpdateInstall, kUpdatedAppStarted}));
         EXPECT_TRUE(Boxes(s).empty());
         EXPECT_TRUE(Prompts(s).empty());
         EXPECT_EQ(LogWrites(s), (std::vector<std::string>{
                                     "Language=English", "Status=S", "Status=US", "WinVersion=7 Service Pack 1",
                                     "Uninstall=00-01-02-05-08-09", "Status=UE", "Version=2.1.0.5-", "Status=IS",
                                     "Status=IE", "Version=2.1.0.5()-"}));
         EXPECT_EQ(s.log, (std::map<std::string, std::string>{{"Language", "English"},
                                                              {"Status", "IE"},
                                                              {"WinVersion", "7 Service Pack 1"},
                                                              {"Uninstall", "00-01-02-05-08-09"},
                                                              {"Version", "2.1.0.5()-"}}));
         EXPECT_EQ(InstalledApp(s), "x64 2.2.0.0");
         // The timer fires after 100 ms; the silent removal is followed by its 2 s pause; the
         // new application starts only once "IE" is logged.
         EXPECT_EQ(TimeOf(s, "window", "hidden", "frmSetupList") -
                       TimeOf(s, "window", "shown modal", "frmSetupList"),
                   100);
         EXPECT_EQ(TimeOf(s, "file", "deleted folder tree", "") - TimeOf(s, "exit", "", "msiexec.exe"), 2000);
         EXPECT_LT(IndexOfLogWrite(s, "Status=IE"), IndexOf(s, "launch", "started", "TrelvoLinkK7.exe"));
         // "Update QRVTL" and the start-up shortcuts go; the updater's own shortcut stays.
         EXPECT_FALSE(Exists(s, kDesktop + "Update QRVTL.lnk"));
         EXPECT_FALSE(Exists(s, kStartup + kAppLink));
         EXPECT_FALSE(Exists(s, kCommonStartup + kAppLink));
         EXPECT_TRUE(Exists(s, kDesktop + kAppLink));
         EXPECT_EQ(Content(s, kDesktop + "Update TLK7.lnk"),
                   "[qrvsim shell link]\r\nTarget=" + kUpdateFolder + "qrvInstaller.exe\r\nWorkingDirectory=" +
                       kUpdateFolder + "\r\n");
         // A start from that shortcut afterwards reads "IE" and ends at once.
         const Start& again = o.last();
         EXPECT_TRUE(Modals(again).empty());
         EXPECT_TRUE(Launches(again).empty());
         EXPECT_EQ(DescribeChanges(again.before, again.after), std::vector<std::string>{});
       }},
      {"update-removal-cancelled",
       [](const Outcome& o) {
         ASSERT_EQ(o.starts.size(), 2u);
         const Start& s = o.first();
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(failed (shell, verb runas): C:\Windows\System32\msiexec.exe -- the user declined elevation)"}));
         EXPECT_EQ(Prompts(s), (std::vector<std::string>{Lines(kPromptJapanese)}));
         EXPECT_TRUE(Boxes(s).empty());
         EXPECT_EQ(s.log, (std::map<std::string, std::string>{{"Language", "Japanese"},
                                                              {"Status", "US"},
                                                              {"WinVersion", "7 Service Pack 1"},
                                                              {"Uninstall", "<none>"},
                                                              {"Version", "<none>"}}));
         EXPECT_EQ(InstalledApp(s), "x64 2.1.0.5");
         EXPECT_FALSE(Exists(s, kDesktop + "Update TLK7.lnk"));
         // The earlier application's executable is back.
         EXPECT_EQ(Content(s, R"(C:\Program Files\Halvoren\QRV Trelvo Link\QRVTrelvoLink.exe)"),
                   Content(s, kUpdateFolder + "QRVTrelvoLink.exe"));
         // Resumed without arguments: Reupdate in the logged language, shown as it is.
         const Start& resumed = o.last();
         EXPECT_EQ(Modals(resumed), (std::vector<std::string>{"frmSetupList"}));
         EXPECT_EQ(Picture(resumed, "frmSetupList").find("minimised"), std::string::npos);
         EXPECT_NE(Picture(resumed, "frmStatus").find(R"("Trelvo Link 本体をインストール中 ...")"), std::string::npos);
         EXPECT_EQ(Launches(resumed), (std::vector<std::string>{kSilentRemoval, kUpdateInstall, kUpdatedAppStarted}));
         EXPECT_TRUE(Prompts(resumed).empty());
         EXPECT_EQ(resumed.log, (std::map<std::string, std::string>{{"Language", "Japanese"},
                                                                    {"Status", "IE"},
                                                                    {"WinVersion", "7 Service Pack 1"},
                                                                    {"Uninstall", "00-01-02-05-08-09"},
                                                                    {"Version", "2.1.0.5()-"}}));
         EXPECT_EQ(InstalledApp(resumed), "x64 2.2.0.0");
       }},
      {"update-files-missing",
       [](const Outcome& o) {
         ASSERT_EQ(o.starts.size(), 2u);
         const Start& s = o.first();
         EXPECT_EQ(Launches(s), (std::vector<std::string>{kSilentRemoval, kUpdateInstall}));
         EXPECT_EQ(Prompts(s), (std::vector<std::string>{Lines(kPromptEnglish + kNextStepEnglish)}));
         EXPECT_TRUE(Boxes(s).empty());
         EXPECT_EQ(s.log.at("Status"), "IS");
         EXPECT_EQ(s.log.at("Version"), "2.1.0.5-");
         EXPECT_EQ(InstalledApp(s), "none");
         for (const auto& folder : {kDesktop, kStartup, kCommonPrograms, kCommonStartup}) {
           EXPECT_FALSE(Exists(s, folder + kAppLink)) << folder;
         }
         EXPECT_TRUE(Exists(s, kDesktop + "Update TLK7.lnk"));  // OK: the cycle goes on
         // "IS" in the log: nothing is detected and no removal prompt comes; Cancel on the last
         // prompt abandons the cycle.
         const Start& resumed = o.last();
         EXPECT_EQ(Launches(resumed), (std::vector<std::string>{kUpdateInstall}));
         EXPECT_EQ(Prompts(resumed), Prompts(s));
         EXPECT_EQ(resumed.log.at("Uninstall"), "00-01-05-06-07-08-09");
         EXPECT_EQ(resumed.log.at("Version"), "-");
         EXPECT_EQ(resumed.log.at("Status"), "IS");
         EXPECT_FALSE(Exists(resumed, kDesktop + "Update TLK7.lnk"));
       }},
      {"update-dll-missing",
       [](const Outcome& o) {
         const Start& s = o.first();
         // Both files are needed: with the executable alone nothing is started.
         EXPECT_EQ(Launches(s), (std::vector<std::string>{kSilentRemoval, kUpdateInstall}));
         EXPECT_TRUE(Exists(s, kApp64 + "TrelvoLinkK7.exe"));
         EXPECT_FALSE(Exists(s, kApp64 + "PortRelay.dll"));
         EXPECT_EQ(Prompts(s), (std::vector<std::string>{Lines(kPromptEnglish + kNextStepEnglish)}));
         EXPECT_EQ(s.log.at("Status"), "IS");
         EXPECT_FALSE(Exists(s, kDesktop + kAppLink));
         EXPECT_TRUE(Exists(s, kDesktop + "Update TLK7.lnk"));
       }},
      {"driver-0302-replaced",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_NE(Picture(s, "frmSetupList").find(R"([ ]    "An old version is installed"  <cbxUSB>)"),
                   std::string::npos);
         // The new package's setup removes the old release, then installs itself; no
         // maintenance program.
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\x86\usb0500\setup.exe" /clone_wait)",
             R"(started (shell, elevated): "D:\x86\usb0500\setup.exe" /clone_wait)",
             R"(started (shell, elevated): "C:\Windows\System32\msiexec.exe" /i "D:\x86\dc0210\TrelvoLinkK7Installer.msi" /q ALLUSERS=1 DISABLEADVTSHORTCUTS=1)"}));
         EXPECT_FALSE(HasKey(s, R"(HKLM\SOFTWARE\Halvoren)"));
         EXPECT_EQ(InstalledDriver(s), "32-bit \"05.00\"");
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
         ExpectApplicationInstalled(s, kApp86, "x86 2.1.0.5");
       }},
      {"driver-0500-maintenance",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_NE(Picture(s, "frmSetupList").find(R"x([x]    "Installed(ver 2.1.0.5)"  <cbxQrvTl>)x"),
                   std::string::npos);
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             // A 32-bit setup keeps it under the 32-bit program files folder.
             R"(started (shell, elevated): "C:\Program Files (x86)\InstallShield Installation Information\{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}\setup.exe" -runfromtemp -l0x0409  -removeonly)",
             R"(started (shell, elevated): "D:\x64\usb0100\setup.exe" /clone_wait)"}));
         // The maintenance program ends at once and removes the driver minutes later; the
         // poll sees it within one 5 s pause, then 10 s and 2 s pass before the new setup.
         const Millis removed = TimeOf(s, "registry", "deleted", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{7D3B");
         const Millis next = TimeOf(s, "consent", "", R"(D:\x64\usb0100\setup.exe)");
         EXPECT_GE(removed - TimeOf(s, "exit", "", "setup.exe"), 4 * 60 * 1000);
         EXPECT_GE(next - removed, 12000);
         EXPECT_LT(next - removed, 17000);
         EXPECT_EQ(InstalledDriver(s), "64-bit \"01.00\"");
         // The application was current: no status window, the completion follows the driver.
         EXPECT_EQ(Picture(s, "frmStatus"), "(frmStatus not shown)");
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
       }},
      {"driver-64-old-replaced",
       [](const Outcome& o) {
         const Start& s = o.first();
         // Below 01.00 the medium's setup is run over the old release, then again to install.
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\x64\usb0100\setup.exe" /clone_wait)",
             R"(started (shell, elevated): "D:\x64\usb0100\setup.exe" /clone_wait)"}));
         EXPECT_EQ(InstalledDriver(s), "64-bit \"01.00\"");
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
       }},
      {"driver-64-maintenance",
       [](const Outcome& o) {
         const Start& s = o.first();
         // From 01.00 on, the installed release's own maintenance program removes it.
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "C:\Program Files (x86)\InstallShield Installation Information\{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}\setup.exe" -runfromtemp -l0x0409  -removeonly)",
             R"(started (shell, elevated): "D:\x64\usb0101\setup.exe" /clone_wait)"}));
         EXPECT_EQ(InstalledDriver(s), "64-bit \"01.01\"");
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
       }},
      {"driver-marker-uac",
       [](const Outcome& o) {
         const Start& s = o.first();
         // Not elevated, the program cannot delete the marker under HKLM itself: the 32-bit
         // reg.exe does, after consent, in the 32-bit view the program reads.
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\x86\usb0500\setup.exe" /clone_wait)",
             R"(started (shell, verb runas, elevated): "C:\Windows\SysWOW64\reg.exe" delete "HKLM\SOFTWARE\Halvoren" /f)",
             R"(started (shell, elevated): "D:\x64\usb0100\setup.exe" /clone_wait)"}));
         EXPECT_FALSE(HasKey(s, R"(HKLM\SOFTWARE\WOW6432Node\Halvoren)"));
         EXPECT_EQ(InstalledDriver(s), "64-bit \"01.00\"");
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
       }},
      {"fail-4-marker-consent-declined",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\x86\usb0500\setup.exe" /clone_wait)",
             R"(failed (shell, verb runas): C:\Windows\SysWOW64\reg.exe -- the user declined elevation)"}));
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled4")}));
         EXPECT_TRUE(HasKey(s, R"(HKLM\SOFTWARE\WOW6432Node\Halvoren\HlvUsbDv Ver.03.02)"));
       }},
      {"version-two-digit-part",
       [](const Outcome& o) {
         ASSERT_EQ(o.starts.size(), 2u);
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
         ExpectApplicationInstalled(s, kApp64, "x64 2.1.0.10");
         // The next start reads the whole version: current, nothing to do.
         const Start& again = o.last();
         EXPECT_NE(Picture(again, "frmSetupList").find(R"x([x]    "Installed(ver 2.1.0.10)"  <cbxQrvTl>)x"),
                   std::string::npos);
         EXPECT_TRUE(Launches(again).empty());
         EXPECT_EQ(DescribeChanges(again.before, again.after), std::vector<std::string>{});
       }},
      {"installed-newer-left-alone",
       [](const Outcome& o) {
         const Start& s = o.first();
         // 10.0.0.0 is newer than the medium's 2.1.0.5, part by part.
         EXPECT_NE(Picture(s, "frmSetupList").find(R"x([x]    "Installed(ver 10.0.0.0)"  <cbxQrvTl>)x"),
                   std::string::npos);
         EXPECT_TRUE(Launches(s).empty());
         EXPECT_EQ(InstalledApp(s), "x64 10.0.0.0");
         EXPECT_EQ(DescribeChanges(s.before, s.after), std::vector<std::string>{});
       }},
      {"fail-1-dotnet45-does-nothing",
       [](const Outcome& o) {
         const Start& s = o.first();
         // Windows 8 requires 4.5: the 4.0 that stays is no success.
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled1")}));
         EXPECT_EQ(Launches(s).size(), 1u);
         EXPECT_EQ(Runtimes(s, "x64"), ".NET \"4.0.30319\", C++ none");
       }},
      {"update-log-read-only",
       [](const Outcome& o) {
         const Start& s = o.first();
         // The framework's box, then the sequence ends as every sequence does: the program ends.
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{
                                 "\"Installer.exe\"\nUnable to write to " + kUpdateFolder + "qrvInstaller.log.\n[OK]"}));
         EXPECT_LT(IndexOf(s, "msgbox", "", "Unable to write"), IndexOf(s, "window", "hidden", "frmStatus"));
         EXPECT_LT(IndexOf(s, "msgbox", "", "Unable to write"), IndexOf(s, "cursor", "", "default"));
         EXPECT_TRUE(Launches(s).empty());
         EXPECT_EQ(s.log.at("Status"), "S");
         EXPECT_EQ(DescribeChanges(s.before, s.after), std::vector<std::string>{});
       }},
      {"update-resumed-already-current",
       [](const Outcome& o) {
         ASSERT_EQ(o.starts.size(), 2u);
         const Start& s = o.first();
         // Already at 2.2.0.0: the cycle closes as a successful update install closes it.
         EXPECT_EQ(Launches(s), (std::vector<std::string>{kUpdatedAppStarted}));
         EXPECT_TRUE(Boxes(s).empty());
         EXPECT_EQ(LogWrites(s), (std::vector<std::string>{"Status=IE", "Version=2.2.0.0()-2.2.0.0"}));
         EXPECT_FALSE(Exists(s, kDesktop + "Update QRVTL.lnk"));
         EXPECT_TRUE(Exists(s, kDesktop + "Update TLK7.lnk"));
         // The next start from "Update TLK7" reads "IE" and ends at once.
         EXPECT_TRUE(Modals(o.last()).empty());
         EXPECT_TRUE(Launches(o.last()).empty());
       }},
      {"fail-1-dotnet-missing",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{
                                 ShellCannotFind("dotNetFx40_Client_x86_x64.exe",
                                                 R"(D:\DotNetFx\dotNetFx40_Client_x86_x64.exe)"),
                                 Cancelled("Installation Cancelled1")}));
         // The window search runs after the failed launch too: 31 passes of 1 s, then 2 s.
         EXPECT_EQ(TimeOf(s, "msgbox", "", "Installation Cancelled1") - TimeOf(s, "user", "presses", "OK"), 33000);
         EXPECT_LT(IndexOf(s, "cursor", "", "default"), IndexOf(s, "msgbox", "", "Installation Cancelled1"));
         EXPECT_EQ(Launches(s).size(), 1u);
         EXPECT_EQ(Runtimes(s, "x64"), ".NET none, C++ none");
       }},
      {"fail-1-japanese",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("キャンセルされました。1")}));
         EXPECT_EQ(Launches(s).size(), 1u);
       }},
      {"fail-2-vcredist-declined",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled2")}));
         // The .NET stage is done and stays done.
         EXPECT_EQ(Runtimes(s, "x64"), ".NET \"4.0.30319\", C++ none");
         EXPECT_EQ(InstalledDriver(s), "none");
       }},
      {"fail-4-driver-stays",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled4")}));
         // 360 pauses of 5 s (30 minutes), then 10 s and 2 s.
         EXPECT_EQ(TimeOf(s, "msgbox", "", "Cancelled4") - TimeOf(s, "exit", "", "setup.exe"), 360 * 5000 + 12000);
         EXPECT_EQ(Launches(s).size(), 1u);
         EXPECT_EQ(InstalledDriver(s), "32-bit \"05.00\"");
       }},
      {"fail-5-driver-folder-missing",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{
                                 ShellCannotFind("setup.exe", R"(D:\x64\usb0101\setup.exe)"),
                                 Cancelled("Installation Cancelled5")}));
         EXPECT_EQ(Runtimes(s, "x64"), ".NET \"4.0.30319\", C++ installed");
         EXPECT_EQ(InstalledApp(s), "none");
       }},
      {"fail-6-version-mismatch",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled(6) 2.1.0.5,2.1.1.0")}));
         // The status window goes before the message comes.
         EXPECT_LT(IndexOf(s, "window", "hidden", "frmStatus"), IndexOf(s, "msgbox", "", "(6)"));
         EXPECT_EQ(InstalledApp(s), "x64 2.1.0.5");  // installed, but not what install.txt named
         EXPECT_FALSE(Exists(s, kSettings));
       }},
      {"fail-6-japanese-package-missing",
       [](const Outcome& o) {
         const Start& s = o.first();
         // Windows Installer itself starts and fails quietly: no shell box this time.
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("キャンセルされました。(6) ,2.1.0.5")}));
         EXPECT_TRUE(Traced(s, "msiexec", "", "(1619)"));
         EXPECT_EQ(InstalledApp(s), "none");
         EXPECT_EQ(InstalledDriver(s), "32-bit \"05.00\"");
       }},
      {"fail-6-package-missing-x64",
       [](const Outcome& o) {
         const Start& s = o.first();
         // On x64 too: an application that is not found afterwards is no success.
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled(6) ,2.1.0.5")}));
         EXPECT_TRUE(Traced(s, "msiexec", "", "(1619)"));
         EXPECT_EQ(InstalledApp(s), "none");
         EXPECT_FALSE(Exists(s, kSettings));
       }},
      {"fail-8-driver-removal-declined",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Modals(s), (std::vector<std::string>{"frmAccept", "frmSetupList"}));
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Cancelled("Installation Cancelled.8")}));
         EXPECT_EQ(InstalledDriver(s), "64-bit \"01.00\"");
         EXPECT_EQ(InstalledApp(s), "x64 2.1.0.5");
       }},
      {"uninstall",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Launches(s), (std::vector<std::string>{
             R"(started (shell, elevated): "D:\x64\usb0100\setup.exe" /clone_wait)", kSilentRemoval}));
         EXPECT_NE(Picture(s, "frmStatus").find(R"("Uninstalling Trelvo Link ...")"), std::string::npos);
         EXPECT_TRUE(Prompts(s).empty());
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Uninstallation was completed.")}));
         EXPECT_EQ(InstalledDriver(s), "none");
         EXPECT_EQ(InstalledApp(s), "none");
         EXPECT_EQ(Runtimes(s, "x64"), ".NET \"4.0.30319\", C++ installed");
         EXPECT_FALSE(Exists(s, kApp64 + "PortRelay.dll"));
         // Only the user's start-up shortcut is the uninstall's to delete.
         EXPECT_FALSE(Exists(s, kStartup + kAppLink));
         EXPECT_TRUE(Exists(s, kCommonStartup + kAppLink));
         EXPECT_TRUE(Exists(s, kDesktop + kAppLink));
         EXPECT_TRUE(OfKind(s, "ini").empty());
       }},
      {"uninstall-cancelled",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(Prompts(s), (std::vector<std::string>{Lines(kPromptEnglish)}));
         EXPECT_TRUE(Boxes(s).empty());
         EXPECT_TRUE(Traced(s, "window", "hidden", "frmStatus"));
         EXPECT_EQ(InstalledDriver(s), "none");  // removed before, and it stays removed
         EXPECT_EQ(InstalledApp(s), "x64 2.1.0.5");
         EXPECT_TRUE(Exists(s, kApp64 + "PortRelay.dll"));
       }},
      {"slow-runtime-installer",
       [](const Outcome& o) {
         const Start& s = o.first();
         EXPECT_EQ(TimeOf(s, "exit", "", "vcredist_x64.exe") - TimeOf(s, "launch", "started", "vcredist_x64.exe"),
                   5LL * 3600 * 1000);
         EXPECT_EQ(Boxes(s), (std::vector<std::string>{Completion("Installation was completed.")}));
         ExpectApplicationInstalled(s, kApp64, "x64 2.1.0.5");
       }},
  };
  return checks;
}

class ScenarioRuns : public testing::TestWithParam<std::string> {};

TEST_P(ScenarioRuns, ShowWhatTheyShould) {
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(LoadScenario(kPcs, GetParam(), &scenario, &error)) << error;
  const auto check = Checks().find(scenario.name);
  ASSERT_NE(check, Checks().end()) << "no checks for the scenario " << scenario.name;
  TempFolder folder(scenario.name);
  const std::string pc = (folder.path() / "pc").string();
  ASSERT_TRUE(CreateScenarioPc(kPcs, scenario, pc, &error)) << error;

  Outcome outcome;
  for (const auto& arguments : scenario.starts) {
    outcome.starts.push_back(RunStart(pc, arguments));
    ASSERT_EQ(outcome.starts.back().stopped, "") << outcome.starts.back().trace;
  }
  // The user did exactly what answers.txt says, no more and no less.
  EXPECT_EQ(outcome.last().answersLeft, 0u);
  check->second(outcome);
  if (HasFailure()) {
    for (std::size_t i = 0; i < outcome.starts.size(); ++i) {
      std::cerr << "---- start " << i + 1 << " of " << scenario.name << "\n" << outcome.starts[i].trace;
    }
  }
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioRuns, testing::ValuesIn(ScenarioNames(kPcs)), TestName);

TEST(ScenarioCatalogue, EveryScenarioHasChecksAndEveryCheckAScenario) {
  std::vector<std::string> checked;
  for (const auto& [name, check] : Checks()) checked.push_back(name);
  EXPECT_EQ(ScenarioNames(kPcs), checked);
}

// A log write of the update cycle that is refused, wherever it comes: the framework's box, then
// the program ends (no hidden window left behind), and the log keeps its last written status.
TEST(UpdateCycle, ARefusedLogWriteEndsTheProgram) {
  struct Case {
    const char* refused;    // the write that meets a read-only log
    const char* lastWrite;  // the log turns read-only right after this one
    const char* status;     // the status left in the log
    int consents;           // the removal's, and the installation's
  };
  const Case cases[] = {
      {"Status=US", nullptr, "S", 0},
      {"Uninstall=", "WinVersion=", "US", 1},
      {"Status=UE", "Uninstall=", "US", 1},
      {"Status=IS", "Version=2.1.0.5-", "UE", 1},
      {"Status=IE", "Status=IS", "IS", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    TempFolder folder("refused-log");
    const std::string pc = (folder.path() / "pc").string();
    Text name;
    std::string error;
    ASSERT_TRUE(CreatePcFromTemplate(kPcs, "win7-x64-update", pc, &name, &error)) << error;
    Machine machine;
    PcFolderInfo info;
    ASSERT_TRUE(LoadPcFolder(pc, machine, &info, &error)) << error;
    const Text log = u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\qrvInstaller.log";
    ASSERT_EQ(machine.files.WriteFile(log, "[qrvInstaller]\r\nLanguage=English\r\nStatus=S\r\n"), kSuccess);
    if (c.lastWrite == nullptr) machine.files.SetReadOnly(log, true);
    machine.trace.observer = [&](const TraceEvent& event) {
      if (c.lastWrite != nullptr && event.kind == "ini" && KeyAndValue(event).starts_with(c.lastWrite)) {
        machine.files.SetReadOnly(log, true);
      }
    };
    std::string answers;
    for (int i = 0; i < c.consents; ++i) answers += "consent allow\n";
    answers += "msgbox OK expect \"Unable to write to " + ToUtf8(log) + ".\"\n";
    ASSERT_TRUE(machine.user.Load(answers, "answers", &error)) << error;
    const std::string stopped = RunProgram(machine, info.program, {}, installer::Main).stopped;
    {
      MachineScope scope(machine);
      EXPECT_EQ(ToUtf8(ReadProfileString(log, u"qrvInstaller", u"Status", u"")), c.status);
    }
    EXPECT_EQ(stopped, "") << machine.trace.Format();
    const std::vector<TraceEvent> writes = machine.trace.OfKind("ini");
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().action, "could not write");
    EXPECT_EQ(writes.back().path, ToUtf8(log));
    EXPECT_TRUE(KeyAndValue(writes.back()).starts_with(c.refused)) << machine.trace.Format();
    EXPECT_EQ(machine.trace.OfKind("msgbox").size(), 1u);
    EXPECT_EQ(machine.user.remaining(), 0u);
  }
}

// The overlay on its own, on a small template: what a scenario lays over, merges and removes,
// and the mistakes in a scenario that are reported before anything runs.
class ScenarioFormat : public testing::Test {
 protected:
  void SetUp() override {
    Write("tpl/machine.txt", "name \"small\"\ndrive C\ndrive D read-only\nprogram \"D:\\setup.exe\"\n");
    Write("tpl/answers.txt", "msgbox OK\n");
    Write("tpl/registry.reg",
          "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n\"a\"=\"1\"\n");
    Write("tpl/template.txt", "");
    Write("tpl/D/setup.exe", "qrvsim program\n");
    Write("tpl/D/Tools/extra.exe", "qrvsim program\n");
    Write("scenarios/s/scenario.txt",
          "about \"all of it\"\ntemplate tpl\nremove \"d:\\tools\\EXTRA.EXE\"\nstart a \"b c\"\nstart\n");
    Write("scenarios/s/answers.txt", "consent deny\n");
    Write("scenarios/s/registry.reg",
          "Windows Registry Editor Version 5.00\n\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n\n"
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n\"b\"=dword:00000002\n");
    Write("scenarios/s/D/install.txt", "[Installer]\nVersion=9\n");
  }

  void Write(const std::string& relative, const std::string& content) {
    fs::create_directories((root_.path() / relative).parent_path());
    std::ofstream(root_.path() / relative, std::ios::binary) << content;
  }

  std::string Create(std::string* error) {
    Scenario scenario;
    const std::string pc = (root_.path() / "pc").string();
    if (!LoadScenario(root_.path().string(), "s", &scenario, error)) return "";
    return CreateScenarioPc(root_.path().string(), scenario, pc, error) ? pc : "";
  }

  TempFolder root_{"format"};
};

TEST_F(ScenarioFormat, LaysItsFilesOverTheTemplate) {
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(LoadScenario(root_.path().string(), "s", &scenario, &error)) << error;
  EXPECT_EQ(scenario.about, u"all of it");
  EXPECT_EQ(scenario.starts, (std::vector<std::vector<Text>>{{u"a", u"b c"}, {}}));
  EXPECT_EQ(ReplayArguments(scenario.starts[0]), "-- a 'b c'");
  EXPECT_EQ(ReplayArguments(scenario.starts[1]), "");

  const std::string pc = Create(&error);
  ASSERT_NE(pc, "") << error;
  Machine machine;
  PcFolderInfo info;
  ASSERT_TRUE(LoadPcFolder(pc, machine, &info, &error)) << error;
  EXPECT_EQ(machine.user.Save(), "consent deny\n");
  EXPECT_EQ(machine.registry.Find(Hive::LocalMachine, u"SOFTWARE\\Old"), nullptr);
  ASSERT_NE(machine.registry.Find(Hive::LocalMachine, u"SOFTWARE\\New"), nullptr);
  EXPECT_EQ(machine.files.ReadFile(u"D:\\install.txt"), "[Installer]\nVersion=9\n");
  EXPECT_FALSE(machine.files.FileExists(u"D:\\Tools\\extra.exe"));
  EXPECT_TRUE(machine.files.IsDriveReadOnly(u'D'));
}

TEST_F(ScenarioFormat, MistakesAreReportedAndLeaveNoPcBehind) {
  struct Case {
    const char* file;
    const char* content;
    const char* error;
  };
  const Case cases[] = {
      {"scenarios/s/scenario.txt", "template tpl\n", "at least one start"},
      {"scenarios/s/scenario.txt", "template tpl\nstart\nrun x\n", "scenario.txt:3: unknown"},
      {"scenarios/s/scenario.txt", "template tpl\nremove \"D:\\none.exe\"\nstart\n", "not on the PC"},
      {"scenarios/s/scenario.txt", "template nowhere\nstart\n", "no template 'nowhere'"},
      {"scenarios/s/answer.txt", "msgbox OK\n", "answer.txt: unexpected"},
      {"scenarios/s/E/x.txt", "", "the PC has no drive E:"},
      {"scenarios/s/D/broken.exe", "qrvsim program\nwait forever\n", "broken.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + c.content);
    SetUp();
    Write(c.file, c.content);
    std::string error;
    EXPECT_EQ(Create(&error), "");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root_.path() / "pc"));
    fs::remove_all(root_.path() / "scenarios" / "s");
  }
}

}  // namespace
