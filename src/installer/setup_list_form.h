// SetupListForm: the component list window, the installer's working window, with the
// component detection, the status evaluation, the application's removal and the install and
// uninstall sequences. The methods are spread over files named after what they hold.
#pragma once

#include <vector>

#include "platform/forms.h"
#include "platform/text.h"

namespace installer {

using platform::Text;

// Filled by the component list and its probes.
inline int NeedWindows = 0;
inline int NeedDotNet = 0;      // 0 present, 1 must be installed
inline int NeedVcRedist = 0;    // 0 present, 1 must be installed
inline int UsbDriverState = 0;  // 0 current, 1 not installed, 2 installed but not current
inline int NeedApp = 0;         // 0 current, 1 not installed, 2 older or of the other bitness
inline Text WinVersionName;
inline Text TextInstalled;
inline Text TextNotInstalled;
inline Text TextOldInstalled;
inline Text InstalledAppVersion;
inline int InstalledAppIs64 = 0;
inline Text PackageVersion;
inline Text PackageVerDir;
inline Text UsbDriverVersion32;
inline Text UsbDriverVersion64;
inline Text UninstallPromptText;
inline Text NextStepHintText;
inline int UsbDriverIs64 = 0;

// The .NET level the evaluation requires: "4.5" on Windows 8, "4.0" on every other Windows.
Text RequiredDotNetLevel(const Text& windowsName);

// Deletes a folder and everything below it for good; a trailing separator is allowed.
void DeleteFolderTree(const Text& path);

// The localised texts of one sequence.
struct SequenceTexts {
  Text headline;    // pnlMessage
  Text cancelled;   // followed by the failure code
  Text completion;  // the closing message box
  Text progress;    // the status window
};

// The tags of the sequence buttons: btnInstallClick runs the install sequence for the one and the
// uninstall sequence for any other.
inline constexpr int kInstallTag = 1;
inline constexpr int kUninstallTag = 9;

class TfrmSetupList : public platform::Form {
 public:
  TfrmSetupList();

  // Detection (detection.cpp).
  Text USBDrvVersion();
  // Deletes the old drivers' marker keys under HKLM\SOFTWARE\Halvoren, and that key once it
  // is empty; reads nothing else, shows nothing.
  void USBDrv0300();
  // The HKLM keys to delete for the driver markers that are still there: the maker's key when it
  // holds nothing else, otherwise each marker key; empty when no marker is left.
  std::vector<Text> MarkerKeysLeft();
  bool CheckVcRedist();
  // Reads the machine's, then the user's, Windows Installer assemblies; writes InstalledAppVersion
  // and InstalledAppIs64 (and ListBox1); shows each per-user find in a message box. True when the
  // application is registered.
  bool QrvTlCheck();
  // Reads the .NET Framework 4 Client key; clears ListBox1; shows nothing. "4.5", "4.0", or empty
  // when .NET 4 is not installed.
  Text GetDotNetSP1();
  // Status evaluation (status_evaluation.cpp).
  void FormShow(platform::Form& sender);
  void StatusCheck();
  // Sequences (sequences.cpp).
  void btnInstallClick(platform::Control& sender);
  void tmrAutoStartTimer(platform::Timer& sender);
  void CancelProc(const Text& pMessage);
  // Removal of the application (removal.cpp).
  Text GetSpecialFolder(int csidl);
  void CancelUninstall();
  bool UninstallQrvTrelvoLink(bool pUninstall, Text& pStatus);

  void btnExitClick(platform::Control& sender);

  using Bounds = platform::Bounds;
  platform::Label lblModel2{*this, nullptr, u"lblModel2", {13, 2, 200, 61}};
  platform::Label lblModel{*this, nullptr, u"lblModel", {13, 0, 200, 61}};
  platform::Label Label5{*this, nullptr, u"Label5", {238, 24, 194, 31}};
  platform::Panel Panel1{*this, nullptr, u"Panel1", {15, 63, 605, 33}};
  platform::Panel Panel2{*this, nullptr, u"Panel2", {15, 118, 605, 110}};
  platform::Label Label3{*this, &Panel2, u"Label3", {32, 28, 79, 19}};
  platform::Label Label4{*this, &Panel2, u"Label4", {32, 63, 112, 19}};
  platform::Label Label1{*this, &Panel2, u"Label1", {446, 98, 115, 19}};
  platform::Label Label2{*this, &Panel2, u"Label2", {445, 136, 116, 19}};
  platform::Panel Panel3{*this, &Panel2, u"Panel3", {223, 16, 364, 76}};
  platform::CheckBox cbxUSB{*this, &Panel3, u"cbxUSB", {17, 10, 320, 25}};
  platform::CheckBox cbxQrvTl{*this, &Panel3, u"cbxQrvTl", {17, 45, 320, 25}};
  platform::CheckBox cbxWin{*this, &Panel3, u"cbxWin", {225, 10, 320, 25}};
  platform::CheckBox cbxDotNet{*this, &Panel3, u"cbxDotNet", {225, 41, 320, 25}};
  platform::Panel pnlMessage{*this, nullptr, u"pnlMessage", {15, 230, 605, 33}};
  platform::Panel btnUninstall{*this, nullptr, u"btnUninstall", {184, 269, 270, 30}};
  platform::Panel btnInstall{*this, nullptr, u"btnInstall", {25, 296, 270, 30}};
  platform::Panel btnExit{*this, nullptr, u"btnExit", {184, 314, 270, 30}};
  platform::ListBox ListBox1{*this, nullptr, u"ListBox1", {39, 325, 101, 30}};
  platform::Timer tmrAutoStart{*this, u"tmrAutoStart", 100};

  // Processor architecture: 0 x86, 1 x64, -1 any other; set at start before the window shows.
  int OS64bitFlag = 0;

  // Gives this window the foreground, also when another program's window has it.
  void BringListWindowToFront();

 private:
  // The stages of the sequences (sequences.cpp); each returns false when the sequence ended.
  void InstallSequence();
  bool InstallPrerequisites(const SequenceTexts& texts);
  bool RemoveOldDriver(const SequenceTexts& texts);
  void DeleteMarkerKeysElevated();
  bool InstallDriver(const SequenceTexts& texts);
  bool InstallApplication(const SequenceTexts& texts);
  bool InstallApplicationPackage(const SequenceTexts& texts);
  void WriteStartupCheck();
  void InstallUpdatePackage(const Text& oldVersion, const Text& marker);
  // Logs "IE", starts the new application and deletes "Update QRVTL".
  void CloseUpdateCycle(const Text& oldVersion, const Text& marker);
  void UninstallSequence();
  void Complete(const SequenceTexts& texts);
  bool Fail(const SequenceTexts& texts, const Text& code);
};

inline TfrmSetupList* frmSetupList = nullptr;

}  // namespace installer
