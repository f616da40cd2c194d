#include "installer/install_comm.h"

#include "platform/files.h"
#include "platform/forms.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/shell.h"

namespace installer {

Text InstallLogPath() { return platform::ProgramDirectory() + u"\\" + kLogFileName; }

void WriteLogValue(const Text& key, const Text& value) {
  const Text file = InstallLogPath();
  // A new log is made in UTF-16, so that a language or service-pack name survives any code page.
  platform::CreateUnicodeProfile(file);
  if (!platform::WriteProfileString(file, kLogSection, key, value)) {
    throw platform::FrameworkError("Unable to write to " + platform::ToUtf8(file));
  }
}

void WriteInstallLog(const Text& key, const Text& status, const Text& version,
                     const Text& winVersion) {
  if (!key.empty()) {
    WriteLogValue(key, status);
    return;
  }
  if (!status.empty()) WriteLogValue(u"Status", status);
  if (!version.empty()) WriteLogValue(u"Version", version);
  if (!winVersion.empty()) WriteLogValue(u"WinVersion", winVersion);
}

void RunProgram(const Text& commandLine, bool wait) {
  const platform::LaunchResult launched = platform::CreateProcess(commandLine);
  if (wait) platform::WaitForProcessKeepingMessages(launched.process);
}

Text GetSpecialFolderPath(int csidl) { return platform::GetSpecialFolderPath(csidl); }

void CreateShortcut(int csidl, const Text& target, const Text& name) {
  const Text folder = GetSpecialFolderPath(csidl);
  // An unresolved folder would turn the path into "\<name>.lnk", the root of the current drive.
  if (folder.empty()) return;
  const Text workingDirectory = target.substr(0, target.rfind(u'\\') + 1);
  const auto result =
      platform::SaveShellLink(folder + u"\\" + name + u".lnk", target, workingDirectory);
  if (result == platform::ShellLinkResult::ObjectUnavailable) {
    throw platform::FrameworkError("The shell link object cannot be created");
  }
}

void DeleteShortcut(int csidl, const Text& name) {
  const Text folder = GetSpecialFolderPath(csidl);
  // An unresolved folder would turn the path into "\<name>.lnk", the root of the current drive.
  if (folder.empty()) return;
  const Text path = folder + u"\\" + name + u".lnk";
  if (platform::FileExists(path)) platform::DeleteFile(path);
}

}  // namespace installer
