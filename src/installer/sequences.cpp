// The install and uninstall sequences of the component list window: started by the one-shot
// timer (install) or the Uninstall button, each stage confirmed by a fresh probe.
#include "installer/install_comm.h"
#include "installer/locations.h"
#include "installer/message_dlg_form.h"
#include "installer/setup_list_form.h"
#include "installer/status_form.h"
#include "installer/versions.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace installer {

using namespace platform;

namespace {

constexpr std::uint32_t kDriverPollPause = 5000;
constexpr int kDriverPolls = 360;
constexpr std::uint32_t kPauseAfterDriverRemoval = 10000;


bool Japanese() { return Language == u"Japanese"; }

SequenceTexts InstallTexts() {
  if (Japanese()) {
    return {u"インストールしています。", u"キャンセルされました。", u"インストールが完了しました。",
            u"Trelvo Link 本体をインストール中 ..."};
  }
  return {u"Installing Trelvo Link", u"Installation Cancelled", u"Installation was completed.",
          u"Installing Trelvo Link ..."};
}

SequenceTexts UninstallTexts() {
  if (Japanese()) {
    return {u"アンインストールしています。", u"キャンセルされました。",
            u"アンインストールが完了しました。", u"Trelvo Link 本体をアンインストール中 ..."};
  }
  return {u"Uninstalling Trelvo Link", u"Installation Cancelled.", u"Uninstallation was completed.",
          u"Uninstalling Trelvo Link ..."};
}

// Vista, 7 and 8 call the Control Panel's page "Programs and Features".
bool HasProgramsAndFeatures() {
  const WindowsFamily family = FamilyOf(WinVersionName);
  return family == WindowsFamily::VistaOr7 || family == WindowsFamily::Windows8;
}

void SetPromptTexts() {
  if (Japanese()) {
    UninstallPromptText =
        HasProgramsAndFeatures()
            ? u"コントロールパネルのプログラムと機能で\r\n\r\n\"Trelvo Link For K7 Series\"をアンインストールしてから\r\n\r\nOKをクリックしてください\r\n\r\n"
            : u"コントロールパネルのプログラムの追加と削除で\r\n\r\n\"Trelvo Link For K7 Series\"を削除してから\r\n\r\nOKをクリックしてください\r\n\r\n";
    NextStepHintText = u"次にデスクトップの\"Update TLK7\"アイコンをダブルクリックしてください";
    return;
  }
  UninstallPromptText =
      HasProgramsAndFeatures()
          ? u"Please click the OK button\r\n\r\nafter uninstalling \"Trelvo Link For K7 Series\"\r\n\r\nusing \"Programs and Features\" of the Control Panel.\r\n\r\n"
          : u"Please click the OK button\r\n\r\nafter removing \"Trelvo Link For K7 Series\"\r\n\r\nusing \"Add or Remove Programs\" of the Control Panel.\r\n\r\n";
  NextStepHintText = u"Next, please double-click the \"Update TLK7\" icon of a desktop.";
}

bool IsWindowsXp() { return FamilyOf(WinVersionName) == WindowsFamily::Xp; }

Text ArchitectureFolder(int os64bitFlag) { return os64bitFlag == 0 ? u"x86" : u"x64"; }

Text DriverSetup(bool is64) {
  return ProgramDirectory() + u"\\" + ArchitectureFolder(is64 ? 1 : 0) + u"\\" + kDriverFolderPrefix +
         (is64 ? UsbDriverVersion64 : UsbDriverVersion32) + u"\\" + kSetupExe;
}

// The 32-bit driver's maintenance program. A 32-bit setup on a 64-bit Windows keeps it under
// the 32-bit program files folder.
Text Maintenance32(int os64bitFlag) {
  const Text designed = kProgramFilesFolder + Maintenance32Below();
  if (os64bitFlag == 0 || FileExists(designed)) return designed;
  const Text programFilesX86 = GetSpecialFolderPath(kCsidlProgramFilesX86);
  return programFilesX86.empty() ? designed : programFilesX86 + Maintenance32Below();
}

void ShowHeadline(TfrmSetupList& list, const Text& headline) {
  list.pnlMessage.SetCaption(headline);
  list.pnlMessage.Show();
  list.pnlMessage.Repaint();
}

void ShowProgress(const Text& progress) {
  frmStatus->lblStatus.SetCaption(progress);
  frmStatus->Show();
}

}  // namespace

void TfrmSetupList::tmrAutoStartTimer(Timer&) {
  tmrAutoStart.SetEnabled(false);
  Hide();
  btnInstallClick(btnInstall);
  Close();
}

void TfrmSetupList::btnInstallClick(Control& sender) {
  SetEnabled(false);
  SetScreenCursor(Cursor::Hourglass);
  SetPromptTexts();
  try {
    if (sender.tag() == kInstallTag) {
      InstallSequence();
    } else {
      UninstallSequence();
    }
  } catch (const std::exception& error) {
    // A refused log write and the like: the framework's box, then the sequence ends as every
    // sequence ends, so that the program does not stay behind a hidden, disabled window.
    Application::HandleException(error);
    frmStatus->Close();
    pnlMessage.Hide();
    SetEnabled(true);
    Close();
  }
  SetScreenCursor(Cursor::Default);
}

void TfrmSetupList::CancelProc(const Text& pMessage) {
  frmStatus->Close();
  BringListWindowToFront();
  SetScreenCursor(Cursor::Default);
  SetEnabled(true);
  MessageBox(Handle(), pMessage, Application::Title(), kMbOk | kMbIconInformation);
  pnlMessage.SetCaption(u"");
  pnlMessage.Hide();
  Close();
}

void TfrmSetupList::InstallSequence() {
  const SequenceTexts texts = InstallTexts();
  ShowHeadline(*this, texts.headline);
  if (UpdateMode.empty() && !InstallPrerequisites(texts)) return;
  if (NeedApp == 0 && !UpdateMode.empty()) {
    // Already at the package's version (stopped after the update's installation, before
    // "IE"): the cycle closes as a successful update install closes it.
    CloseUpdateCycle(InstalledAppVersion, u"");
    return;
  }
  if (NeedApp != 0 && !InstallApplication(texts)) return;
  Complete(texts);
}

bool TfrmSetupList::InstallPrerequisites(const SequenceTexts& texts) {
  const Text programDirectory = ProgramDirectory();
  if (NeedDotNet != 0) {
    const Text installer = FamilyOf(WinVersionName) == WindowsFamily::Windows8 ? kDotNet45Installer : kDotNet40Installer;
    ShellRunWait(programDirectory + installer, u"", false, kDotNetTitleHint);
    platform::Sleep(kPauseAfterLaunchMs);
    // Windows 8 needs 4.5 as the evaluation did; a 4.0 left behind is no success there.
    if (GetDotNetSP1() < RequiredDotNetLevel(WinVersionName)) return Fail(texts, u"1");
  }
  if (!CheckVcRedist()) {
    const Text installer = OS64bitFlag == 0 ? kVcRedistX86Installer : kVcRedistX64Installer;
    ShellRunWait(programDirectory + installer, u"", false, kVcRedistTitleHint);
    platform::Sleep(kPauseAfterLaunchMs);
    if (!CheckVcRedist()) return Fail(texts, u"2");
  }
  if (UsbDriverState == 2 && !RemoveOldDriver(texts)) return false;
  if (UsbDriverState != 0) return InstallDriver(texts);
  return true;
}

bool TfrmSetupList::RemoveOldDriver(const SequenceTexts& texts) {
  const Text setup = DriverSetup(UsbDriverIs64 != 0);
  const Text installed = USBDrvVersion();
  if ((UsbDriverIs64 == 0 && installed < u"0500") || (UsbDriverIs64 == 1 && installed < u"0100")) {
    // An old release is replaced by running the new package over it.
    ShellRunWait(setup, kDriverSetupParameters, false, kDriverTitleHint);
  } else {
    // A newer release has its own maintenance program, which finishes after it has ended.
    ShellRunWait(UsbDriverIs64 == 0 ? Maintenance32(OS64bitFlag) : Maintenance64(), kMaintenanceParameters,
                 false, kDriverTitleHint);
    for (int polls = kDriverPolls; !USBDrvVersion().empty() && polls > 0; --polls) {
      platform::Sleep(kDriverPollPause);
    }
    platform::Sleep(kPauseAfterDriverRemoval);
  }
  platform::Sleep(kPauseAfterLaunchMs);
  if (USBDrvVersion() != u"0300") {
    USBDrv0300();
    DeleteMarkerKeysElevated();
  }
  if (!USBDrvVersion().empty()) return Fail(texts, u"4");
  return true;
}

// Without elevation on a Windows with UAC the marker keys under HKLM stay. The system's 32-bit
// reg.exe deletes them in the 32-bit view this program sees: named in the WOW64 system folder,
// since a consent prompt would start the 64-bit one from System32 instead of redirecting.
// XP, where the user is an administrator, needs none of this.
void TfrmSetupList::DeleteMarkerKeysElevated() {
  if (IsWindowsXp()) return;
  const Text reg = SystemFolder32() + kRegExe;
  for (const Text& key : MarkerKeysLeft()) {
    if (!ShellRunWait(reg, RegDeleteParameters(key), true, u"")) return;  // declined
  }
}

bool TfrmSetupList::InstallDriver(const SequenceTexts& texts) {
  ShellRunWait(DriverSetup(OS64bitFlag != 0), kDriverSetupParameters, false, kDriverTitleHint);
  platform::Sleep(kPauseAfterLaunchMs);
  const Text installed = USBDrvVersion();
  if ((OS64bitFlag == 0 && installed != UsbDriverVersion32) ||
      (OS64bitFlag == 1 && installed != UsbDriverVersion64)) {
    return Fail(texts, u"5");
  }
  return true;
}

bool TfrmSetupList::InstallApplication(const SequenceTexts& texts) {
  const Text oldVersion = InstalledAppVersion;
  ShowProgress(texts.progress);
  Text marker;
  if (!UninstallQrvTrelvoLink(false, marker)) {
    DeleteShortcut(kCsidlDesktop, kUpdaterShortcut);
    return false;
  }
  DeleteShortcut(kCsidlStartup, kProductName);
  DeleteShortcut(kCsidlCommonStartup, kProductName);
  if (UpdateMode.empty()) return InstallApplicationPackage(texts);
  WriteInstallLog(u"", u"UE", oldVersion + u"-" + marker, u"");
  InstallUpdatePackage(oldVersion, marker);
  return false;  // the update cycle ends without the completion message
}

bool TfrmSetupList::InstallApplicationPackage(const SequenceTexts& texts) {
  const Text package = ProgramDirectory() + u"\\" + ArchitectureFolder(OS64bitFlag) + u"\\" +
                       kPackageFolderPrefix + PackageVerDir + u"\\" + kPackageFile;
  ShellRunWait(kMsiexec, u"/i \"" + package + u"\"" + kPackageInstallOptions, !IsWindowsXp(), u"");
  platform::Sleep(kPauseAfterLaunchMs);
  // Only an application that is found afterwards can count as installed.
  const bool found = QrvTlCheck();
  if (!found ||
      (OS64bitFlag == InstalledAppIs64 && CompareAppVersions(InstalledAppVersion, PackageVersion) != 0)) {
    return Fail(texts, u"(6) " + InstalledAppVersion + u"," + PackageVersion);
  }
  WriteStartupCheck();
  frmStatus->Close();
  return true;
}

void TfrmSetupList::WriteStartupCheck() {
  // The application's own installation may not have made the settings folder yet.
  const Text folder = kSettingsFolder;
  if (!DirectoryExists(folder)) ForceDirectories(folder);
  if (!WriteProfileString(kSettingsFileAsWritten, kSettingsSection, u"StartupCheck", u"True")) {
    const Text file = folder + u"\\" + kSettingsFileName;
    const Text message = Japanese() ? u"設定ファイルに書き込めませんでした: " + file
                                    : u"The settings file could not be written: " + file;
    MessageBox(0, message, Application::Title(), kMbOk | kMbIconError | kMbTopmost);
  }
}

void TfrmSetupList::InstallUpdatePackage(const Text& oldVersion, const Text& marker) {
  WriteInstallLog(u"", u"IS", u"", u"");
  RunProgram(kMsiexec + Text(u" /i \"") + ProgramDirectory() + u"\\" + kPackageFile + u"\"" +
                 kPackageInstallOptions,
             true);
  platform::Sleep(kPauseAfterLaunchMs);
  const Text folder = Text(kProgramFolder) + u"\\" + ArchitectureFolder(OS64bitFlag);
  if (FileExists(folder + u"\\" + kApplicationDll) && FileExists(folder + u"\\" + kApplicationExe)) {
    CloseUpdateCycle(oldVersion, marker);
    return;
  }
  DeleteShortcut(kCsidlDesktop, kProductName);
  DeleteShortcut(kCsidlCommonPrograms, kProductName);
  DeleteShortcut(kCsidlCommonStartup, kProductName);
  MessageDlgText = UninstallPromptText + NextStepHintText;
  if (frmMessageDlg->ShowModal() == kModalResultCancel) {
    DeleteShortcut(kCsidlDesktop, kUpdaterShortcut);  // the update cycle is abandoned
  }
}

void TfrmSetupList::CloseUpdateCycle(const Text& oldVersion, const Text& marker) {
  WriteInstallLog(u"", u"IE", oldVersion + u"(" + marker + u")-" + InstalledAppVersion, u"");
  StartProgramWithoutWait(Text(kProgramFolder) + u"\\" + ArchitectureFolder(OS64bitFlag) + u"\\" +
                          kApplicationExe);
  DeleteShortcut(kCsidlDesktop, kEarlierUpdaterShortcut);
}

void TfrmSetupList::Complete(const SequenceTexts& texts) {
  MessageBox(0, texts.completion, Application::Title(), kMbTopmost);
  pnlMessage.Hide();
  SetEnabled(true);
  SetScreenCursor(Cursor::Default);
  Close();
}

bool TfrmSetupList::Fail(const SequenceTexts& texts, const Text& code) {
  CancelProc(texts.cancelled + code);
  return false;
}

void TfrmSetupList::UninstallSequence() {
  SetWindowState(WindowState::Minimized);
  Hide();
  const SequenceTexts texts = UninstallTexts();
  ShowHeadline(*this, texts.headline);
  if (UsbDriverState != 1) {
    ShellRunWait(DriverSetup(UsbDriverIs64 != 0), kDriverSetupParameters, false, kDriverTitleHint);
    platform::Sleep(kPauseAfterLaunchMs);
    if (!USBDrvVersion().empty()) {
      Fail(texts, u"8");
      Close();
      return;
    }
  }
  ShowProgress(texts.progress);
  Text marker;
  if (!UninstallQrvTrelvoLink(true, marker)) {
    frmStatus->Close();
    SetScreenCursor(Cursor::Default);
    Close();
    return;
  }
  DeleteShortcut(kCsidlStartup, kProductName);
  frmStatus->Close();
  Complete(texts);
}

}  // namespace installer
