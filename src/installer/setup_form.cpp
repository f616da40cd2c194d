#include "installer/setup_form.h"

#include "installer/accept_form.h"
#include "installer/install_comm.h"
#include "installer/locations.h"
#include "installer/setup_list_form.h"
#include "platform/command_line.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace installer {

using namespace platform;

TfrmSetup::TfrmSetup() : Form(u"frmSetup", u"QRV6X Instruction", 144, 44) {
  SetColor(clSkyBlue);
  SetBorder(BorderStyle::Dialog, false);
  SetPosition(FormPosition::DesktopCenter);
  SetAlphaBlend(true);
  SetFont(Font{u"MS Sans Serif", -11, false, false, clWindowText, kCharsetDefault});
  ListBox1.Hide();
  onShow = [this](Form& sender) {
    try {
      FormShow(sender);
    } catch (...) {
      // The framework reports the error; the start still ends instead of leaving this window.
      Application::Terminate();
      throw;
    }
  };
}

int TfrmSetup::OS64bitCheck() {
  const std::uint16_t architecture =
      NativeProcessorArchitecture().value_or(SystemProcessorArchitecture());
  if (architecture == kProcessorArchitectureIntel) return 0;
  if (architecture == kProcessorArchitectureAmd64) return 1;
  return -1;
}

bool TfrmSetup::RegistryCheck() {
  RegKey assemblies = RegKey::OpenOrCreate(Hive::LocalMachine, kMachineAssembliesKey);
  if (!assemblies.valid()) return false;
  ListBox1.BeginUpdate();
  ListBox1.Assign(assemblies.SubkeyNames());
  ListBox1.EndUpdate();
  assemblies.Close();
  bool registered = false;
  for (int i = 0; i < ListBox1.Count(); ++i) {
    if (Contains(ListBox1.Item(i), kProductName)) registered = true;
  }
  return registered;
}

void TfrmSetup::FormShow(Form&) {
  frmSetupList->OS64bitFlag = OS64bitCheck();
  const std::vector<Text> arguments = CommandLineArguments();
  if (arguments.empty()) {
    StartWithoutArguments();
  } else {
    StartWithArguments(arguments);
  }
}

void TfrmSetup::StartWithoutArguments() {
  UpdateMode = u"Reupdate";
  LastStatus = ReadProfileString(InstallLogPath(), kLogSection, u"Status", u"");
  Language = ReadProfileString(InstallLogPath(), kLogSection, u"Language", u"English");
  if (LastStatus.empty()) {
    RunProgram(kCompanionProgram, false);
    Application::Terminate();
    return;
  }
  if (LastStatus == u"IE") {
    Application::Terminate();
    return;
  }
  Route();
}

void TfrmSetup::StartWithArguments(const std::vector<Text>& arguments) {
  if (arguments[0] != kLaunchToken) {
    Application::Terminate();
    return;
  }
  Language = arguments.size() >= 2 ? arguments[1] : Text();
  if (arguments.size() != 3) {
    UpdateMode.clear();
    Route();
    return;
  }
  if (arguments[2] != u"AutoUpdate") {
    Application::Terminate();
    return;
  }
  WriteLogValue(u"Language", arguments[1]);
  UpdateMode = arguments[2];
  frmSetupList->SetWindowState(WindowState::Minimized);
  WriteInstallLog(u"", u"S", u"", u"");
  CreateShortcut(kCsidlDesktop, kUpdaterShortcutTarget, kUpdaterShortcut);
  Route();
}

void TfrmSetup::Route() {
  if (RegistryCheck() || !UpdateMode.empty()) {
    frmSetupList->ShowModal();
  } else {
    frmAccept->ShowModal();
  }
  Application::Terminate();
}

}  // namespace installer
