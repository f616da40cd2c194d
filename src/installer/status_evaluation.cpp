// Status evaluation of the component list: when the window shows, every component is probed,
// the need values are set for the sequences, and the rows, buttons and auto-start timer show
// or act on the outcome.
#include <algorithm>

#include "installer/install_comm.h"
#include "installer/locations.h"
#include "installer/setup_list_form.h"
#include "installer/versions.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace installer {

using namespace platform;

namespace {

void LoadStatusTexts() {
  if (Language == u"Japanese") {
    TextInstalled = u"インストール済";
    TextNotInstalled = u"未インストール";
    TextOldInstalled = u"古バージョンをインストール";
  } else {
    TextInstalled = u"Installed";
    TextNotInstalled = u"Not Installed";
    TextOldInstalled = u"An old version is installed";
  }
}

// The package description file "install.txt" beside the program.
void LoadPackageDescription() {
  const Text file = ProgramDirectory() + u"\\" + kPackageDescriptionFile;
  PackageVersion = ReadProfileString(file, u"Installer", u"Version", u"0.0.0.0");
  PackageVerDir = ReadProfileString(file, u"Installer", u"VerDir", u"0000");
  UsbDriverVersion32 = ReadProfileString(file, u"Installer", u"VersionDrv32", u"0500");
  UsbDriverVersion64 = ReadProfileString(file, u"Installer", u"VersionDrv64", u"0100");
}

void ShowRow(CheckBox& row, const Text& caption, bool ticked) {
  row.SetCaption(caption);
  row.SetChecked(ticked);
}

void ShowButton(Panel& button, bool enabled) {
  button.SetEnabled(enabled);
  button.SetColor(enabled ? clSkyBlue : clSilver);
}

// "0302" reads "03.02"; a shorter text gets the point at its end.
Text ShownDriverVersion(const Text& version) {
  Text shown = version;
  shown.insert(std::min<std::size_t>(2, shown.size()), u".");
  return shown;
}

// Only the package of the PC's own bitness can be current; any other architecture never is.
bool DriverIsCurrent(int os64bitFlag, const Text& version) {
  if (os64bitFlag == 0 && UsbDriverIs64 == 0) return version >= UsbDriverVersion32;
  if (os64bitFlag == 1 && UsbDriverIs64 == 1) return version >= UsbDriverVersion64;
  return false;
}

void EvaluateWindows(TfrmSetupList& list) {
  ShowRow(list.cbxWin, WinVersionName, true);
  NeedWindows = 0;
}

void EvaluateDotNet(TfrmSetupList& list) {
  const bool present = list.GetDotNetSP1() >= RequiredDotNetLevel(WinVersionName);
  ShowRow(list.cbxDotNet, present ? TextInstalled : TextNotInstalled, present);
  NeedDotNet = present ? 0 : 1;
}

void EvaluateUsbDriver(TfrmSetupList& list) {
  const Text version = list.USBDrvVersion();
  if (DriverIsCurrent(list.OS64bitFlag, version)) {
    ShowRow(list.cbxUSB, TextInstalled + u"(ver " + ShownDriverVersion(version) + u")", true);
    UsbDriverState = 0;
  } else {
    ShowRow(list.cbxUSB, version.empty() ? TextNotInstalled : TextOldInstalled, false);
    UsbDriverState = version.empty() ? 1 : 2;
  }
}

void EvaluateApplication(TfrmSetupList& list) {
  if (!list.QrvTlCheck()) {
    ShowRow(list.cbxQrvTl, TextNotInstalled, false);
    NeedApp = 1;
    return;
  }
  const bool current = CompareAppVersions(InstalledAppVersion, PackageVersion) >= 0 &&
                       InstalledAppIs64 == list.OS64bitFlag;
  ShowRow(list.cbxQrvTl,
          (current ? TextInstalled : TextOldInstalled) + u"(ver " + InstalledAppVersion + u")",
          current);
  NeedApp = current ? 0 : 2;
}

// The buttons and the timer act on the need values.
void ShowOutcome(TfrmSetupList& list) {
  const bool anythingToInstall = NeedWindows != 0 || NeedDotNet != 0 || NeedVcRedist != 0 ||
                                 UsbDriverState != 0 || NeedApp != 0;
  ShowButton(list.btnInstall, anythingToInstall);
  // Uninstall has something to remove unless neither the driver nor the application is current.
  ShowButton(list.btnUninstall, UsbDriverState == 0 || NeedApp == 0);
  if (!UpdateMode.empty() || anythingToInstall) list.tmrAutoStart.SetEnabled(true);
}

}  // namespace

Text RequiredDotNetLevel(const Text& windowsName) {
  return FamilyOf(windowsName) == WindowsFamily::Windows8 ? u"4.5" : u"4.0";
}

void TfrmSetupList::FormShow(Form&) {
  LoadStatusTexts();
  LoadPackageDescription();
  StatusCheck();
}

void TfrmSetupList::StatusCheck() {
  WinVersionName = TrimControls(GetWindowsVersionName());
  Application::SetTitle(u"Installer.exe");
  EvaluateWindows(*this);
  EvaluateDotNet(*this);
  NeedVcRedist = CheckVcRedist() ? 0 : 1;
  EvaluateUsbDriver(*this);
  EvaluateApplication(*this);
  ShowOutcome(*this);
}

}  // namespace installer
