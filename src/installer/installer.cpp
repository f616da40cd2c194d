#include "installer/installer.h"

#include "installer/accept_form.h"
#include "installer/install_comm.h"
#include "installer/message_dlg_form.h"
#include "installer/setup_form.h"
#include "installer/setup_list_form.h"
#include "installer/status_form.h"
#include "platform/forms.h"

namespace installer {

namespace {

// Every variable of the run state starts empty or 0 at each start, also when one process (the
// simulator) starts the program several times.
void ResetRunState() {
  Language.clear();
  UpdateMode.clear();
  LastStatus.clear();
  MessageDlgText.clear();
  ResetSetupListState();
}

}  // namespace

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
