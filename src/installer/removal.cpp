// SetupListForm: removal of the installed application (silently through Windows Installer, or
// by the user through the Control Panel), folder removal and the special folders.
#include "installer/install_comm.h"
#include "installer/locations.h"
#include "installer/message_dlg_form.h"
#include "installer/setup_list_form.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/top_windows.h"

namespace installer {

namespace {

// Returned when the user had to remove the application after the silent removal failed.
constexpr char16_t kHandRemovalMarker[] = u"?\?/?\?";  // "??/??", escaped against trigraphs

// Asks the user to remove the application through the Control Panel; true when they cancel.
bool PromptCancelled(TfrmSetupList& list) {
  list.BringListWindowToFront();
  MessageDlgText = UninstallPromptText;
  return frmMessageDlg->ShowModal() == platform::kModalResultCancel;
}

// True when Windows Installer removed the application.
bool RemoveSilently(TfrmSetupList& list) {
  const bool xp = FamilyOf(WinVersionName) == WindowsFamily::Xp;
  ShellRunWait(kMsiexec, SilentRemovalParameters(), !xp, u"");
  platform::Sleep(kPauseAfterLaunchMs);
  list.QrvTlCheck();
  return InstalledAppVersion.empty();
}

// Prompts until no version is detected any more; false when the user cancelled.
bool AwaitHandRemoval(TfrmSetupList& list) {
  while (!InstalledAppVersion.empty()) {
    if (PromptCancelled(list)) return false;
    list.QrvTlCheck();
  }
  return true;
}

// An installation without a readable version may still be there during the update cycle, and
// an uninstall should not end without the user's word. A Reupdate whose removal stage is over
// does not ask again.
bool UnseenInstallationPromptRequired(bool pUninstall) {
  if (UpdateMode.empty() && !pUninstall) return false;
  return !(UpdateMode == u"Reupdate" && LastStatus != u"S" && LastStatus != u"US");
}

// Prompts, without a detection before the first prompt, until detection finds no registration;
// false when the user cancelled.
bool AwaitUnseenRemoval(TfrmSetupList& list) {
  for (;;) {
    if (PromptCancelled(list)) return false;
    if (!list.QrvTlCheck()) return true;
  }
}

}  // namespace

void DeleteFolderTree(const Text& path) {
  Text folder = path;
  if (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  if (!platform::DirectoryExists(folder)) return;
  // Files in use or out of reach stay behind; nobody is told.
  platform::ShellDeleteTree(folder, platform::Application::Handle());
}

Text TfrmSetupList::GetSpecialFolder(int csidl) {
  return platform::GetSpecialFolderPath(csidl, platform::Application::Handle());
}

void TfrmSetupList::CancelUninstall() {
  if (platform::FileExists(kSavedEarlierExe)) platform::CopyFile(kSavedEarlierExe, kEarlierExe, false);
}

bool TfrmSetupList::UninstallQrvTrelvoLink(bool pUninstall, Text& pStatus) {
  Text trail = u"00";
  pStatus.clear();
  Text marker;
  if (NeedApp != 0 || pUninstall) {
    trail += u"-01";
    if (!UpdateMode.empty()) WriteInstallLog(u"", u"US", u"", WinVersionName);
    bool pending = true;
    if (!InstalledAppVersion.empty()) {
      trail += u"-02";
      pending = !RemoveSilently(*this);
    }
    trail += u"-05";
    if (pending) {
      trail += u"-06";
      bool removed = true;
      if (!InstalledAppVersion.empty()) {
        trail += u"-25";
        marker = kHandRemovalMarker;
        removed = AwaitHandRemoval(*this);
      } else {
        trail += u"-07";
        if (UnseenInstallationPromptRequired(pUninstall)) removed = AwaitUnseenRemoval(*this);
      }
      if (!removed) {
        if (!UpdateMode.empty()) CancelUninstall();
        return false;
      }
    }
    trail += u"-08";
    DeleteFolderTree(Text(kProgramFolder) + u"\\");
  }
  trail += u"-09";
  pStatus = marker;
  if (!UpdateMode.empty()) WriteInstallLog(u"Uninstall", trail, u"", u"");
  return true;
}

}  // namespace installer
