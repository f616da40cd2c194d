#include "installer/installer.h"

#include "platform/forms.h"

namespace installer {

int RunProgram() {
  platform::Application::Initialize();
  platform::Application::SetTitle(u"qrvInstaller");
  platform::Form frmSetup(u"frmSetup", u"QRV6X Instruction", 144, 44);
  frmSetup.onShow = [](platform::Form&) { platform::Application::Terminate(); };
  platform::Application::Run(frmSetup);
  return 0;
}

}  // namespace installer
