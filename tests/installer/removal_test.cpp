#include <gtest/gtest.h>

#include "installer/install_comm.h"
#include "installer/message_dlg_form.h"
#include "installer/setup_list_form.h"
#include "installer/status_form.h"
#include "installer_pc.h"
#include "platform/process.h"
#include "platform/sim/registry_store.h"

namespace installer {
namespace {

using platform::sim::MachineDescription;

const Text kFolder = kProgramFolder;
const Text kExe64 = kFolder + u"\\x64\\TrelvoLinkK7.exe";
const Text kUserFile = kFolder + u"\\settings.ini";
const Text kEarlierExe = u"C:\\Program Files\\Halvoren\\QRV Trelvo Link\\QRVTrelvoLink.exe";
const Text kSavedEarlierExe = u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\QRVTrelvoLink.exe";
const Text kPrompt =
    u"Please click the OK button\r\n\r\nafter uninstalling \"Trelvo Link For K7 Series\"\r\n\r\n"
    u"using \"Programs and Features\" of the Control Panel.\r\n\r\n";
const char16_t kHandRemoved[] = u"?\?/?\?";  // "??/??" without forming a trigraph
const std::string kOk = "window frmMessageDlg click btnOK\n";
const std::string kCancel = "window frmMessageDlg click btnCancel\n";
const std::string kClose = "window frmMessageDlg close\n";
const std::string kRemoveByHand =
    "window frmMessageDlg click btnOK after \"msiexec.exe /x {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152} /q\"\n";

std::string Package(bool x64) {
  const std::string folder = x64 ? "[ProgramFiles64Folder]Halvoren\\Trelvo Link For K7 Series\\x64\\"
                                 : "[ProgramFilesFolder]Halvoren\\Trelvo Link For K7 Series\\x86\\";
  return "qrvsim msi\n"
         "product-code {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}\n"
         "name \"Trelvo Link For K7 Series\"\n"
         "version 2.1.0.5\n"
         "platform " + std::string(x64 ? "x64" : "x86") + "\n"
         "duration 40s\n"
         "file \"" + folder + "TrelvoLinkK7.exe\" source TrelvoLinkK7.exe\n"
         "file \"" + folder + "PortRelay.dll\" text \"PortRelay 2.1.0.5\"\n"
         "assembly \"" + folder + "TrelvoLinkK7.exe\" TrelvoLinkK7\n";
}

// A PC with the component list and the message dialog in place, as the removal finds them when
// a sequence calls it; the earlier application and its saved copy are there for the restore.
class RemovalPc : public InstallerPc {
 public:
  explicit RemovalPc(MachineDescription description = platform::sim::Windows7x64())
      : InstallerPc(std::move(description)) {
    ResetRunState();
    frmSetupList = &list;
    frmMessageDlg = &dialog;
    frmStatus = &status;
    list.OS64bitFlag = machine.description.is64Bit() ? 1 : 0;
    WinVersionName = machine.description.is64Bit() ? u"7 Service Pack 1" : u"Windows XP Service Pack 3";
    UninstallPromptText = kPrompt;
    File(kUserFile, "Language=English");
    File(kEarlierExe, "half-removed");
    File(kSavedEarlierExe, "earlier build");
  }
  ~RemovalPc() {
    frmSetupList = nullptr;
    frmMessageDlg = nullptr;
    frmStatus = nullptr;
  }

  void File(const Text& path, const std::string& content) {
    machine.files.ForceDirectories(platform::sim::ParentPath(path));
    ASSERT_EQ(machine.files.WriteFile(path, content), platform::kSuccess);
  }

  // Installs the package per machine as Windows Installer does, and detects it.
  void InstallApplication() {
    const bool x64 = machine.description.is64Bit();
    File(u"D:\\pkg\\TrelvoLinkK7Installer.msi", Package(x64));
    Program(u"D:\\pkg\\TrelvoLinkK7.exe", "title \"Trelvo Link For K7 Series 2.1\"\nhang\n");
    const bool uac = machine.description.uac;
    if (uac) Answers("consent allow\n");
    const platform::LaunchResult launched =
        platform::ShellExecute(0, uac ? u"runas" : u"", u"msiexec.exe",
                               u"/i \"D:\\pkg\\TrelvoLinkK7Installer.msi\" /q ALLUSERS=1");
    platform::WaitForProcessKeepingMessages(launched.process);
    list.QrvTlCheck();
    ASSERT_EQ(InstalledAppVersion, u"2.1.0.5") << TraceText();
  }

  int Prompts() const {
    const auto modal = ModalWindows();
    return static_cast<int>(std::count(modal.begin(), modal.end(), "frmMessageDlg"));
  }

  // The simulator's trace may name another window than the one brought forward, so only the
  // number of times is checked.
  int BroughtForward() const {
    int times = 0;
    for (const std::string& action : machine.trace.Field("window", &TraceEvent::action)) {
      if (action == "foreground") ++times;
    }
    return times;
  }

  TfrmSetupList list;
  TfrmMessageDlg dialog;
  TfrmStatus status;
};

enum class Before { Nothing, Installed, InstalledXp, CachedPackageMissing };

TEST(UninstallQrvTrelvoLink, TakesThePathThatDetectionAndTheUserAllow) {
  struct Case {
    const char* name;
    Before before;
    int needApp;
    bool pUninstall;
    const char16_t* updateMode;
    const char16_t* lastStatus;
    std::string answers;
    bool result;
    const char16_t* status;     // pStatus on return
    const char16_t* trail;      // log key Uninstall; "<none>" when not written
    const char16_t* logStatus;  // log key Status
    int prompts;
    bool folderDeleted;
    bool restored;  // the earlier executable copied back
  };
  const Case cases[] = {
      {.name = "silent removal in an automatic update", .before = Before::Installed, .needApp = 2,
       .pUninstall = false, .updateMode = u"AutoUpdate", .lastStatus = u"", .answers = "consent allow\n",
       .result = true, .status = u"", .trail = u"00-01-02-05-08-09", .logStatus = u"US", .prompts = 0,
       .folderDeleted = true, .restored = false},
      {.name = "silent removal on XP, asked for no elevation", .before = Before::InstalledXp, .needApp = 0,
       .pUninstall = true, .updateMode = u"", .lastStatus = u"", .answers = "", .result = true, .status = u"",
       .trail = u"<none>", .logStatus = u"<none>", .prompts = 0, .folderDeleted = true, .restored = false},
      {.name = "silent removal declined, then removed by hand", .before = Before::Installed, .needApp = 2,
       .pUninstall = false, .updateMode = u"AutoUpdate", .lastStatus = u"",
       .answers = "consent deny\n" + kRemoveByHand, .result = true, .status = kHandRemoved,
       .trail = u"00-01-02-05-06-25-08-09", .logStatus = u"US", .prompts = 1, .folderDeleted = true,
       .restored = false},
      {.name = "OK without removing asks again", .before = Before::Installed, .needApp = 0,
       .pUninstall = true, .updateMode = u"", .lastStatus = u"",
       .answers = "consent deny\n" + kOk + kRemoveByHand, .result = true, .status = kHandRemoved,
       .trail = u"<none>", .logStatus = u"<none>", .prompts = 2, .folderDeleted = true, .restored = false},
      {.name = "first prompt cancelled in the update cycle", .before = Before::Installed, .needApp = 2,
       .pUninstall = false, .updateMode = u"AutoUpdate", .lastStatus = u"",
       .answers = "consent deny\n" + kCancel, .result = false, .status = u"", .trail = u"<none>",
       .logStatus = u"US", .prompts = 1, .folderDeleted = false, .restored = true},
      {.name = "first prompt closed in a resumed update", .before = Before::Installed, .needApp = 2,
       .pUninstall = false, .updateMode = u"Reupdate", .lastStatus = u"US",
       .answers = "consent deny\n" + kClose, .result = false, .status = u"", .trail = u"<none>",
       .logStatus = u"US", .prompts = 1, .folderDeleted = false, .restored = true},
      {.name = "cached package missing, prompt closed outside the update cycle",
       .before = Before::CachedPackageMissing, .needApp = 0, .pUninstall = true, .updateMode = u"",
       .lastStatus = u"", .answers = "consent allow\n" + kClose, .result = false, .status = u"",
       .trail = u"<none>", .logStatus = u"<none>", .prompts = 1, .folderDeleted = false, .restored = false},
      {.name = "nothing detected, first installation", .before = Before::Nothing, .needApp = 1,
       .pUninstall = false, .updateMode = u"", .lastStatus = u"", .answers = "", .result = true,
       .status = u"", .trail = u"<none>", .logStatus = u"<none>", .prompts = 0, .folderDeleted = true,
       .restored = false},
      {.name = "nothing detected, uninstall", .before = Before::Nothing, .needApp = 0, .pUninstall = true,
       .updateMode = u"", .lastStatus = u"", .answers = kOk, .result = true, .status = u"",
       .trail = u"<none>", .logStatus = u"<none>", .prompts = 1, .folderDeleted = true, .restored = false},
      {.name = "nothing detected, uninstall cancelled", .before = Before::Nothing, .needApp = 0,
       .pUninstall = true, .updateMode = u"", .lastStatus = u"", .answers = kCancel, .result = false,
       .status = u"", .trail = u"<none>", .logStatus = u"<none>", .prompts = 1, .folderDeleted = false,
       .restored = false},
      {.name = "nothing detected, automatic update", .before = Before::Nothing, .needApp = 1,
       .pUninstall = false, .updateMode = u"AutoUpdate", .lastStatus = u"", .answers = kOk, .result = true,
       .status = u"", .trail = u"00-01-05-06-07-08-09", .logStatus = u"US", .prompts = 1,
       .folderDeleted = true, .restored = false},
      {.name = "nothing detected, resumed after S", .before = Before::Nothing, .needApp = 1,
       .pUninstall = false, .updateMode = u"Reupdate", .lastStatus = u"S", .answers = kOk, .result = true,
       .status = u"", .trail = u"00-01-05-06-07-08-09", .logStatus = u"US", .prompts = 1,
       .folderDeleted = true, .restored = false},
      {.name = "nothing detected, resumed after US, cancelled", .before = Before::Nothing, .needApp = 1,
       .pUninstall = false, .updateMode = u"Reupdate", .lastStatus = u"US", .answers = kCancel,
       .result = false, .status = u"", .trail = u"<none>", .logStatus = u"US", .prompts = 1,
       .folderDeleted = false, .restored = true},
      {.name = "nothing detected, resumed after UE", .before = Before::Nothing, .needApp = 1,
       .pUninstall = false, .updateMode = u"Reupdate", .lastStatus = u"UE", .answers = "", .result = true,
       .status = u"", .trail = u"00-01-05-06-07-08-09", .logStatus = u"US", .prompts = 0,
       .folderDeleted = true, .restored = false},
      {.name = "nothing detected, resumed after IS", .before = Before::Nothing, .needApp = 1,
       .pUninstall = false, .updateMode = u"Reupdate", .lastStatus = u"IS", .answers = "", .result = true,
       .status = u"", .trail = u"00-01-05-06-07-08-09", .logStatus = u"US", .prompts = 0,
       .folderDeleted = true, .restored = false},
      {.name = "current application, no removal asked", .before = Before::Installed, .needApp = 0,
       .pUninstall = false, .updateMode = u"AutoUpdate", .lastStatus = u"", .answers = "", .result = true,
       .status = u"", .trail = u"00-09", .logStatus = u"<none>", .prompts = 0, .folderDeleted = false,
       .restored = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemovalPc pc(c.before == Before::InstalledXp ? platform::sim::WindowsXp32()
                                               : platform::sim::Windows7x64());
    if (c.before != Before::Nothing) pc.InstallApplication();
    if (c.before == Before::CachedPackageMissing) {
      pc.machine.files.DeleteFile(u"C:\\Windows\\Installer\\{5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}.msi");
    }
    pc.machine.trace.Clear();
    pc.Answers(c.answers);
    NeedApp = c.needApp;
    UpdateMode = c.updateMode;
    LastStatus = c.lastStatus;

    Text status = u"stale";
    EXPECT_EQ(pc.list.UninstallQrvTrelvoLink(c.pUninstall, status), c.result) << pc.TraceText();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(pc.Log(u"Uninstall"), c.trail);
    EXPECT_EQ(pc.Log(u"Status"), c.logStatus);
    EXPECT_EQ(pc.Log(u"WinVersion"), Text(c.logStatus) == u"US" ? WinVersionName : u"<none>");
    EXPECT_EQ(pc.Prompts(), c.prompts);
    EXPECT_EQ(pc.BroughtForward(), c.prompts);
    if (c.prompts > 0) {
      EXPECT_EQ(MessageDlgText, kPrompt);
      EXPECT_TRUE(pc.ShownWith("frmMessageDlg", "Please click the OK button"));
    }
    EXPECT_EQ(pc.machine.files.DirectoryExists(kFolder), !c.folderDeleted) << pc.TraceText();
    EXPECT_EQ(pc.machine.files.ReadFile(kEarlierExe), c.restored ? "earlier build" : "half-removed");
    EXPECT_TRUE(pc.machine.files.FileExists(kSavedEarlierExe));
    // The silent removal goes through the shell, elevated except on XP.
    const bool silent = c.before != Before::Nothing && (c.needApp != 0 || c.pUninstall);
    const std::vector<std::string> how = pc.machine.trace.Field("launch", &TraceEvent::detail);
    const auto any = [&](const char* part) {
      return std::any_of(how.begin(), how.end(), [&](const std::string& h) { return h.find(part) != std::string::npos; });
    };
    EXPECT_EQ(any("shell"), silent);
    EXPECT_EQ(any("verb runas"), silent && c.before != Before::InstalledXp);
    EXPECT_EQ(pc.machine.user.remaining(), 0u);
  }
}

// The update-cycle prompt asks detection whether anything is registered, not for a version.
TEST(UninstallQrvTrelvoLink, AskingAboutAnUnseenInstallationEndsOnlyWhenNothingIsRegistered) {
  RemovalPc pc;
  const Text key = u"SOFTWARE\\Classes\\Installer\\Assemblies\\C:|Program Files|Halvoren|"
                   u"Trelvo Link For K7 Series|x64|TrelvoLinkK7.exe";
  pc.machine.registry.Create(platform::Hive::LocalMachine, key)
      .SetValue(platform::sim::RegValue::MultiString(u"TrelvoLinkK7,Culture=\"neutral\"", {u"x"}));
  pc.machine.registry.Create(platform::Hive::CurrentUser, u"Software\\Microsoft\\Installer\\Assemblies");
  pc.list.QrvTlCheck();
  ASSERT_EQ(InstalledAppVersion, u"");
  pc.Program(u"C:\\Tools\\remove.exe", "reg-delete \"HKLM\\" + platform::ToUtf8(key) + "\"\n");
  pc.Answers(kOk + "window frmMessageDlg click btnOK after \"C:\\Tools\\remove.exe\"\n");
  UpdateMode = u"AutoUpdate";
  NeedApp = 1;

  Text status;
  EXPECT_TRUE(pc.list.UninstallQrvTrelvoLink(false, status)) << pc.TraceText();
  EXPECT_EQ(pc.Prompts(), 2);
  EXPECT_EQ(status, u"");
  EXPECT_EQ(pc.Log(u"Uninstall"), u"00-01-05-06-07-08-09");
}

TEST(UninstallQrvTrelvoLink, ARunningApplicationAndReadOnlyFilesDoNotStopTheRemoval) {
  RemovalPc pc;
  pc.InstallApplication();
  ASSERT_TRUE(platform::CreateProcess(u"\"" + kExe64 + u"\"").ok);
  pc.File(kFolder + u"\\Docs\\readme.txt", "read me");
  pc.machine.files.SetReadOnly(kFolder + u"\\Docs\\readme.txt", true);
  pc.File(u"C:\\Program Files\\Halvoren\\Other\\keep.txt", "keep");
  pc.Answers("consent allow\n");
  UpdateMode = u"AutoUpdate";
  NeedApp = 2;

  Text status;
  EXPECT_TRUE(pc.list.UninstallQrvTrelvoLink(false, status)) << pc.TraceText();
  EXPECT_EQ(pc.Log(u"Uninstall"), u"00-01-02-05-08-09");
  // Only the file in use stays; nothing beside the program folder is touched.
  EXPECT_EQ(pc.machine.files.ListFiles(kFolder), std::vector<Text>{kExe64});
  EXPECT_EQ(pc.machine.files.ReadFile(u"C:\\Program Files\\Halvoren\\Other\\keep.txt"), "keep");
  EXPECT_EQ(pc.machine.files.ReadFile(kEarlierExe), "half-removed");
}

MachineDescription VistaSp2x86() {
  MachineDescription vista = platform::sim::WindowsXp32();
  vista.name = u"Vista";
  vista.major = 6;
  vista.minor = 0;
  vista.servicePack = u"Service Pack 2";
  vista.uac = true;
  return vista;
}

MachineDescription XpWithoutServicePack() {
  MachineDescription xp = platform::sim::WindowsXp32();
  xp.servicePack.clear();
  return xp;
}

// The Uninstall button on a PC as evaluated: the driver through the medium's setup of the
// installed driver's bitness, whatever its release, then the application; the prompts worded for
// the Windows they run on.
TEST(UninstallSequence, RemovesTheDriverThenTheApplication) {
  using Launch = std::pair<std::string, std::string>;  // how, command line
  const Launch driverSetup{"shell, elevated", R"("D:\x64\usb0100\setup.exe" /clone_wait)"};
  const std::string removal = R"("C:\Windows\System32\msiexec.exe" /q /x {5B8E2D94-71A3-4C0F-8D26-E49F03A7B152})";
  struct Case {
    const char* name;
    MachineDescription machine;
    const char16_t* driver64;  // DisplayVersion of the 64-bit driver's uninstall entry; null: none
    int driverState;           // as evaluated
    bool application;
    std::string answers;
    std::vector<Launch> launches;
    int prompts;
    const char* wording;  // of the Control Panel's page in the prompt text
  };
  const Case cases[] = {
      {.name = "an older driver (state 2): the medium's setup all the same",
       .machine = platform::sim::Windows7x64(), .driver64 = u"00.01", .driverState = 2, .application = true,
       .answers = "consent allow\nconsent allow\n",
       .launches = {driverSetup, {"shell, verb runas, elevated", removal}}, .prompts = 0,
       .wording = "Programs and Features"},
      {.name = "no driver (state 1): no setup, the application at once",
       .machine = platform::sim::Windows7x64(), .driver64 = nullptr, .driverState = 1, .application = true,
       .answers = "consent allow\n", .launches = {{"shell, verb runas, elevated", removal}}, .prompts = 0,
       .wording = "Programs and Features"},
      {.name = "nothing of the application detected: one prompt, then done",
       .machine = platform::sim::Windows7x64(), .driver64 = u"01.00", .driverState = 0, .application = false,
       .answers = "consent allow\n" + kOk, .launches = {driverSetup}, .prompts = 1,
       .wording = "Programs and Features"},
      {.name = "Vista: \"Programs and Features\" too", .machine = VistaSp2x86(), .driver64 = nullptr,
       .driverState = 1, .application = false, .answers = kOk, .launches = {}, .prompts = 1,
       .wording = "Programs and Features"},
      {.name = "\"Windows XP\" alone: \"Add or Remove Programs\", no runas for the removal",
       .machine = XpWithoutServicePack(), .driver64 = nullptr, .driverState = 1, .application = true,
       .answers = "", .launches = {{"shell, elevated", removal}}, .prompts = 0,
       .wording = "Add or Remove Programs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemovalPc pc(c.machine);
    pc.LayMedium();
    if (c.driver64 != nullptr) {
      pc.machine.registry
          .Create(platform::Hive::LocalMachine,
                  u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                  u"{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}")
          .SetValue(platform::sim::RegValue::String(u"DisplayVersion", c.driver64));
    }
    if (c.application) pc.InstallApplication();
    pc.list.FormShow(pc.list);
    // Only the button runs here: the timer that the evaluation starts for what is missing stays off.
    pc.list.tmrAutoStart.SetEnabled(false);
    EXPECT_EQ(UsbDriverState, c.driverState);
    pc.machine.trace.Clear();
    pc.Answers(c.answers + "msgbox OK expect \"Uninstallation was completed.\"\n");

    try {
      pc.list.btnInstallClick(pc.list.btnUninstall);
    } catch (const platform::sim::RunStopped& stop) {
      ADD_FAILURE() << stop.reason << "\n" << pc.TraceText();
      continue;
    }
    std::vector<Launch> launches;
    for (const TraceEvent& launch : pc.machine.trace.OfKind("launch")) {
      EXPECT_EQ(launch.action, "started");
      launches.emplace_back(launch.detail, launch.path);
    }
    EXPECT_EQ(launches, c.launches);
    EXPECT_EQ(pc.Prompts(), c.prompts);
    EXPECT_NE(platform::ToUtf8(UninstallPromptText).find("\"" + std::string(c.wording) + "\""), std::string::npos)
        << platform::ToUtf8(UninstallPromptText);
    EXPECT_EQ(pc.ShownWith("frmMessageDlg", c.wording), c.prompts > 0);
    EXPECT_EQ(pc.list.USBDrvVersion(), u"");
    EXPECT_FALSE(pc.list.QrvTlCheck());
    EXPECT_EQ(pc.machine.user.remaining(), 0u);
  }
}

TEST(DeleteFolderTree, DeletesOnlyAnExistingFolderWithAnyTrailingBackslash) {
  struct Case {
    const char* name;
    Text path;
    bool deleted;
  };
  const Case cases[] = {
      {"with a trailing backslash", kFolder + u"\\", true},
      {"without", kFolder, true},
      {"other letter case", u"c:\\program files\\halvoren\\TRELVO LINK FOR K7 SERIES\\", true},
      {"a file", kFolder + u"\\settings.ini", false},
      {"a file with a trailing backslash", kFolder + u"\\settings.ini\\", false},
      {"a missing folder", u"C:\\Program Files\\Halvoren\\Missing\\", false},
      {"an empty path", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemovalPc pc;
    pc.File(kFolder + u"\\x86\\PortRelay.dll", "dll");
    pc.File(kFolder + u"\\Docs\\readme.txt", "read me");
    pc.machine.files.SetReadOnly(kFolder + u"\\Docs\\readme.txt", true);
    pc.Program(kFolder + u"\\x86\\TrelvoLinkK7.exe", "title \"Trelvo Link\"\nhang\n");
    pc.File(u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series Tools\\keep.txt", "keep");
    ASSERT_TRUE(platform::CreateProcess(u"\"" + kFolder + u"\\x86\\TrelvoLinkK7.exe\"").ok);
    const std::size_t before = pc.machine.files.ListFiles(u"C:\\").size();

    DeleteFolderTree(c.path);
    const std::vector<Text> left = pc.machine.files.ListFiles(kFolder);
    if (c.deleted) {
      // The running program's file stays with the folders that hold it; the rest goes for good.
      EXPECT_EQ(left, std::vector<Text>{kFolder + u"\\x86\\TrelvoLinkK7.exe"}) << pc.TraceText();
      EXPECT_FALSE(pc.machine.files.DirectoryExists(kFolder + u"\\Docs"));
    } else {
      EXPECT_EQ(left.size(), 4u);
      EXPECT_EQ(pc.machine.files.ListFiles(u"C:\\").size(), before);
      EXPECT_TRUE(pc.machine.trace.OfKind("file").empty()) << pc.TraceText();
    }
    EXPECT_TRUE(pc.machine.files.FileExists(
        u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series Tools\\keep.txt"));
    EXPECT_TRUE(pc.machine.files.FileExists(kEarlierExe));
  }
}

TEST(DeleteShortcut, DeletesOnlyTheLinkFileOfThatName) {
  RemovalPc pc;
  const Text desktop = u"C:\\Users\\User\\Desktop\\";
  for (const char16_t* name : {u"Update TLK7.lnk", u"Update TLK7.url", u"Update TLK7",
                               u"Update TLK7 (2).lnk"}) {
    pc.File(desktop + name, "x");
  }
  DeleteShortcut(platform::kCsidlDesktop, u"Update TLK7");
  DeleteShortcut(platform::kCsidlDesktop, u"Update QRVTL");  // not there: nothing happens
  EXPECT_EQ(pc.machine.files.ListFiles(desktop),
            (std::vector<Text>{desktop + u"Update TLK7", desktop + u"Update TLK7 (2).lnk",
                               desktop + u"Update TLK7.url"}));
}

TEST(DeleteShortcut, AFolderTheShellCannotResolveTouchesNothing) {
  RemovalPc pc;
  pc.machine.files.DeleteTree(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
  pc.File(u"C:\\Trelvo Link For K7 Series.lnk", "x");
  pc.File(u"D:\\Trelvo Link For K7 Series.lnk", "x");

  EXPECT_EQ(pc.list.GetSpecialFolder(platform::kCsidlCommonStartup), u"");
  DeleteShortcut(platform::kCsidlCommonStartup, u"Trelvo Link For K7 Series");
  EXPECT_TRUE(pc.machine.files.FileExists(u"C:\\Trelvo Link For K7 Series.lnk"));
  EXPECT_TRUE(pc.machine.files.FileExists(u"D:\\Trelvo Link For K7 Series.lnk"));
  EXPECT_EQ(pc.list.GetSpecialFolder(platform::kCsidlStartup),
            u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
}

}  // namespace
}  // namespace installer
