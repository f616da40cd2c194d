#include <gtest/gtest.h>

#include "installer/install_comm.h"
#include "installer/setup_form.h"
#include "installer/setup_list_form.h"
#include "installer_pc.h"
#include "platform/registry.h"

namespace installer {
namespace {

using platform::Hive;
using platform::RegKey;

constexpr char16_t kToken[] = u"lwwHztvwumTpgkimu";
const std::string kLicence = "frmAccept";
const std::string kList = "frmSetupList";

void RegisterApplication(Machine& machine) {
  machine.registry.Create(Hive::LocalMachine,
                          u"SOFTWARE\\Classes\\Installer\\Assemblies\\C:|Program Files|Halvoren|"
                          u"Trelvo Link For K7 Series|x64|TrelvoLinkK7.exe");
}

// The user's answers for the windows a start shows on a PC where everything is current: in an
// update the list runs its sequence at once and closes the cycle without a message; otherwise
// the user leaves with Exit (or Return on the licence).
std::string AnswersFor(const std::vector<std::string>& windows, bool updating) {
  std::string answers;
  for (const std::string& window : windows) {
    if (window != "frmSetupList" || !updating) answers += "window " + window + " click btnExit\n";
  }
  return answers;
}

TEST(LaunchLogic, DecidesModeLanguageLogAndWindowFromArgumentsAndLog) {
  struct Case {
    const char* name;
    std::vector<Text> arguments;
    const char* log;  // null: no log file
    bool registered;
    const char16_t* language;
    const char16_t* updateMode;
    bool utilityStarted;
    std::vector<std::string> windows;
    const char16_t* logStatus;  // after the run; "<none>" when absent
  };
  const Case cases[] = {
      {.name = "no arguments, no log", .arguments = {}, .log = nullptr, .registered = false,
       .language = u"English", .updateMode = u"Reupdate", .utilityStarted = true, .windows = {},
       .logStatus = u"<none>"},
      {.name = "no arguments, empty status", .arguments = {},
       .log = "[qrvInstaller]\r\nStatus=\r\nLanguage=Japanese\r\n", .registered = false,
       .language = u"Japanese", .updateMode = u"Reupdate", .utilityStarted = true, .windows = {},
       .logStatus = u""},
      {.name = "no arguments, finished update", .arguments = {},
       .log = "[qrvInstaller]\r\nStatus=IE\r\nLanguage=Japanese\r\n", .registered = true,
       .language = u"Japanese", .updateMode = u"Reupdate", .utilityStarted = false, .windows = {},
       .logStatus = u"IE"},
      {.name = "no arguments, removal cancelled", .arguments = {}, .log = "[qrvInstaller]\r\nStatus=US\r\n",
       .registered = false, .language = u"English", .updateMode = u"Reupdate", .utilityStarted = false,
       .windows = {kList}, .logStatus = u"IE"},
      {.name = "no arguments, odd status", .arguments = {}, .log = "[qrvInstaller]\r\nStatus=whatever\r\n",
       .registered = false, .language = u"English", .updateMode = u"Reupdate", .utilityStarted = false,
       .windows = {kList}, .logStatus = u"IE"},
      {.name = "no arguments, finished in other letter case", .arguments = {},
       .log = "[qrvInstaller]\r\nStatus=ie\r\n", .registered = false, .language = u"English",
       .updateMode = u"Reupdate", .utilityStarted = false, .windows = {kList}, .logStatus = u"IE"},
      {.name = "wrong token", .arguments = {u"lwwHztvwumTpgkimU", u"English"}, .log = nullptr,
       .registered = true, .language = u"", .updateMode = u"", .utilityStarted = false, .windows = {},
       .logStatus = u"<none>"},
      {.name = "token alone", .arguments = {kToken}, .log = nullptr, .registered = false, .language = u"",
       .updateMode = u"", .utilityStarted = false, .windows = {kLicence}, .logStatus = u"<none>"},
      {.name = "token and language", .arguments = {kToken, u"English"}, .log = nullptr, .registered = false,
       .language = u"English", .updateMode = u"", .utilityStarted = false, .windows = {kLicence},
       .logStatus = u"<none>"},
      {.name = "registered application", .arguments = {kToken, u"English"}, .log = nullptr,
       .registered = true, .language = u"English", .updateMode = u"", .utilityStarted = false,
       .windows = {kList}, .logStatus = u"<none>"},
      {.name = "third argument in other case", .arguments = {kToken, u"English", u"autoupdate"},
       .log = nullptr, .registered = true, .language = u"English", .updateMode = u"", .utilityStarted = false,
       .windows = {}, .logStatus = u"<none>"},
      {.name = "automatic update", .arguments = {kToken, u"Japanese", u"AutoUpdate"}, .log = nullptr,
       .registered = false, .language = u"Japanese", .updateMode = u"AutoUpdate", .utilityStarted = false,
       .windows = {kList}, .logStatus = u"IE"},
      {.name = "four arguments", .arguments = {kToken, u"English", u"AutoUpdate", u"x"}, .log = nullptr,
       .registered = false, .language = u"English", .updateMode = u"", .utilityStarted = false,
       .windows = {kLicence}, .logStatus = u"<none>"},
      {.name = "empty argument ends the list", .arguments = {kToken, u"", u"AutoUpdate"}, .log = nullptr,
       .registered = false, .language = u"", .updateMode = u"", .utilityStarted = false,
       .windows = {kLicence}, .logStatus = u"<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerPc pc;
    pc.machine.program.elevated = true;  // so that the assemblies key may be opened for writing
    if (c.log != nullptr) pc.WriteLog(c.log);
    if (c.registered || Text(c.updateMode) != u"") pc.MakeEverythingCurrent();
    pc.Answers(AnswersFor(c.windows, Text(c.updateMode) != u""));
    ASSERT_EQ(pc.Run(c.arguments), "") << pc.TraceText();
    EXPECT_EQ(Language, c.language);
    EXPECT_EQ(UpdateMode, c.updateMode);
    EXPECT_EQ(pc.Launched("Utility.exe"), c.utilityStarted);
    EXPECT_EQ(pc.ModalWindows(), c.windows);
    EXPECT_EQ(pc.Log(u"Status"), c.logStatus);
    EXPECT_EQ(pc.machine.user.remaining(), 0u);
    EXPECT_TRUE(platform::Application::Terminated());
  }
}

TEST(LaunchLogic, AutomaticUpdateLogsLanguageThenStatusThenMakesTheUpdaterShortcut) {
  InstallerPc pc;
  pc.MakeEverythingCurrent();
  pc.Answers("msgbox OK\n");
  ASSERT_EQ(pc.Run({kToken, u"English", u"AutoUpdate"}), "") << pc.TraceText();

  std::vector<std::string> order;
  for (const auto& event : pc.machine.trace.events()) {
    if (event.kind == "ini") order.push_back(event.name + "=" + event.newValue);
    if (event.kind == "shortcut") order.push_back(event.path);
  }
  // The application is current already: the cycle closes at once.
  EXPECT_EQ(order, (std::vector<std::string>{"[qrvInstaller] Language=English", "[qrvInstaller] Status=S",
                                             "C:\\Users\\User\\Desktop\\Update TLK7.lnk", "[qrvInstaller] Status=IE",
                                             "[qrvInstaller] Version=2.1.0.5()-2.1.0.5"}))
      << pc.TraceText();

  const auto link = platform::ReadShellLink(u"C:\\Users\\User\\Desktop\\Update TLK7.lnk");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->target, u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\qrvInstaller.exe");
  EXPECT_EQ(link->workingDirectory, u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\");
  ASSERT_TRUE(pc.Shown("frmSetupList").has_value());
  EXPECT_EQ(pc.Shown("frmSetupList")->detail, "635x371, minimised");
}

TEST(LaunchLogic, AReadOnlyProgramFolderReportsTheLogFileAndStillEnds) {
  InstallerPc pc;
  pc.machine.files.AddDrive(u'D', true);  // the medium is a CD
  pc.Answers("msgbox OK expect \"Unable to write to D:\\qrvInstaller.log.\"\n");
  EXPECT_EQ(pc.Run({kToken, u"English", u"AutoUpdate"}), "") << pc.TraceText();
  // The framework's box, captioned with the title the program has from its start.
  const std::vector<TraceEvent> boxes = pc.machine.trace.OfKind("msgbox");
  ASSERT_EQ(boxes.size(), 1u) << pc.TraceText();
  EXPECT_EQ(boxes[0].windowCaption, "qrvInstaller");
  EXPECT_EQ(boxes[0].newValue, "Unable to write to D:\\qrvInstaller.log.");
  EXPECT_EQ(boxes[0].texts, std::vector<std::string>{"OK"});
  EXPECT_FALSE(pc.machine.files.FileExists(u"D:\\qrvInstaller.log"));
  EXPECT_TRUE(pc.machine.trace.OfKind("shortcut").empty());
  EXPECT_TRUE(pc.ModalWindows().empty());
}

std::string Utf16Le(const Text& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

TEST(LaunchLogic, OddLogFilesGiveTheDefaults) {
  struct Case {
    const char* name;
    std::string content;
    const char16_t* language;
    bool utilityStarted;
  };
  const std::string longStatus = "[qrvInstaller]\r\nStatus=" + std::string(5000, 'U') + "\r\n";
  const Case cases[] = {
      {"empty", "", u"English", true},
      {"binary", std::string("\x00\xFF\xFE\x01[qrv\x00", 9), u"English", true},
      {"section twice", "[qrvInstaller]\r\nLanguage=Japanese\r\n[qrvInstaller]\r\nStatus=IE\r\n",
       u"Japanese", true},
      {"UTF-16", Utf16Le(u"[qrvInstaller]\r\nStatus=IE\r\n"), u"English", false},
      {"status too long", longStatus, u"English", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallerPc pc;
    pc.MakeEverythingCurrent();
    pc.WriteLog(c.content);
    pc.Answers(c.utilityStarted ? "" : "msgbox OK\n");
    ASSERT_EQ(pc.Run({}), "") << pc.TraceText();
    EXPECT_EQ(Language, c.language);
    EXPECT_EQ(pc.Launched("Utility.exe"), c.utilityStarted);
  }
}

TEST(LaunchLogic, ArgumentsThatAreLongQuotedOrNotAscii) {
  InstallerPc pc;
  pc.Answers("window frmAccept click btnExit\nwindow frmAccept click btnExit\n");
  const Text longLanguage(4000, u'x');
  ASSERT_EQ(pc.Run({kToken, longLanguage}), "");
  EXPECT_EQ(Language, longLanguage);
  ASSERT_EQ(pc.Run({kToken, u"日本 語"}), "");
  EXPECT_EQ(Language, u"日本 語");
  EXPECT_EQ(pc.machine.user.remaining(), 0u);
}

// Two runs in one fixture are two starts on one PC: the second waits for the user as the first
// did, and each ends with the process's windows gone.
TEST(LaunchLogic, ASecondStartOnThePcBeginsAfresh) {
  InstallerPc pc;
  pc.Answers("window frmAccept click btnNo\nwindow frmAccept click btnExit\n");
  for (std::size_t start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_EQ(pc.Run({kToken, u"English"}), "") << pc.TraceText();
    EXPECT_EQ(pc.ModalWindows(), std::vector<std::string>(start, "frmAccept"));
    EXPECT_EQ(pc.machine.user.remaining(), 2 - start);
    for (const auto& window : pc.machine.desktop.windows()) EXPECT_NE(window.process, 0u);
  }
}

TEST(Architecture, CodesMapToTheFlag) {
  struct Case {
    bool native;
    std::uint16_t code;
    int flag;
  };
  const Case cases[] = {
      {true, 0, 0}, {true, 9, 1}, {true, 6, -1}, {true, 12, -1},
      // Without GetNativeSystemInfo a 32-bit process is told x86, whatever runs underneath.
      {false, 0, 0}, {false, 9, 0},
  };
  for (const Case& c : cases) {
    platform::sim::MachineDescription description;
    description.hasNativeSystemInfo = c.native;
    description.architecture = c.code;
    InstallerPc pc(description);
    TfrmSetup setup;
    EXPECT_EQ(setup.OS64bitCheck(), c.flag) << c.native << " " << c.code;
  }
}

TEST(RegistryCheck, FindsTheApplicationInAnyAssemblyKeyAndCreatesAMissingKey) {
  struct Case {
    std::vector<Text> subkeys;
    bool expected;
  };
  const Case cases[] = {
      {{}, false},
      {{u"C:|Other|a.exe", u"C:|Program Files|Halvoren|Trelvo Link For K7 Series|x86|TrelvoLinkK7.exe"}, true},
      {{u"C:|Program Files|Halvoren|TRELVO LINK FOR K7 SERIES|x86|TrelvoLinkK7.exe"}, false},
  };
  for (const Case& c : cases) {
    InstallerPc pc;
    pc.machine.program.elevated = true;
    for (const Text& name : c.subkeys) {
      pc.machine.registry.Create(Hive::LocalMachine, u"SOFTWARE\\Classes\\Installer\\Assemblies\\" + name);
    }
    TfrmSetup setup;
    EXPECT_EQ(setup.RegistryCheck(), c.expected);
    EXPECT_TRUE(RegKey::OpenRead(Hive::LocalMachine, u"SOFTWARE\\Classes\\Installer\\Assemblies").valid());
  }
  // Without the right to write to HKLM the key cannot be opened: not registered.
  InstallerPc user;
  RegisterApplication(user.machine);
  TfrmSetup setup;
  EXPECT_FALSE(setup.RegistryCheck());
}

// The update starts look for the application too: the assemblies key is made where it is missing.
TEST(RegistryCheck, RunsInUpdateStartsToo) {
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "AutoUpdate" : "Reupdate");
    InstallerPc pc;
    pc.machine.program.elevated = true;
    if (!automatic) pc.WriteLog("[qrvInstaller]\r\nStatus=US\r\n");
    // The run stops at the first question; only the start matters here.
    pc.Run(automatic ? std::vector<Text>{kToken, u"English", u"AutoUpdate"} : std::vector<Text>{});
    const std::vector<TraceEvent> changes = pc.machine.trace.OfKind("registry");
    ASSERT_FALSE(changes.empty()) << pc.TraceText();
    EXPECT_EQ(changes[0].action, "created");
    EXPECT_EQ(changes[0].path, "HKLM\\SOFTWARE\\Classes\\Installer\\Assemblies");
  }
}

}  // namespace
}  // namespace installer
