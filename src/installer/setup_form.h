// SetupForm: the entry window, on whose first showing the launch logic decides what this start
// of the program does.
#pragma once

#include "platform/forms.h"

namespace installer {

inline constexpr char16_t kLaunchToken[] = u"lwwHztvwumTpgkimu";

class TfrmSetup : public platform::Form {
 public:
  TfrmSetup();

  // The launch logic; every path through it requests termination.
  void FormShow(platform::Form& sender);
  // 0 x86, 1 x64, -1 any other processor architecture.
  int OS64bitCheck();
  // True when an assembly key of the machine names the application.
  bool RegistryCheck();

  platform::ListBox ListBox1{*this, nullptr, u"ListBox1", {8, 8, 121, 25}};

 private:
  void StartWithoutArguments();
  void StartWithArguments(const std::vector<platform::Text>& arguments);
  void Route();
};

inline TfrmSetup* frmSetup = nullptr;

}  // namespace installer
