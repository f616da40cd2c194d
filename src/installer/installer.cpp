#include "installer/installer.h"

#include "installer/accept_form.h"
#include "installer/install_comm.h"
#include "installer/message_dlg_form.h"
#include "installer/setup_form.h"
#include "installer/setup_list_form.h"
#include "installer/status_form.h"
#include "platform/forms.h"

namespace installer {

// The simulator starts the program several times in one process: every start begins from
// nothing, as a new process does.
void ResetRunState() {
  Language.clear();
  UpdateMode.clear();
  LastStatus.clear();
  MessageDlgText.clear();
  NeedWindows = NeedDotNet = NeedVcRedist = UsbDriverState = NeedApp = 0;
  InstalledAppIs64 = UsbDriverIs64 = 0;
  for (Text* text : {&WinVersionName, &TextInstalled, &TextNotInstalled, &TextOldInstalled,
                     &InstalledAppVersion, &PackageVersion, &PackageVerDir, &UsbDriverVersion32,
                     &UsbDriverVersion64, &UninstallPromptText, &NextStepHintText}) {
    text->clear();
  }
  platform::Application::Reset();
}

int Main() {
  ResetRunState();
  platform::Application::Initialize();
  platform::Application::SetTitle(u"qrvInstaller");
  TfrmSetup setup;
  TfrmAccept accept;
  TfrmSetupList setupList;
  TfrmMessageDlg messageDlg;
  TfrmStatus status;
  frmSetup = &setup;
  frmAccept = &accept;
  frmSetupList = &setupList;
  frmMessageDlg = &messageDlg;
  frmStatus = &status;
  platform::Application::Run(setup);
  frmSetup = nullptr;
  frmAccept = nullptr;
  frmSetupList = nullptr;
  frmMessageDlg = nullptr;
  frmStatus = nullptr;
  return 0;
}

}  // namespace installer
