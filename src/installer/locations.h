// The installer's fixed contract with the PC and with its medium: where things are and what they
// are called, the registry keys it reads, the external programs' command lines and the window
// titles it looks for. Each of them is spelled here and nowhere else.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace installer {

using platform::Text;

// ---- Identities ----

// The application's Windows Installer product code.
inline constexpr char16_t kProductCode[] = u"{5B8E2D94-71A3-4C0F-8D26-E49F03A7B152}";
// The USB driver packages' InstallShield product codes (32-bit and 64-bit).
inline constexpr char16_t kDriver32Code[] = u"{7D3B1F60-2A8C-4E91-B5D4-0C6E9A28F317}";
inline constexpr char16_t kDriver64Code[] = u"{A04C8E27-D6F1-4B3A-9E85-3F72B1C0D964}";

// The application's program file and library, and its name among the assemblies.
inline constexpr char16_t kApplicationExe[] = u"TrelvoLinkK7.exe";
inline constexpr char16_t kApplicationDll[] = u"PortRelay.dll";
inline constexpr char16_t kAssemblyName[] = u"TrelvoLinkK7";
// The product's name: its shortcuts, and what an assemblies subkey of a registration names.
inline constexpr char16_t kProductName[] = u"Trelvo Link For K7 Series";

// ---- The medium: below the folder of the running program ----

inline constexpr char16_t kLogFileName[] = u"qrvInstaller.log";
inline constexpr char16_t kLogSection[] = u"qrvInstaller";
// [Installer] Version, VerDir, VersionDrv32, VersionDrv64.
inline constexpr char16_t kPackageDescriptionFile[] = u"install.txt";
inline constexpr char16_t kDotNet40Installer[] = u"\\DotNetFx\\dotNetFx40_Client_x86_x64.exe";
inline constexpr char16_t kDotNet45Installer[] = u"\\DotNetFx\\dotnetfx45_full_x86_x64.exe";
inline constexpr char16_t kVcRedistX86Installer[] = u"\\vcredist\\vcredist_x86.exe";
inline constexpr char16_t kVcRedistX64Installer[] = u"\\vcredist\\vcredist_x64.exe";
// The driver's setup: "\x86\usb<VersionDrv32>\setup.exe" or "\x64\usb<VersionDrv64>\setup.exe".
inline constexpr char16_t kDriverFolderPrefix[] = u"usb";
inline constexpr char16_t kSetupExe[] = u"setup.exe";
// The application package: "\x86\dc<VerDir>\" or "\x64\dc<VerDir>\" on the CD, the update
// folder itself in an update.
inline constexpr char16_t kPackageFolderPrefix[] = u"dc";
inline constexpr char16_t kPackageFile[] = u"TrelvoLinkK7Installer.msi";
// Started when the program runs without arguments and without a log.
inline constexpr char16_t kCompanionProgram[] = u"Utility.exe";

// ---- Fixed places on the PC ----

// The application's program folder, deleted after a removal; its x86 or x64 subfolder holds
// the program file and library.
inline constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\Halvoren\\Trelvo Link For K7 Series";
// The application's settings, where the installation turns the start-up check on. The file's
// name is written with doubled separators, as it always was; Windows reads them as one.
inline constexpr char16_t kSettingsFolder[] = u"C:\\Halvoren\\K7Series\\TrelvoLink";
inline constexpr char16_t kSettingsFileName[] = u"qrvtl.ini";
inline constexpr char16_t kSettingsFileAsWritten[] = u"C:\\\\Halvoren\\\\K7Series\\\\TrelvoLink\\\\qrvtl.ini";
inline constexpr char16_t kSettingsSection[] = u"qrvtl";
// The update folder's copy of the installer, which the "Update TLK7" shortcut starts.
inline constexpr char16_t kUpdaterShortcutTarget[] =
    u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\qrvInstaller.exe";
// The earlier application, and the copy of it the update folder keeps for a cancelled update.
// Spelled "FIles" as the earlier application's path always was; the file system ignores case.
inline constexpr char16_t kEarlierExe[] = u"C:\\Program FIles\\Halvoren\\QRV Trelvo Link\\QRVTrelvoLink.exe";
inline constexpr char16_t kSavedEarlierExe[] = u"C:\\Halvoren\\QRV Trelvo Link\\InstallNew\\QRVTrelvoLink.exe";
// The drivers' maintenance programs: the 32-bit one below a program files folder, the 64-bit
// one where its 32-bit setup puts it.
inline constexpr char16_t kProgramFilesFolder[] = u"C:\\Program Files";
inline Text Maintenance32Below() {
  return Text(u"\\InstallShield Installation Information\\") + kDriver32Code + u"\\setup.exe";
}
inline Text Maintenance64() {
  return Text(u"C:\\Program Files (x86)\\InstallShield Installation Information\\") + kDriver64Code +
         u"\\setup.exe";
}
// The system's 32-bit registry tool, in the 32-bit system folder.
inline constexpr char16_t kRegExe[] = u"\\reg.exe";
// Shortcuts: the application's ("Trelvo Link For K7 Series"), the update cycle's, and the
// earlier updater's, which a finished update deletes.
inline constexpr char16_t kUpdaterShortcut[] = u"Update TLK7";
inline constexpr char16_t kEarlierUpdaterShortcut[] = u"Update QRVTL";

// ---- The registry (HKLM unless said otherwise) ----

// The drivers' entries among the installed programs.
inline Text DriverUninstallKey(bool is64) {
  return Text(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
         (is64 ? kDriver64Code : kDriver32Code);
}
// The maker's key, below which the old drivers left their marker keys.
inline constexpr char16_t kMakerKey[] = u"SOFTWARE\\Halvoren";
inline constexpr char16_t kDotNetKey[] = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client";
inline constexpr char16_t kVcRedistX86Key[] = u"SOFTWARE\\Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x86";
inline constexpr char16_t kVcRedistX64Key[] = u"SOFTWARE\\Microsoft\\VisualStudio\\10.0\\VC\\VCRedist\\x64";
// Windows Installer's assemblies: the machine's, and the user's (HKCU).
inline constexpr char16_t kMachineAssembliesKey[] = u"SOFTWARE\\Classes\\Installer\\Assemblies";
inline constexpr char16_t kUserAssembliesKey[] = u"Software\\Microsoft\\Installer\\Assemblies";

// ---- The external programs: command lines and the window titles that show them ----

inline constexpr char16_t kMsiexec[] = u"msiexec.exe";
inline Text SilentRemovalParameters() { return Text(u"/q /x ") + kProductCode; }
// After "/i \"PACKAGE\"".
inline constexpr char16_t kPackageInstallOptions[] = u" /q ALLUSERS=1 DISABLEADVTSHORTCUTS=1";
inline constexpr char16_t kDriverSetupParameters[] = u"/clone_wait";
inline constexpr char16_t kMaintenanceParameters[] = u"-runfromtemp -l0x0409  -removeonly";
inline constexpr char16_t kDotNetTitleHint[] = u"Microsoft .NET Framework 4 Client Profile";
inline constexpr char16_t kVcRedistTitleHint[] = u"Microsoft Visual C++ 2010";
inline constexpr char16_t kDriverTitleHint[] = u"HlvUsbDv";

// reg.exe's parameters that delete an HKLM key without asking.
inline Text RegDeleteParameters(const Text& key) { return u"delete \"HKLM\\" + key + u"\" /f"; }

// The pause after a launched program has ended, before its result is probed.
inline constexpr std::uint32_t kPauseAfterLaunchMs = 2000;

}  // namespace installer
